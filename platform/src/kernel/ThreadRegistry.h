// What the rest of libbe asks of the thread registry.
#ifndef _KERNEL_THREAD_REGISTRY_H
#define _KERNEL_THREAD_REGISTRY_H

#include <OS.h>

namespace BPrivate {

// The calling thread's id, registering threads not started by spawn_thread().
thread_id CurrentThreadId();
// Semaphores that exist.
int32 CountSemaphores();

} // namespace BPrivate

#endif
