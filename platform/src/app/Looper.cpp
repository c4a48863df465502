#include <Looper.h>

#include <AppDefs.h>
#include <List.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageQueue.h>

#include <unistd.h>

#include <algorithm>

#include "app/HandlerAccess.h"
#include "app/LooperAccess.h"
#include "app/LooperRegistry.h"
#include "app/MessagePrivate.h"
#include "app/MessageQueueAccess.h"
#include "app/MessengerPrivate.h"
#include "kernel/ThreadRegistry.h"

using BPrivate::HandlerAccess;
using BPrivate::HandlerTokens;
using BPrivate::LooperAccess;
using BPrivate::LooperRegistry;
using BPrivate::MessagePrivate;
using BPrivate::MessageQueueAccess;
using BPrivate::MessengerPrivate;
using BPrivate::PortRef;

BLooper::BLooper(const char* name, int32 priority, int32)
	:
	BHandler(name),
	fPort(std::make_shared<BPrivate::LooperPort>(HandlerAccess::Token(this))),
	fPreferred(NULL),
	fCommonFilters(NULL),
	fCurrentMessage(NULL),
	fPriority(priority),
	fRunCalled(false),
	fTerminating(false)
{
	fPort->Lock()->Lock();
	fHandlers.push_back(this);
	_SetLooper(this);
	LooperRegistry::Add(this, fPort);
}

BLooper::~BLooper()
{
	PortRef port = fPort;
	// Whoever deletes the looper holds its lock, so nobody is inside it.
	port->Lock()->Lock();
	LooperRegistry::Remove(this);
	// Messages still waiting are dropped; senders waiting for replies get B_NO_REPLY.
	MessageQueueAccess::Close(port->Queue());
	for (BHandler* handler : fHandlers) {
		if (handler == this)
			continue;
		if (handler->NextHandler() == this)
			handler->SetNextHandler(NULL);
		HandlerTokens::SetLooper(handler, NULL);
	}
	fHandlers.clear();
	HandlerTokens::SetLooper(this, NULL);
	delete fCurrentMessage;
	fCurrentMessage = NULL;
	SetCommonFilterList(NULL);
	// Threads waiting for the lock wake up with an error.
	port->Lock()->Kill();
}

namespace {

// Posting must work on a pointer that may be stale, so it never calls a member of looper.
// Without a handler the message goes to the looper's preferred handler, unless `toLooper`
// names the looper itself (the forms of PostMessage() that take no handler at all).
status_t
PostTo(BLooper* looper, BMessage* message, BHandler* handler, BHandler* replyTo,
	bool toLooper = false)
{
	// Nothing of the looper is touched before the registry says it exists.
	PortRef port = LooperRegistry::Find(looper);
	if (!port)
		return B_BAD_PORT_ID;
	if (message == NULL)
		return B_BAD_VALUE;
	int32 target = toLooper ? port->Token() : -1;
	if (handler != NULL) {
		if (HandlerTokens::LooperOf(handler, &target) != looper)
			return B_MISMATCHED_VALUES;
	}
	BMessage* copy = new BMessage(*message);
	MessagePrivate(copy).SetTargetToken(target);
	MessengerPrivate::SetReplyTo(copy, replyTo);
	return MessengerPrivate::Deliver(port, copy);
}

} // namespace

status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostTo(this, &message, NULL, NULL, true);
}

status_t
BLooper::PostMessage(BMessage* message)
{
	return PostTo(this, message, NULL, NULL, true);
}

status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostTo(this, &message, handler, replyTo);
}

status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	return PostTo(this, message, handler, replyTo);
}

void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL || handler == NULL)
		return;
	// A quit request for the looper as a whole (not for one of its handlers) quits it, even
	// when a preferred handler would otherwise take the message.
	bool forLooper = handler == this || MessagePrivate(message).UsePreferredTarget();
	if (forLooper && message->what == _QUIT_) {
		Quit();
		return;
	}
	if (forLooper && message->what == B_QUIT_REQUESTED) {
		bool quit = QuitRequested();
		if (message->IsSourceWaiting()) {
			BMessage reply(B_REPLY);
			reply.AddBool("result", quit);
			message->SendReply(&reply);
		}
		if (quit)
			Quit();
		return;
	}
	handler->MessageReceived(message);
}

void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

BMessage*
BLooper::CurrentMessage() const
{
	return fCurrentMessage;
}

BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fCurrentMessage;
	fCurrentMessage = NULL;
	return message;
}

BMessageQueue*
BLooper::MessageQueue() const
{
	return fPort->Queue();
}

bool
BLooper::IsMessageWaiting() const
{
	return !fPort->Queue()->IsEmpty();
}

void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || HandlerTokens::LooperOf(handler) != NULL)
		return;
	fHandlers.push_back(handler);
	handler->_SetLooper(this);
	handler->SetNextHandler(this);
}

bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this)
		return false;
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	if (found == fHandlers.end())
		return false;
	fHandlers.erase(found);
	handler->_SetLooper(NULL);
	if (handler->NextHandler() == this)
		handler->SetNextHandler(NULL);
	if (fPreferred == handler)
		fPreferred = NULL;
	return true;
}

int32
BLooper::CountHandlers() const
{
	return (int32)fHandlers.size();
}

BHandler*
BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= (int32)fHandlers.size())
		return NULL;
	return fHandlers[index];
}

int32
BLooper::IndexOf(BHandler* handler) const
{
	auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
	return found == fHandlers.end() ? -1 : (int32)(found - fHandlers.begin());
}

BHandler*
BLooper::PreferredHandler() const
{
	return fPreferred;
}

void
BLooper::SetPreferredHandler(BHandler* handler)
{
	fPreferred = handler != NULL && IndexOf(handler) >= 0 ? handler : NULL;
}

thread_id
BLooper::Run()
{
	if (fRunCalled.exchange(true))
		return B_ALREADY_RUNNING;
	const char* name = Name() != NULL ? Name() : "looper";
	thread_id thread = spawn_thread(_ThreadEntry, name, fPriority, this);
	if (thread < 0)
		return thread;
	fPort->SetThread(thread);
	// The lock the constructor took.
	fPort->Lock()->Unlock();
	resume_thread(thread);
	return thread;
}

status_t
BLooper::_ThreadEntry(void* data)
{
	static_cast<BLooper*>(data)->_Loop(true);
	return B_OK;
}

void
BLooper::Quit()
{
	PortRef port = LooperRegistry::Find(this);
	if (!port)
		return;
	thread_id self = BPrivate::CurrentThreadId();
	thread_id thread = port->Thread();
	if (thread == self) {
		// The loop deletes us once the current message is done.
		fTerminating = true;
		return;
	}
	if (thread < 0 || !fRunCalled) {
		// Never ran: nobody else can be inside.
		delete this;
		return;
	}
	MessageQueueAccess::Interrupt(port->Queue());
	// The caller holds the lock, as it must; the looper thread needs it to finish.
	port->Lock()->UnlockFully();
	status_t ignored;
	wait_for_thread(thread, &ignored);
}

bool
BLooper::QuitRequested()
{
	return true;
}

