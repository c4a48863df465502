// Turns SDL's keyboard events into Be key events: raw key codes of the Be layout, modifier
// masks, the bytes a key types (from SDL's text events, which know the keyboard layout),
// repeats, and the bytes of the key going up. Used on the display server's thread only.
#ifndef _BPRIVATE_SDL_KEYBOARD_H
#define _BPRIVATE_SDL_KEYBOARD_H

#include "server/Backend.h"

#include <SDL2/SDL_events.h>

#include <string>
#include <vector>

namespace BPrivate {

class SdlKeyboard {
public:
	// `window` is our id of the window SDL names, or -1 (the event is dropped).
	void KeyDown(int32 window, const SDL_KeyboardEvent& key, std::vector<ServerEvent>& events);
	void KeyUp(int32 window, const SDL_KeyboardEvent& key, std::vector<ServerEvent>& events);
	// SDL_TEXTINPUT; `modifiers` (Be masks) are those held, for text of an input method.
	void Text(int32 window, const char* text, uint32 modifiers,
		std::vector<ServerEvent>& events);
	// The window is gone: a key waiting for its text is dropped.
	void Forget(int32 window);

	static uint32 Modifiers(uint16 sdlModifiers);

private:
	struct PendingKey {
		bool valid = false;
		int32 window = -1;
		int32 key = 0;
		int32 scancode = 0;
		uint8 rawChar = 0;
		uint32 modifiers = 0;
		int32 repeat = 0;
		bigtime_t when = 0;
	};

	void _ModifiersChanged(int32 window, uint16 mod, std::vector<ServerEvent>& events);

	PendingKey fPendingKey;
	bool fSuppressText = false;
	int32 fRepeat[SDL_NUM_SCANCODES] = {};
	std::string fKeyBytes[SDL_NUM_SCANCODES];
};

} // namespace BPrivate

#endif // _BPRIVATE_SDL_KEYBOARD_H
