#include "app/WindowRegistryHooks.h"

namespace BPrivate {

static WindowRegistryHooks&
Hooks()
{
	// Constructed on first use, so that static initialisers elsewhere may set it.
	static WindowRegistryHooks hooks;
	return hooks;
}

void
SetWindowRegistryHooks(const WindowRegistryHooks& hooks)
{
	Hooks() = hooks;
}

const WindowRegistryHooks&
GetWindowRegistryHooks()
{
	return Hooks();
}

} // namespace BPrivate
