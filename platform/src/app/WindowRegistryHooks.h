// The application reaches its windows and the cursor only through these hooks, which the
// interface kit fills in when it starts; without them there are no windows.
#ifndef _APP_WINDOW_REGISTRY_HOOKS_H
#define _APP_WINDOW_REGISTRY_HOOKS_H

#include <SupportDefs.h>

class BWindow;

namespace BPrivate {

struct WindowRegistryHooks {
	int32 (*countWindows)() = nullptr;
	BWindow* (*windowAt)(int32 index) = nullptr;
	// Asks each window in turn, with it locked, whether it may quit, and quits those that
	// agree; false as soon as one refuses. Called by BApplication::QuitRequested().
	bool (*quitAllWindows)() = nullptr;
	// Quits every remaining window without asking and returns once they are gone. Called
	// by the BApplication destructor.
	void (*quitAllWindowsNow)() = nullptr;
	void (*setCursor)(const void* cursor) = nullptr;
	void (*showCursor)() = nullptr;
	void (*hideCursor)() = nullptr;
	void (*obscureCursor)() = nullptr;
	bool (*isCursorHidden)() = nullptr;
};

// Meant to be called once, from a static initialiser of the interface kit.
void SetWindowRegistryHooks(const WindowRegistryHooks& hooks);
const WindowRegistryHooks& GetWindowRegistryHooks();

} // namespace BPrivate

#endif
