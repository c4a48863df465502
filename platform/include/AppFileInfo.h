// BAppFileInfo: what an application file says about itself (signature, launch flags,
// version, the types it opens, icons), in its attributes and among its resources.
#ifndef _APP_FILE_INFO_H
#define _APP_FILE_INFO_H

#include <NodeInfo.h>

#include <string>

class BFile;
class BMessage;
class BMimeType;
class BResources;

#define B_APP_FLAGS_TYPE 'APPF'
#define B_VERSION_INFO_TYPE 'APPV'

enum version_kind {
	B_APP_VERSION_KIND = 0,
	B_SYSTEM_VERSION_KIND = 1,
};

enum info_location {
	B_USE_ATTRIBUTES = 0x1,
	B_USE_RESOURCES = 0x2,
	B_USE_BOTH_LOCATIONS = 0x3,
};

enum {
	B_DEVELOPMENT_VERSION = 0,
	B_ALPHA_VERSION,
	B_BETA_VERSION,
	B_GAMMA_VERSION,
	B_GOLDEN_MASTER_VERSION,
	B_FINAL_VERSION,
};

struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};

class BAppFileInfo : public BNodeInfo {
public:
	BAppFileInfo();
	// The file stays the caller's and must outlive this object.
	BAppFileInfo(BFile* file);
	virtual ~BAppFileInfo();

	status_t SetTo(BFile* file);

	// Reading looks at the attributes first, then at the resources (as far as the info
	// location allows); writing goes to every place the location names (both by default).
	void SetInfoLocation(info_location location);
	bool IsUsingAttributes() const;
	bool IsUsingResources() const;

	virtual status_t GetType(char* type) const;
	virtual status_t SetType(const char* type);

	// "BEOS:APP_SIG"; buffers hold B_MIME_TYPE_LENGTH bytes. B_ENTRY_NOT_FOUND when unset.
	status_t GetSignature(char* signature) const;
	status_t SetSignature(const char* signature);

	// "BEOS:APP_FLAGS": B_SINGLE_LAUNCH and friends.
	status_t GetAppFlags(uint32* flags) const;
	status_t SetAppFlags(uint32 flags);
	status_t RemoveAppFlags();

	// "BEOS:FILE_TYPES": a message with the "types" strings.
	status_t GetSupportedTypes(BMessage* types) const;
	status_t SetSupportedTypes(const BMessage* types, bool syncAll = false);
	bool IsSupportedType(const char* type) const;
	// Supported itself, or through its supertype.
	bool Supports(BMimeType* type) const;

	virtual status_t GetIcon(BBitmap* icon, icon_size which) const;
	virtual status_t SetIcon(const BBitmap* icon, icon_size which);
	// The icon the application gives files of that type ("BEOS:L:<type>").
	status_t GetIconForType(const char* type, BBitmap* icon, icon_size which) const;
	status_t SetIconForType(const char* type, const BBitmap* icon, icon_size which);

	// "BEOS:APP_VERSION": the application's and the system's version, one after the other.
	status_t GetVersionInfo(version_info* info, version_kind kind) const;
	status_t SetVersionInfo(const version_info* info, version_kind kind);

private:
	BAppFileInfo(const BAppFileInfo&) = delete;
	BAppFileInfo& operator=(const BAppFileInfo&) = delete;

	status_t _Read(const char* name, type_code type, int32 id, std::string* data) const;
	status_t _Write(const char* name, type_code type, int32 id, const void* data, size_t length);
	status_t _Remove(const char* name, type_code type, int32 id);

	BFile* fFile;
	uint32 fWhere;
};

#endif // _APP_FILE_INFO_H
