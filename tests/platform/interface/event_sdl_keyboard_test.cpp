// SDL key events become Be key events: raw key codes, modifier masks, the bytes typed (from
// SDL's text events), shortcuts, repeats and key-ups. No display is needed: the events are
// built here as SDL would deliver them.
#include <InterfaceDefs.h>

#include "server/SdlKeyboard.h"

#include <gtest/gtest.h>

using namespace BPrivate;

namespace {

const int32 kWindow = 7;

SDL_KeyboardEvent
key(SDL_Scancode scancode, SDL_Keycode sym, uint16 mod = KMOD_NONE, bool repeat = false)
{
	SDL_KeyboardEvent event = {};
	event.type = SDL_KEYDOWN;
	event.keysym.scancode = scancode;
	event.keysym.sym = sym;
	event.keysym.mod = mod;
	event.repeat = repeat ? 1 : 0;
	return event;
}

struct KeyCase {
	const char* name;
	SDL_Scancode scancode;
	SDL_Keycode sym;
	uint16 mod;
	const char* text; // SDL's text event after the key, or NULL
	const char* bytes;
	int32 beKey;
	uint32 modifiers;
};

} // namespace

TEST(SdlKeyboardTest, KeysTranslateToBeKeyDowns)
{
	const KeyCase cases[] = {
		{"letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", "a", 0x3c, 0},
		{"shifted letter", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", "A", 0x3c,
			B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
		{"layout character", SDL_SCANCODE_2, SDLK_2, KMOD_RALT, "\xC3\xA9", "\xC3\xA9", 0x13,
			B_OPTION_KEY | B_RIGHT_OPTION_KEY},
		{"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, NULL, "\n", 0x47, 0},
		{"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, NULL, "\x08", 0x1e, 0},
		{"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, NULL, "\x1b", 0x01, 0},
		{"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, NULL, "\x1c", 0x61, 0},
		{"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, NULL, "\x0c", 0x36, 0},
		{"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, NULL, "\x7f", 0x34, 0},
		{"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, NULL, "\x10", B_F5_KEY, 0},
		// Ctrl is Command: a shortcut, and the text SDL also sends is not typed.
		{"command letter", SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, "s", "s", 0x3d,
			B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
		{"command shift letter", SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL | KMOD_LSHIFT, "S", "S",
			0x3d, B_COMMAND_KEY | B_LEFT_COMMAND_KEY | B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
		{"control letter", SDL_SCANCODE_C, SDLK_c, KMOD_LGUI, NULL, "\x03", 0x4e,
			B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
	};
	for (const KeyCase& c : cases) {
		SCOPED_TRACE(c.name);
		SdlKeyboard keyboard;
		std::vector<ServerEvent> events;
		keyboard.KeyDown(kWindow, key(c.scancode, c.sym, c.mod), events);
		if (c.text)
			keyboard.Text(kWindow, c.text, SdlKeyboard::Modifiers(c.mod), events);
		ASSERT_EQ(events.size(), 1u);
		const ServerEvent& e = events[0];
		EXPECT_EQ(e.type, kEventKeyDown);
		EXPECT_EQ(e.window, kWindow);
		EXPECT_EQ(e.bytes, c.bytes);
		EXPECT_EQ(e.key, c.beKey);
		EXPECT_EQ(e.modifiers, c.modifiers);
		EXPECT_EQ(e.repeat, 0);

		// The key going up carries what it typed.
		events.clear();
		SDL_KeyboardEvent up = key(c.scancode, c.sym, c.mod);
		up.type = SDL_KEYUP;
		keyboard.KeyUp(kWindow, up, events);
		ASSERT_EQ(events.size(), 1u);
		EXPECT_EQ(events[0].type, kEventKeyUp);
		EXPECT_EQ(events[0].bytes, c.bytes);
		EXPECT_EQ(events[0].key, c.beKey);
	}
}

TEST(SdlKeyboardTest, HeldKeyCountsItsRepeats)
{
	SdlKeyboard keyboard;
	std::vector<ServerEvent> events;
	keyboard.KeyDown(kWindow, key(SDL_SCANCODE_X, SDLK_x), events);
	keyboard.Text(kWindow, "x", 0, events);
	for (int i = 0; i < 3; i++) {
		keyboard.KeyDown(kWindow, key(SDL_SCANCODE_X, SDLK_x, KMOD_NONE, true), events);
		keyboard.Text(kWindow, "x", 0, events);
	}
	ASSERT_EQ(events.size(), 4u);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(events[i].repeat, i);
		EXPECT_EQ(events[i].bytes, "x");
	}
	// Released and pressed again, it starts over.
	SDL_KeyboardEvent up = key(SDL_SCANCODE_X, SDLK_x);
	up.type = SDL_KEYUP;
	keyboard.KeyUp(kWindow, up, events);
	events.clear();
	keyboard.KeyDown(kWindow, key(SDL_SCANCODE_X, SDLK_x), events);
	keyboard.Text(kWindow, "x", 0, events);
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(events[0].repeat, 0);
}

TEST(SdlKeyboardTest, DeadKeysAndInputMethodText)
{
	SdlKeyboard keyboard;
	std::vector<ServerEvent> events;
	// A dead key types nothing by itself.
	keyboard.KeyDown(kWindow, key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), events);
	SDL_KeyboardEvent up = key(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE);
	up.type = SDL_KEYUP;
	keyboard.KeyUp(kWindow, up, events);
	for (const ServerEvent& e : events)
		EXPECT_NE(e.type, kEventKeyDown);

	// Text with no key of its own (an input method) still arrives as a key down.
	events.clear();
	keyboard.Text(kWindow, "\xE6\x97\xA5", B_SHIFT_KEY, events);
	ASSERT_EQ(events.size(), 1u);
	EXPECT_EQ(events[0].type, kEventKeyDown);
	EXPECT_EQ(events[0].bytes, "\xE6\x97\xA5");
	EXPECT_EQ(events[0].key, 0);
	EXPECT_EQ(events[0].modifiers, (uint32)B_SHIFT_KEY);

	// Events of windows we do not know are dropped.
	events.clear();
	keyboard.KeyDown(-1, key(SDL_SCANCODE_RETURN, SDLK_RETURN), events);
	EXPECT_TRUE(events.empty());
}

TEST(SdlKeyboardTest, ModifierKeysAloneReportTheNewState)
{
	SdlKeyboard keyboard;
	std::vector<ServerEvent> events;
	keyboard.KeyDown(kWindow, key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), events);
	keyboard.KeyDown(kWindow, key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true), events);
	SDL_KeyboardEvent up = key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
	up.type = SDL_KEYUP;
	keyboard.KeyUp(kWindow, up, events);
	ASSERT_EQ(events.size(), 2u) << "the repeat of a held modifier says nothing new";
	EXPECT_EQ(events[0].type, kEventModifiersChanged);
	EXPECT_EQ(events[0].modifiers, (uint32)(B_COMMAND_KEY | B_LEFT_COMMAND_KEY));
	EXPECT_EQ(events[1].modifiers, 0u);
	EXPECT_EQ(SdlKeyboard::Modifiers(KMOD_CAPS | KMOD_NUM), (uint32)(B_CAPS_LOCK | B_NUM_LOCK));
}
