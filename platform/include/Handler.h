// BHandler: an object that receives messages inside a looper.
#ifndef _HANDLER_H
#define _HANDLER_H

#include <Archivable.h>
#include <SupportDefs.h>

class BList;
class BLooper;
class BMessage;
class BMessageFilter;

namespace BPrivate {
class HandlerAccess;
}

class BHandler : public BArchivable {
public:
	BHandler(const char* name = NULL);
	// Archives keep the name as "_name".
	BHandler(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	virtual ~BHandler();

	// The default passes the message to the next handler; at the end of the chain a message
	// whose sender waits for a reply gets B_MESSAGE_NOT_UNDERSTOOD.
	virtual void MessageReceived(BMessage* message);

	BLooper* Looper() const;
	void SetName(const char* name);
	const char* Name() const;
	virtual void SetNextHandler(BHandler* handler);
	BHandler* NextHandler() const;

	// Locks the handler's looper if it has one; fails when the handler is not in a looper
	// or moves to another while we wait.
	bool LockLooper();
	status_t LockLooperWithTimeout(bigtime_t timeout);
	void UnlockLooper();

	// Filters of the messages aimed at this handler. The handler owns them and deletes them
	// with itself; a handler in a looper must have that looper locked to change them.
	virtual void AddFilter(BMessageFilter* filter);
	virtual bool RemoveFilter(BMessageFilter* filter);
	// Replaces (and deletes) the current filters and list; the handler takes the new list.
	virtual void SetFilterList(BList* filters);
	BList* FilterList();

private:
	friend class BLooper;
	friend class BPrivate::HandlerAccess;

	BHandler(const BHandler&) = delete;
	BHandler& operator=(const BHandler&) = delete;

	void _SetLooper(BLooper* looper);

	int32 fToken;
	char* fName;
	BLooper* fLooper;
	BHandler* fNextHandler;
	BList* fFilters;
};

#endif // _HANDLER_H
