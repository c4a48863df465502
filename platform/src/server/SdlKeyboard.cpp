#include "server/SdlKeyboard.h"

#include "server/KeyCodes.h"

#include <time.h>

namespace BPrivate {

namespace {

bigtime_t
now_us()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (bigtime_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

// Raw key codes of the Be keyboard layout, by physical key.
int32
be_key_for(SDL_Scancode code)
{
	if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
		return 0x02 + (code - SDL_SCANCODE_F1);
	if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
		return 0x12 + (code - SDL_SCANCODE_1);
	static const struct {
		SDL_Scancode sdl;
		int32 be;
	} kTable[] = {
		{SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_PRINTSCREEN, 0x0e},
		{SDL_SCANCODE_SCROLLLOCK, 0x0f}, {SDL_SCANCODE_PAUSE, 0x10},
		{SDL_SCANCODE_GRAVE, 0x11}, {SDL_SCANCODE_MINUS, 0x1c}, {SDL_SCANCODE_EQUALS, 0x1d},
		{SDL_SCANCODE_BACKSPACE, 0x1e}, {SDL_SCANCODE_INSERT, 0x1f}, {SDL_SCANCODE_HOME, 0x20},
		{SDL_SCANCODE_PAGEUP, 0x21}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x22},
		{SDL_SCANCODE_KP_DIVIDE, 0x23}, {SDL_SCANCODE_KP_MULTIPLY, 0x24},
		{SDL_SCANCODE_KP_MINUS, 0x25}, {SDL_SCANCODE_TAB, 0x26}, {SDL_SCANCODE_Q, 0x27},
		{SDL_SCANCODE_W, 0x28}, {SDL_SCANCODE_E, 0x29}, {SDL_SCANCODE_R, 0x2a},
		{SDL_SCANCODE_T, 0x2b}, {SDL_SCANCODE_Y, 0x2c}, {SDL_SCANCODE_U, 0x2d},
		{SDL_SCANCODE_I, 0x2e}, {SDL_SCANCODE_O, 0x2f}, {SDL_SCANCODE_P, 0x30},
		{SDL_SCANCODE_LEFTBRACKET, 0x31}, {SDL_SCANCODE_RIGHTBRACKET, 0x32},
		{SDL_SCANCODE_BACKSLASH, 0x33}, {SDL_SCANCODE_DELETE, 0x34}, {SDL_SCANCODE_END, 0x35},
		{SDL_SCANCODE_PAGEDOWN, 0x36}, {SDL_SCANCODE_KP_7, 0x37}, {SDL_SCANCODE_KP_8, 0x38},
		{SDL_SCANCODE_KP_9, 0x39}, {SDL_SCANCODE_KP_PLUS, 0x3a}, {SDL_SCANCODE_CAPSLOCK, 0x3b},
		{SDL_SCANCODE_A, 0x3c}, {SDL_SCANCODE_S, 0x3d}, {SDL_SCANCODE_D, 0x3e},
		{SDL_SCANCODE_F, 0x3f}, {SDL_SCANCODE_G, 0x40}, {SDL_SCANCODE_H, 0x41},
		{SDL_SCANCODE_J, 0x42}, {SDL_SCANCODE_K, 0x43}, {SDL_SCANCODE_L, 0x44},
		{SDL_SCANCODE_SEMICOLON, 0x45}, {SDL_SCANCODE_APOSTROPHE, 0x46},
		{SDL_SCANCODE_RETURN, 0x47}, {SDL_SCANCODE_KP_4, 0x48}, {SDL_SCANCODE_KP_5, 0x49},
		{SDL_SCANCODE_KP_6, 0x4a}, {SDL_SCANCODE_LSHIFT, 0x4b}, {SDL_SCANCODE_Z, 0x4c},
		{SDL_SCANCODE_X, 0x4d}, {SDL_SCANCODE_C, 0x4e}, {SDL_SCANCODE_V, 0x4f},
		{SDL_SCANCODE_B, 0x50}, {SDL_SCANCODE_N, 0x51}, {SDL_SCANCODE_M, 0x52},
		{SDL_SCANCODE_COMMA, 0x53}, {SDL_SCANCODE_PERIOD, 0x54}, {SDL_SCANCODE_SLASH, 0x55},
		{SDL_SCANCODE_RSHIFT, 0x56}, {SDL_SCANCODE_UP, 0x57}, {SDL_SCANCODE_KP_1, 0x58},
		{SDL_SCANCODE_KP_2, 0x59}, {SDL_SCANCODE_KP_3, 0x5a}, {SDL_SCANCODE_KP_ENTER, 0x5b},
		{SDL_SCANCODE_LCTRL, 0x5c}, {SDL_SCANCODE_LALT, 0x5d}, {SDL_SCANCODE_SPACE, 0x5e},
		{SDL_SCANCODE_RALT, 0x5f}, {SDL_SCANCODE_RCTRL, 0x60}, {SDL_SCANCODE_LEFT, 0x61},
		{SDL_SCANCODE_DOWN, 0x62}, {SDL_SCANCODE_RIGHT, 0x63}, {SDL_SCANCODE_KP_0, 0x64},
		{SDL_SCANCODE_KP_PERIOD, 0x65}, {SDL_SCANCODE_LGUI, 0x66}, {SDL_SCANCODE_RGUI, 0x67},
		{SDL_SCANCODE_APPLICATION, 0x68},
	};
	for (const auto& entry : kTable) {
		if (entry.sdl == code)
			return entry.be;
	}
	return 0;
}

// The byte a non-printing key produces, or 0 for keys that type text.
uint8
special_byte(SDL_Keycode sym)
{
	switch (sym) {
		case SDLK_ESCAPE: return kByteEscape;
		case SDLK_BACKSPACE: return kByteBackspace;
		case SDLK_TAB: return kByteTab;
		case SDLK_RETURN:
		case SDLK_KP_ENTER: return kByteEnter;
		case SDLK_INSERT: return kByteInsert;
		case SDLK_DELETE: return kByteDelete;
		case SDLK_HOME: return kByteHome;
		case SDLK_END: return kByteEnd;
		case SDLK_PAGEUP: return kBytePageUp;
		case SDLK_PAGEDOWN: return kBytePageDown;
		case SDLK_LEFT: return kByteLeftArrow;
		case SDLK_RIGHT: return kByteRightArrow;
		case SDLK_UP: return kByteUpArrow;
		case SDLK_DOWN: return kByteDownArrow;
		case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5: case SDLK_F6:
		case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10: case SDLK_F11: case SDLK_F12:
		case SDLK_PRINTSCREEN: case SDLK_SCROLLLOCK: case SDLK_PAUSE:
			return kByteFunctionKey;
	}
	return 0;
}

bool
is_modifier_key(SDL_Keycode sym)
{
	switch (sym) {
		case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
		case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
		case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_MODE:
			return true;
	}
	return false;
}

// Ctrl is the Command key, as Linux users expect of shortcuts (Ctrl+S saves). Alt is
// Option, so AltGr keeps typing characters; the Super keys give Control.
} // namespace

uint32
SdlKeyboard::Modifiers(uint16 mod)
{
	uint32 m = 0;
	if (mod & KMOD_LSHIFT) m |= kShiftKey | kLeftShiftKey;
	if (mod & KMOD_RSHIFT) m |= kShiftKey | kRightShiftKey;
	if (mod & KMOD_LCTRL) m |= kCommandKey | kLeftCommandKey;
	if (mod & KMOD_RCTRL) m |= kCommandKey | kRightCommandKey;
	if (mod & KMOD_LALT) m |= kOptionKey | kLeftOptionKey;
	if (mod & (KMOD_RALT | KMOD_MODE)) m |= kOptionKey | kRightOptionKey;
	if (mod & KMOD_LGUI) m |= kControlKey | kLeftControlKey;
	if (mod & KMOD_RGUI) m |= kControlKey | kRightControlKey;
	if (mod & KMOD_CAPS) m |= kCapsLock;
	if (mod & KMOD_NUM) m |= kNumLock;
	if (mod & KMOD_SCROLL) m |= kScrollLock;
	return m;
}

void
SdlKeyboard::Forget(int32 window)
{
	if (fPendingKey.window == window)
		fPendingKey.valid = false;
}

void
SdlKeyboard::KeyDown(int32 window, const SDL_KeyboardEvent& key,
	std::vector<ServerEvent>& events)
{
	fPendingKey.valid = false;
	fSuppressText = false;
	SDL_Keycode sym = key.keysym.sym;
	if (window < 0)
		return;
	if (is_modifier_key(sym)) {
		if (!key.repeat)
			_ModifiersChanged(window, key.keysym.mod, events);
		return;
	}
	SDL_Scancode scancode = key.keysym.scancode;
	int32 repeat = 0;
	if (scancode < SDL_NUM_SCANCODES) {
		if (key.repeat)
			repeat = ++fRepeat[scancode];
		else
			fRepeat[scancode] = 0;
	}
	uint32 modifiers = Modifiers(key.keysym.mod);
	uint8 byte = special_byte(sym);
	uint8 raw = byte;
	if (byte == 0 && sym > 0 && sym < 0x80)
		raw = (uint8)sym;

	ServerEvent e;
	e.type = kEventKeyDown;
	e.window = window;
	e.when = now_us();
	e.key = be_key_for(scancode);
	e.modifiers = modifiers;
	e.repeat = repeat;
	e.rawChar = raw;

	if (byte == 0 && (modifiers & (kCommandKey | kControlKey)) != 0 && raw != 0) {
		// Shortcuts: no text arrives (or it must be ignored); build the byte here.
		uint8 c = raw;
		if ((modifiers & kShiftKey) && c >= 'a' && c <= 'z')
			c = c - 'a' + 'A';
		if (!(modifiers & kCommandKey) && (modifiers & kControlKey)) {
			if (c >= 'a' && c <= 'z')
				c = c - 'a' + 1;
			else if (c >= 'A' && c <= 'Z')
				c = c - 'A' + 1;
		}
		byte = c;
		fSuppressText = true;
	}

	if (byte == 0) {
		// A printing key: wait for SDL's text event, which knows the layout.
		fPendingKey.valid = true;
		fPendingKey.window = window;
		fPendingKey.key = e.key;
		fPendingKey.scancode = scancode;
		fPendingKey.rawChar = raw;
		fPendingKey.modifiers = modifiers;
		fPendingKey.repeat = repeat;
		fPendingKey.when = e.when;
		return;
	}
	e.bytes.assign(1, (char)byte);
	if (scancode < SDL_NUM_SCANCODES)
		fKeyBytes[scancode] = e.bytes;
	events.push_back(e);
}

void
SdlKeyboard::Text(int32 window, const char* text, uint32 modifiers,
	std::vector<ServerEvent>& events)
{
	if (fSuppressText) {
		fSuppressText = false;
		return;
	}
	ServerEvent e;
	e.type = kEventKeyDown;
	e.bytes = text ? text : "";
	if (e.bytes.empty())
		return;
	if (fPendingKey.valid) {
		e.window = fPendingKey.window;
		e.key = fPendingKey.key;
		e.rawChar = fPendingKey.rawChar;
		e.modifiers = fPendingKey.modifiers;
		e.repeat = fPendingKey.repeat;
		e.when = fPendingKey.when;
		if (fPendingKey.scancode < SDL_NUM_SCANCODES)
			fKeyBytes[fPendingKey.scancode] = e.bytes;
		fPendingKey.valid = false;
	} else {
		// Text from an input method: no key of its own.
		e.window = window;
		e.when = now_us();
		e.rawChar = (uint8)e.bytes[0];
		e.modifiers = modifiers;
	}
	if (e.window < 0)
		return;
	events.push_back(e);
}

void
SdlKeyboard::KeyUp(int32 window, const SDL_KeyboardEvent& key,
	std::vector<ServerEvent>& events)
{
	SDL_Keycode sym = key.keysym.sym;
	if (window < 0)
		return;
	if (is_modifier_key(sym)) {
		_ModifiersChanged(window, key.keysym.mod, events);
		return;
	}
	SDL_Scancode scancode = key.keysym.scancode;
	if (fPendingKey.valid && fPendingKey.scancode == scancode)
		fPendingKey.valid = false;
	ServerEvent e;
	e.type = kEventKeyUp;
	e.window = window;
	e.when = now_us();
	e.key = be_key_for(scancode);
	e.modifiers = Modifiers(key.keysym.mod);
	uint8 byte = special_byte(sym);
	e.rawChar = byte != 0 ? byte : (sym > 0 && sym < 0x80 ? (uint8)sym : 0);
	if (scancode < SDL_NUM_SCANCODES && !fKeyBytes[scancode].empty())
		e.bytes = fKeyBytes[scancode];
	else if (e.rawChar != 0)
		e.bytes.assign(1, (char)e.rawChar);
	else
		return;
	if (scancode < SDL_NUM_SCANCODES)
		fRepeat[scancode] = 0;
	events.push_back(e);
}

void
SdlKeyboard::_ModifiersChanged(int32 window, uint16 mod, std::vector<ServerEvent>& events)
{
	ServerEvent e;
	e.type = kEventModifiersChanged;
	e.window = window;
	e.when = now_us();
	e.modifiers = Modifiers(mod);
	events.push_back(e);
}

} // namespace BPrivate
