// The display backend the environment asks for: KELM_BACKEND when set, else "sdl" when there is
// an X or Wayland display to reach, else "". Inline and library-free, so that a command can look
// before it loads libbe.
#ifndef _DISPLAY_CHOICE_H
#define _DISPLAY_CHOICE_H

#include <cstdlib>
#include <string>

namespace BPrivate {

inline std::string
display_backend_from_environment()
{
	if (const char* env = getenv("KELM_BACKEND")) {
		if (*env)
			return env;
	}
	const char* display = getenv("DISPLAY");
	const char* wayland = getenv("WAYLAND_DISPLAY");
	if ((display && *display) || (wayland && *wayland))
		return "sdl";
	return "";
}

// Whether a display could start (see DisplayServer::CanStart), before any was tried.
inline bool
display_may_start()
{
	std::string name = display_backend_from_environment();
	return name == "headless" || name == "sdl";
}

} // namespace BPrivate

#endif // _DISPLAY_CHOICE_H
