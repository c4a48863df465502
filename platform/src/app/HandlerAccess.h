// Reading a handler's token and raw looper pointer from inside the kit.
#ifndef _APP_HANDLER_ACCESS_H
#define _APP_HANDLER_ACCESS_H

#include <Handler.h>

namespace BPrivate {

class HandlerAccess {
public:
	static int32 Token(const BHandler* handler) { return handler->fToken; }
	// Unsynchronised: callers hold the handler table lock or the looper's lock.
	static BLooper* Looper(const BHandler* handler) { return handler->fLooper; }
	static void SetLooper(BHandler* handler, BLooper* looper) { handler->fLooper = looper; }
};

} // namespace BPrivate

#endif
