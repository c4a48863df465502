// BMimeType: a MIME type and what the desktop keeps about it.
//
// Types live in the user's freedesktop MIME database: each type set up through this class
// has a record of ours under $XDG_DATA_HOME/kelm/mime-types/ and a shared-mime-info package
// $XDG_DATA_HOME/mime/packages/kelm-<super>-<sub>.xml (its short description and file name
// patterns), refreshed with update-mime-database so that other desktop programs see it.
// The preferred application goes to $XDG_CONFIG_HOME/mimeapps.list as the desktop entry
// that declares the signature (X-Be-Signature); the running application's own entry is
// written to $XDG_DATA_HOME/applications/ when it has none.
#ifndef _MIME_TYPE_H
#define _MIME_TYPE_H

#include <Mime.h>

class BBitmap;
class BMessage;
struct entry_ref;

class BMimeType {
public:
	BMimeType();
	BMimeType(const char* type);
	virtual ~BMimeType();

	// B_BAD_VALUE for a malformed type ("super/sub" or "super", no blanks or specials).
	status_t SetTo(const char* type);
	void Unset();
	status_t InitCheck() const;
	const char* Type() const;

	bool IsValid() const;
	static bool IsValid(const char* type);
	bool IsSupertypeOnly() const;
	status_t GetSupertype(BMimeType* supertype) const;
	// "text" contains "text/plain"; every type contains itself.
	bool Contains(const BMimeType* type) const;

	// Known to the desktop: set up through this class, or in any shared-mime-info database.
	bool IsInstalled() const;
	// B_FILE_EXISTS when this class already set the type up.
	status_t Install();
	status_t Delete();

	// Descriptions hold fewer than B_MIME_TYPE_LENGTH bytes; buffers take B_MIME_TYPE_LENGTH.
	// Setting anything on a type that is not yet installed installs it.
	status_t GetShortDescription(char* description) const;
	status_t SetShortDescription(const char* description);
	status_t GetLongDescription(char* description) const;
	status_t SetLongDescription(const char* description);

	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

	// "extensions": strings without the dot; "Project" matches "*.Project".
	status_t GetFileExtensions(BMessage* extensions) const;
	status_t SetFileExtensions(const BMessage* extensions);

	// B_CMAP8 icons of 32 x 32 (B_LARGE_ICON) or 16 x 16 (B_MINI_ICON) pixels. NULL removes.
	status_t GetIcon(BBitmap* icon, icon_size size) const;
	status_t SetIcon(const BBitmap* icon, icon_size size);

	// "super_types": every supertype the desktop knows.
	static status_t GetInstalledSupertypes(BMessage* supertypes);
	// "types": every installed type, or those of one supertype.
	static status_t GetInstalledTypes(BMessage* types);
	static status_t GetInstalledTypes(const char* supertype, BMessage* subtypes);

	// The type of a file by its name and first bytes (the desktop's globs and magic):
	// folders are "application/x-vnd.Be-directory", links "application/x-vnd.Be-symlink",
	// anything unknown "application/octet-stream".
	static status_t GuessMimeType(const entry_ref* file, BMimeType* type);
	static status_t GuessMimeType(const void* buffer, int32 length, BMimeType* type);
	static status_t GuessMimeType(const char* filename, BMimeType* type);

	bool operator==(const BMimeType& type) const;
	bool operator==(const char* type) const;

private:
	BMimeType(const BMimeType&) = delete;
	BMimeType& operator=(const BMimeType&) = delete;

	char* fType;
	status_t fCStatus;
};

#endif // _MIME_TYPE_H
