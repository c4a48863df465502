// BMessageFilter: screens messages just before a looper dispatches them. A looper's common
// filters see every message; a handler's filters see the messages aimed at that handler.
#ifndef _MESSAGE_FILTER_H
#define _MESSAGE_FILTER_H

#include <Handler.h>
#include <SupportDefs.h>

class BLooper;
class BMessage;

enum filter_result { B_SKIP_MESSAGE, B_DISPATCH_MESSAGE };

enum message_delivery { B_ANY_DELIVERY, B_DROPPED_DELIVERY, B_PROGRAMMED_DELIVERY };

enum message_source { B_ANY_SOURCE, B_REMOTE_SOURCE, B_LOCAL_SOURCE };

class BMessageFilter;
typedef filter_result (*filter_hook)(BMessage* message, BHandler** target, BMessageFilter* filter);

class BMessageFilter
{
public:
	// Without a command the filter sees messages of every command.
	BMessageFilter(uint32 command, filter_hook filter = NULL);
	BMessageFilter(message_delivery delivery, message_source source, filter_hook filter = NULL);
	BMessageFilter(message_delivery delivery, message_source source, uint32 command,
	               filter_hook filter = NULL);
	BMessageFilter(const BMessageFilter& filter);
	BMessageFilter(const BMessageFilter* filter);
	virtual ~BMessageFilter();

	BMessageFilter& operator=(const BMessageFilter& from);

	// Called for matching messages when no filter_hook was given. *target may be changed to
	// another handler of the same looper; NULL, or a handler elsewhere, drops the message.
	virtual filter_result Filter(BMessage* message, BHandler** target);

	message_delivery MessageDelivery() const { return fDelivery; }
	message_source MessageSource() const { return fSource; }
	uint32 Command() const { return fCommand; }
	bool FiltersAnyCommand() const { return fFiltersAnyCommand; }
	// The looper of the handler (or looper) the filter is attached to, or NULL.
	BLooper* Looper() const;

private:
	friend class BHandler;
	friend class BLooper;

	// True when the message's command, delivery and source are the ones this filter screens.
	bool _Matches(const BMessage* message) const;
	filter_result _Run(BMessage* message, BHandler** target);

	uint32 fCommand;
	bool fFiltersAnyCommand;
	message_delivery fDelivery;
	message_source fSource;
	filter_hook fHook;
	// The handler or looper this filter is attached to.
	BHandler* fOwner;
	bool fCommon;
};

#endif // _MESSAGE_FILTER_H