bool
BLooper::Lock()
{
	return BPrivate::LockLooper(this, B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	return BPrivate::LockLooper(this, timeout);
}

void
BLooper::Unlock()
{
	BPrivate::UnlockLooper(this);
}

bool
BLooper::IsLocked() const
{
	PortRef port = LooperRegistry::Find(this);
	return port && port->Lock()->Owner() == BPrivate::CurrentThreadId();
}

thread_id
BLooper::LockingThread() const
{
	PortRef port = LooperRegistry::Find(this);
	return port ? port->Lock()->Owner() : B_ERROR;
}

int32
BLooper::CountLocks() const
{
	PortRef port = LooperRegistry::Find(this);
	return port ? port->Lock()->Depth() : B_ERROR;
}

int32
BLooper::CountLockRequests() const
{
	PortRef port = LooperRegistry::Find(this);
	return port ? port->Lock()->Depth() + port->Lock()->Waiting() : B_ERROR;
}

sem_id
BLooper::Sem() const
{
	return B_BAD_SEM_ID;
}

thread_id
BLooper::Thread() const
{
	PortRef port = LooperRegistry::Find(this);
	return port ? port->Thread() : B_BAD_THREAD_ID;
}

team_id
BLooper::Team() const
{
	return getpid();
}

BLooper*
BLooper::LooperForThread(thread_id thread)
{
	return LooperRegistry::LooperForThread(thread);
}

void
BLooper::_Dispatch(BMessage* message)
{
	MessagePrivate delivery(message);
	BHandler* handler;
	if (delivery.UsePreferredTarget())
		handler = fPreferred != NULL ? fPreferred : this;
	else
		handler = HandlerTokens::FindInLooper(delivery.TargetToken(), this);
	delivery.SetWasDelivered(true);

	// Nested dispatches (modal waits) keep the outer message current afterwards.
	BMessage* outer = fCurrentMessage;
	fCurrentMessage = message;
	// A message for a handler that has left the looper is dropped, and so is one a filter
	// skipped or sent away from this looper.
	if (handler != NULL)
		handler = _ApplyFilters(fCommonFilters, message, handler);
	if (handler != NULL)
		handler = _ApplyFilters(handler->FilterList(), message, handler);
	if (handler != NULL)
		DispatchMessage(message, handler);
	delete fCurrentMessage;
	fCurrentMessage = outer;
}

BHandler*
BLooper::_ApplyFilters(BList* filters, BMessage* message, BHandler* target)
{
	if (filters == NULL)
		return target;
	for (int32 i = 0; i < filters->CountItems(); i++) {
		BMessageFilter* filter = static_cast<BMessageFilter*>(filters->ItemAt(i));
		if (filter == NULL)
			continue;
		if (filter->_Run(message, &target) == B_SKIP_MESSAGE)
			return NULL;
		if (target == NULL || target->Looper() != this)
			return NULL;
	}
	return target;
}

void
BLooper::AddCommonFilter(BMessageFilter* filter)
{
	if (filter == NULL || filter->fOwner != NULL)
		return;
	if (fCommonFilters == NULL)
		fCommonFilters = new BList;
	fCommonFilters->AddItem(filter);
	filter->fOwner = this;
	filter->fCommon = true;
}

bool
BLooper::RemoveCommonFilter(BMessageFilter* filter)
{
	if (filter == NULL || fCommonFilters == NULL || !fCommonFilters->RemoveItem(filter))
		return false;
	filter->fOwner = NULL;
	return true;
}

void
BLooper::SetCommonFilterList(BList* filters)
{
	if (fCommonFilters != NULL) {
		for (int32 i = 0; i < fCommonFilters->CountItems(); i++)
			delete static_cast<BMessageFilter*>(fCommonFilters->ItemAt(i));
		delete fCommonFilters;
	}
	fCommonFilters = filters;
	if (fCommonFilters == NULL)
		return;
	for (int32 i = 0; i < fCommonFilters->CountItems(); i++) {
		BMessageFilter* filter = static_cast<BMessageFilter*>(fCommonFilters->ItemAt(i));
		if (filter != NULL) {
			filter->fOwner = this;
			filter->fCommon = true;
		}
	}
}

BList*
BLooper::CommonFilterList() const
{
	return fCommonFilters;
}

void
BLooper::_Loop(bool deleteWhenDone)
{
	PortRef port = fPort;
	BMessageQueue* queue = port->Queue();
	const std::shared_ptr<BPrivate::LockState>& lock = port->Lock();
	bigtime_t nextPulse = B_INFINITE_TIMEOUT;
	for (;;) {
		bigtime_t rate = port->PulseRate();
		bigtime_t now = system_time();
		if (rate <= 0)
			nextPulse = B_INFINITE_TIMEOUT;
		else if (nextPulse == B_INFINITE_TIMEOUT || nextPulse > now + rate)
			nextPulse = now + rate;

		BMessage* message = NULL;
		MessageQueueAccess::WaitResult result = MessageQueueAccess::kTimedOut;
		if (nextPulse > now)
			result = MessageQueueAccess::Next(queue, nextPulse, &message);
		if (result == MessageQueueAccess::kInterrupted)
			break;
		if (result == MessageQueueAccess::kTimedOut) {
			if (nextPulse == B_INFINITE_TIMEOUT || system_time() < nextPulse)
				continue;
			nextPulse = std::max(nextPulse + rate, system_time());
			message = new BMessage(B_PULSE);
			MessagePrivate(message).SetTargetToken(port->Token());
		}
		if (lock->Lock() != B_OK) {
			delete message;
			return;
		}
		_Dispatch(message);
		if (fTerminating)
			break;
		lock->Unlock();
	}
	// Quitting: from our own Quit() we hold the lock already; from outside we take it.
	if (!fTerminating && lock->Lock() != B_OK)
		return;
	if (deleteWhenDone) {
		delete this;
		return;
	}
	fTerminating = false;
	lock->UnlockFully();
}

namespace BPrivate {

void
LooperAccess::SetPulseRate(BLooper* looper, bigtime_t rate)
{
	looper->fPort->SetPulseRate(rate > 0 ? rate : 0);
	MessageQueueAccess::Wake(looper->fPort->Queue());
}

void
LooperAccess::RunOnCallingThread(BLooper* looper)
{
	looper->fRunCalled = true;
	looper->fPort->SetThread(CurrentThreadId());
	looper->_Loop(false);
}

void
LooperAccess::Stop(BLooper* looper)
{
	if (looper->fRunCalled && looper->fPort->Thread() == CurrentThreadId())
		looper->fTerminating = true;
	else
		MessageQueueAccess::Interrupt(looper->fPort->Queue());
}

status_t
LooperAccess::DispatchOne(BLooper* looper, bigtime_t timeout)
{
	if (looper->fTerminating)
		return B_INTERRUPTED;
	bigtime_t deadline = timeout >= B_INFINITE_TIMEOUT - system_time()
		? B_INFINITE_TIMEOUT
		: system_time() + std::max<bigtime_t>(timeout, 0);
	BMessage* message = NULL;
	switch (MessageQueueAccess::Next(looper->fPort->Queue(), deadline, &message)) {
		case MessageQueueAccess::kInterrupted:
			return B_INTERRUPTED;
		case MessageQueueAccess::kTimedOut:
			return B_TIMED_OUT;
		case MessageQueueAccess::kMessage:
			break;
	}
	looper->_Dispatch(message);
	return looper->fTerminating ? B_INTERRUPTED : B_OK;
}

} // namespace BPrivate
