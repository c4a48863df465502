#include <Handler.h>

#include <AppDefs.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>

#include <cstdlib>
#include <cstring>

#include "app/LooperRegistry.h"
#include "interface/ArchiveFields.h"

using BPrivate::HandlerTokens;

BHandler::BHandler(const char* name)
	:
	fToken(HandlerTokens::Register(this)),
	fName(name != NULL ? strdup(name) : NULL),
	fLooper(NULL),
	fNextHandler(NULL),
	fFilters(NULL)
{
}

BHandler::BHandler(BMessage* archive)
	: BHandler(BPrivate::ArchiveString(archive, "_name"))
{
}

BArchivable*
BHandler::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BHandler"))
		return NULL;
	return new BHandler(archive);
}

status_t
BHandler::Archive(BMessage* into, bool deep) const
{
	status_t status = BArchivable::Archive(into, deep);
	if (status == B_OK && fName != NULL)
		status = into->AddString("_name", fName);
	return status;
}

BHandler::~BHandler()
{
	// A handler deleted while still in a looper leaves it rather than dangle there.
	BLooper* looper = HandlerTokens::LooperOf(this);
	if (looper != NULL && looper != this)
		looper->RemoveHandler(this);
	HandlerTokens::Unregister(fToken);
	SetFilterList(NULL);
	free(fName);
}

void
BHandler::AddFilter(BMessageFilter* filter)
{
	// A filter belongs to one handler at a time.
	if (filter == NULL || filter->fOwner != NULL)
		return;
	if (fFilters == NULL)
		fFilters = new BList;
	fFilters->AddItem(filter);
	filter->fOwner = this;
	filter->fCommon = false;
}

bool
BHandler::RemoveFilter(BMessageFilter* filter)
{
	if (filter == NULL || fFilters == NULL || !fFilters->RemoveItem(filter))
		return false;
	filter->fOwner = NULL;
	return true;
}

void
BHandler::SetFilterList(BList* filters)
{
	if (fFilters != NULL) {
		for (int32 i = 0; i < fFilters->CountItems(); i++)
			delete static_cast<BMessageFilter*>(fFilters->ItemAt(i));
		delete fFilters;
	}
	fFilters = filters;
	if (fFilters == NULL)
		return;
	for (int32 i = 0; i < fFilters->CountItems(); i++) {
		BMessageFilter* filter = static_cast<BMessageFilter*>(fFilters->ItemAt(i));
		if (filter != NULL) {
			filter->fOwner = this;
			filter->fCommon = false;
		}
	}
}

BList*
BHandler::FilterList()
{
	return fFilters;
}

void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL) {
		fNextHandler->MessageReceived(message);
		return;
	}
	if (message != NULL && message->IsSourceWaiting() && !message->IsReply()) {
		BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
		message->SendReply(&reply);
	}
}

BLooper*
BHandler::Looper() const
{
	return HandlerTokens::LooperOf(this);
}

void
BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}

const char*
BHandler::Name() const
{
	return fName;
}

void
BHandler::SetNextHandler(BHandler* handler)
{
	if (handler == this)
		return;
	fNextHandler = handler;
}

BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}

bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	BLooper* looper = Looper();
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = BPrivate::LockLooper(looper, timeout);
	if (status != B_OK)
		return status;
	if (Looper() != looper) {
		BPrivate::UnlockLooper(looper);
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}

void
BHandler::UnlockLooper()
{
	BLooper* looper = Looper();
	if (looper != NULL)
		BPrivate::UnlockLooper(looper);
}

void
BHandler::_SetLooper(BLooper* looper)
{
	HandlerTokens::SetLooper(this, looper);
}
