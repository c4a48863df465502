#include "app/LooperRegistry.h"

#include "app/HandlerAccess.h"

#include <Handler.h>
#include <Looper.h>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace BPrivate {

namespace {

struct LooperEntry {
	BLooper* looper;
	PortRef port;
};

// Readers (every Lock(), PostMessage(), Looper()) far outnumber writers.
std::shared_mutex sLoopersLock;
// Leaked on purpose: loopers may still die while static destructors run.
std::unordered_map<const BLooper*, LooperEntry>* sByPointer
	= new std::unordered_map<const BLooper*, LooperEntry>;
std::unordered_map<int32, LooperEntry>* sByToken = new std::unordered_map<int32, LooperEntry>;

std::shared_mutex sHandlersLock;
std::unordered_map<int32, BHandler*>* sHandlers = new std::unordered_map<int32, BHandler*>;
// The same table by pointer, so that a pointer that may be stale is looked up, not followed.
std::unordered_map<const BHandler*, int32>* sHandlerTokens
	= new std::unordered_map<const BHandler*, int32>;
int32 sNextToken = 1;

} // namespace

void
LooperRegistry::Add(BLooper* looper, const PortRef& port)
{
	std::unique_lock<std::shared_mutex> guard(sLoopersLock);
	(*sByPointer)[looper] = LooperEntry { looper, port };
	(*sByToken)[port->Token()] = LooperEntry { looper, port };
}

void
LooperRegistry::Remove(BLooper* looper)
{
	std::unique_lock<std::shared_mutex> guard(sLoopersLock);
	auto found = sByPointer->find(looper);
	if (found == sByPointer->end())
		return;
	sByToken->erase(found->second.port->Token());
	sByPointer->erase(found);
}

PortRef
LooperRegistry::Find(const BLooper* looper)
{
	std::shared_lock<std::shared_mutex> guard(sLoopersLock);
	auto found = sByPointer->find(looper);
	return found == sByPointer->end() ? PortRef() : found->second.port;
}

PortRef
LooperRegistry::Find(int32 token)
{
	std::shared_lock<std::shared_mutex> guard(sLoopersLock);
	auto found = sByToken->find(token);
	return found == sByToken->end() ? PortRef() : found->second.port;
}

BLooper*
LooperRegistry::LooperFor(int32 token)
{
	std::shared_lock<std::shared_mutex> guard(sLoopersLock);
	auto found = sByToken->find(token);
	return found == sByToken->end() ? NULL : found->second.looper;
}

BLooper*
LooperRegistry::LooperForThread(thread_id thread)
{
	if (thread < 0)
		return NULL;
	std::shared_lock<std::shared_mutex> guard(sLoopersLock);
	for (auto& entry : *sByPointer) {
		if (entry.second.port->Thread() == thread)
			return entry.second.looper;
	}
	return NULL;
}

int32
LooperRegistry::CountLoopers()
{
	std::shared_lock<std::shared_mutex> guard(sLoopersLock);
	return (int32)sByPointer->size();
}

status_t
LockLooper(const BLooper* looper, bigtime_t timeout)
{
	PortRef port = LooperRegistry::Find(looper);
	if (!port)
		return B_BAD_VALUE;
	// The port keeps the lock alive even if the looper is deleted while we wait.
	return port->Lock()->Lock(timeout);
}

void
UnlockLooper(const BLooper* looper)
{
	PortRef port = LooperRegistry::Find(looper);
	if (port)
		port->Lock()->Unlock();
}

int32
HandlerTokens::Register(BHandler* handler)
{
	std::unique_lock<std::shared_mutex> guard(sHandlersLock);
	int32 token = sNextToken++;
	(*sHandlers)[token] = handler;
	(*sHandlerTokens)[handler] = token;
	return token;
}

void
HandlerTokens::Unregister(int32 token)
{
	std::unique_lock<std::shared_mutex> guard(sHandlersLock);
	auto found = sHandlers->find(token);
	if (found == sHandlers->end())
		return;
	auto byPointer = sHandlerTokens->find(found->second);
	if (byPointer != sHandlerTokens->end() && byPointer->second == token)
		sHandlerTokens->erase(byPointer);
	sHandlers->erase(found);
}

BHandler*
HandlerTokens::FindInLooper(int32 token, const BLooper* looper)
{
	std::shared_lock<std::shared_mutex> guard(sHandlersLock);
	auto found = sHandlers->find(token);
	if (found == sHandlers->end() || HandlerAccess::Looper(found->second) != looper)
		return NULL;
	return found->second;
}

BLooper*
HandlerTokens::LooperOf(const BHandler* handler, int32* token)
{
	std::shared_lock<std::shared_mutex> guard(sHandlersLock);
	auto found = sHandlerTokens->find(handler);
	if (found == sHandlerTokens->end())
		return NULL;
	if (token != NULL)
		*token = found->second;
	return HandlerAccess::Looper(handler);
}

void
HandlerTokens::SetLooper(BHandler* handler, BLooper* looper)
{
	std::unique_lock<std::shared_mutex> guard(sHandlersLock);
	HandlerAccess::SetLooper(handler, looper);
}

} // namespace BPrivate
