// BLooper: a thread with a message queue and a recursive lock. Run() starts the thread, which
// dispatches one message at a time with the looper locked.
#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <List.h>
#include <Message.h>
#include <OS.h>

#include <atomic>
#include <memory>
#include <vector>

class BList;
class BMessage;
class BMessageFilter;
class BMessageQueue;

namespace BPrivate {
class LooperPort;
class LooperAccess;
}

#define B_LOOPER_PORT_DEFAULT_CAPACITY 200

class BLooper : public BHandler {
public:
	// The new looper is locked by the constructing thread; Run() unlocks it.
	BLooper(const char* name = NULL, int32 priority = B_NORMAL_PRIORITY,
		int32 portCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual ~BLooper();

	// Messages are copied; replies to them go to replyTo, or to be_app when it is NULL.
	// A NULL handler means the preferred handler (the looper itself unless set).
	// Fails, touching nothing, when the looper no longer exists.
	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler, BHandler* replyTo = NULL);
	status_t PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo = NULL);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	BMessage* CurrentMessage() const;
	// The caller takes the message being dispatched and must delete it.
	BMessage* DetachCurrentMessage();
	BMessageQueue* MessageQueue() const;
	bool IsMessageWaiting() const;

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* HandlerAt(int32 index) const;
	int32 IndexOf(BHandler* handler) const;

	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread and unlocks the looper; returns the thread.
	virtual thread_id Run();
	// From the looper's thread: the looper is deleted once the current message is done.
	// From another thread, which must hold the lock: stops the thread, waits for it and
	// deletes the looper.
	virtual void Quit();
	virtual bool QuitRequested();

	// Safe on a looper that no longer exists: they fail and touch nothing.
	bool Lock();
	void Unlock();
	bool IsLocked() const;
	status_t LockWithTimeout(bigtime_t timeout);
	thread_id LockingThread() const;
	int32 CountLocks() const;
	int32 CountLockRequests() const;
	sem_id Sem() const;

	thread_id Thread() const;
	team_id Team() const;
	static BLooper* LooperForThread(thread_id thread);

	// Filters that see every message the looper dispatches, before the target's own. The
	// looper owns them; it must be locked to change them.
	virtual void AddCommonFilter(BMessageFilter* filter);
	virtual bool RemoveCommonFilter(BMessageFilter* filter);
	virtual void SetCommonFilterList(BList* filters);
	BList* CommonFilterList() const;

private:
	friend class BPrivate::LooperAccess;

	static status_t _ThreadEntry(void* data);
	// Dispatches until the looper quits; deletes the looper at the end when asked to.
	void _Loop(bool deleteWhenDone);
	void _Dispatch(BMessage* message);
	// Runs a filter list; returns the (possibly changed) target, or NULL to drop the message.
	BHandler* _ApplyFilters(BList* filters, BMessage* message, BHandler* target);

	std::shared_ptr<BPrivate::LooperPort> fPort;
	std::vector<BHandler*> fHandlers;
	BHandler* fPreferred;
	BList* fCommonFilters;
	BMessage* fCurrentMessage;
	int32 fPriority;
	std::atomic<bool> fRunCalled;
	bool fTerminating;
};

#endif // _LOOPER_H
