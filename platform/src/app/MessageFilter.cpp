#include <MessageFilter.h>

#include <Looper.h>
#include <Message.h>

BMessageFilter::BMessageFilter(uint32 command, filter_hook filter)
    : fCommand(command), fFiltersAnyCommand(false), fDelivery(B_ANY_DELIVERY),
      fSource(B_ANY_SOURCE), fHook(filter), fOwner(NULL), fCommon(false)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, filter_hook filter)
    : fCommand(0), fFiltersAnyCommand(true), fDelivery(delivery), fSource(source), fHook(filter),
      fOwner(NULL), fCommon(false)
{
}

BMessageFilter::BMessageFilter(message_delivery delivery, message_source source, uint32 command,
                               filter_hook filter)
    : fCommand(command), fFiltersAnyCommand(false), fDelivery(delivery), fSource(source),
      fHook(filter), fOwner(NULL), fCommon(false)
{
}

// A copy screens the same messages but is attached to nothing.
BMessageFilter::BMessageFilter(const BMessageFilter& filter)
    : fCommand(filter.fCommand), fFiltersAnyCommand(filter.fFiltersAnyCommand),
      fDelivery(filter.fDelivery), fSource(filter.fSource), fHook(filter.fHook), fOwner(NULL),
      fCommon(false)
{
}

BMessageFilter::BMessageFilter(const BMessageFilter* filter) : BMessageFilter(*filter) {}

BMessageFilter::~BMessageFilter() {}

BMessageFilter& BMessageFilter::operator=(const BMessageFilter& from)
{
	fCommand = from.fCommand;
	fFiltersAnyCommand = from.fFiltersAnyCommand;
	fDelivery = from.fDelivery;
	fSource = from.fSource;
	fHook = from.fHook;
	return *this;
}

filter_result BMessageFilter::Filter(BMessage*, BHandler**)
{
	return B_DISPATCH_MESSAGE;
}

BLooper* BMessageFilter::Looper() const
{
	if (fOwner == NULL)
		return NULL;
	if (fCommon)
		return static_cast<BLooper*>(fOwner);
	return fOwner->Looper();
}

bool BMessageFilter::_Matches(const BMessage* message) const
{
	if (!fFiltersAnyCommand && message->what != fCommand)
		return false;
	bool dropped = message->WasDropped();
	if ((fDelivery == B_DROPPED_DELIVERY && !dropped) ||
	    (fDelivery == B_PROGRAMMED_DELIVERY && dropped))
		return false;
	bool remote = message->IsSourceRemote();
	if ((fSource == B_REMOTE_SOURCE && !remote) || (fSource == B_LOCAL_SOURCE && remote))
		return false;
	return true;
}

filter_result BMessageFilter::_Run(BMessage* message, BHandler** target)
{
	if (!_Matches(message))
		return B_DISPATCH_MESSAGE;
	// A hook given to the constructor wins over Filter().
	if (fHook != NULL)
		return fHook(message, target, this);
	return Filter(message, target);
}
