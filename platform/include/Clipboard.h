// BClipboard: data shared between programs. Lock it, read or change Data(), Commit() changes,
// then Unlock(). Text lives in the "text/plain" field as B_MIME_TYPE data.
#ifndef _CLIPBOARD_H
#define _CLIPBOARD_H

#include <Messenger.h>
#include <SupportDefs.h>

#include <mutex>
#include <string>

class BMessage;

class BClipboard {
public:
	BClipboard(const char* name, bool transient = false);
	virtual ~BClipboard();

	const char* Name() const;

	// Lock() also brings in what other programs put on the system clipboard meanwhile.
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// Only while locked.
	BMessage* Data() const;
	status_t Clear();
	status_t Commit();
	status_t Commit(bool failIfChanged);
	status_t Revert();

	BMessenger DataSource() const;
	uint32 LocalCount() const;
	uint32 SystemCount() const;

private:
	BClipboard(const BClipboard&) = delete;
	BClipboard& operator=(const BClipboard&) = delete;
	void _Pull();

	std::string fName;
	mutable std::recursive_mutex fLock;
	int32 fLockCount;
	BMessage* fData;
	BMessage* fCommitted;
	std::string fSystemText; // what the system clipboard held when last looked at
	uint32 fLocalCount;
	uint32 fSystemCount;
};

extern BClipboard* be_clipboard;

#endif // _CLIPBOARD_H
