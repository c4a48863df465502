// BNodeInfo: a node's file type, icons and preferred application, kept in its attributes.
#ifndef _NODE_INFO_H
#define _NODE_INFO_H

#include <Mime.h>

class BBitmap;
class BNode;
struct entry_ref;

class BNodeInfo {
public:
	BNodeInfo();
	// The node stays the caller's and must outlive this object.
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const;

	// The "BEOS:TYPE" attribute; type buffers take B_MIME_TYPE_LENGTH bytes. NULL removes.
	virtual status_t GetType(char* type) const;
	virtual status_t SetType(const char* type);

	// "BEOS:L:STD_ICON" (32 x 32) and "BEOS:M:STD_ICON" (16 x 16), B_CMAP8 pixels. The
	// bitmap must have the icon's size; NULL removes the icon.
	virtual status_t GetIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;
	virtual status_t SetIcon(const BBitmap* icon, icon_size which = B_LARGE_ICON);

	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

	// The icon the desktop shows: the node's own, else for an executable the icon among its
	// resources, else its type's (or supertype's) icon.
	status_t GetTrackerIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;
	static status_t GetTrackerIcon(const entry_ref* ref, BBitmap* icon,
		icon_size which = B_LARGE_ICON);

private:
	BNodeInfo(const BNodeInfo&) = delete;
	BNodeInfo& operator=(const BNodeInfo&) = delete;

	BNode* fNode;
	status_t fCStatus;
};

#endif // _NODE_INFO_H
