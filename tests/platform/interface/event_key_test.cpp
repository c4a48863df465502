// Keys on the headless backend: they reach the focus view with the Be fields; Tab moves the
// focus; shortcuts go to their targets.
#include "HeadlessWindow.h"

#include <AppDefs.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/SecondUser.h"

using namespace BPrivate;

namespace {

class KeyTest : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		window = NewWindow(299, 199);
		first = new RecordingView(BRect(10, 10, 99, 99), "first", B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		second = new RecordingView(BRect(110, 10, 199, 99), "second", B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		window->AddChild(first);
		window->AddChild(second);
		window->Lock();
		second->MakeFocus(true);
		window->Unlock();
		window->Show();
		Idle(window);
	}

	BWindow* window;
	RecordingView* first;
	RecordingView* second;
};

struct KeyCase {
	const char* name;
	const char* bytes;
	int32 key;
	uint32 modifiers;
	int32 repeat;
};

} // namespace

TEST_F(KeyTest, KeysReachTheFocusViewWithTheirFields)
{
	const KeyCase cases[] = {
		{"letter", "a", 0x3c, 0, 0},
		{"shifted letter", "A", 0x3c, B_SHIFT_KEY, 0},
		{"two-byte character", "\xC3\xA9", 0, 0, 0},
		{"enter", "\n", 0x47, 0, 0},
		{"left arrow", "\x1c", 0x61, 0, 0},
		{"repeated key", "x", 0x4d, 0, 3},
	};
	for (const KeyCase& c : cases) {
		SCOPED_TRACE(c.name);
		second->Clear();
		inject_key_down(window, c.bytes, c.key, c.modifiers, c.repeat);
		inject_key_up(window, c.bytes, c.key, c.modifiers);
		Idle(window);

		std::vector<ViewEvent> downs = second->Events("KeyDown");
		ASSERT_EQ(downs.size(), 1u);
		EXPECT_EQ(downs[0].bytes, c.bytes);
		const BMessage& message = downs[0].message;
		EXPECT_EQ(message.what, (uint32)B_KEY_DOWN);
		const char* bytes = NULL;
		int32 key = -1, modifiers = -1, rawChar = -1, repeat = 0;
		int8 byte = 0;
		EXPECT_EQ(message.FindString("bytes", &bytes), B_OK);
		EXPECT_STREQ(bytes, c.bytes);
		EXPECT_EQ(message.FindInt8("byte", &byte), B_OK);
		EXPECT_EQ(byte, (int8)c.bytes[0]);
		EXPECT_EQ(message.FindInt32("key", &key), B_OK);
		EXPECT_EQ(key, c.key);
		EXPECT_EQ(message.FindInt32("modifiers", &modifiers), B_OK);
		EXPECT_EQ((uint32)modifiers, c.modifiers);
		EXPECT_EQ(message.FindInt32("raw_char", &rawChar), B_OK);
		message.FindInt32("be:key_repeat", &repeat);
		EXPECT_EQ(repeat, c.repeat);
		EXPECT_EQ(second->Events("KeyUp").size(), 1u);
	}
	EXPECT_TRUE(first->Events("KeyDown").empty());
}

TEST_F(KeyTest, TabMovesTheFocusToTheNextNavigableView)
{
	inject_key_down(window, "\t", 0x26);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), first); // wraps around
	window->Unlock();

	inject_key_down(window, "\t", 0x26, B_SHIFT_KEY);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->CurrentFocus(), second);
	window->Unlock();
}

TEST_F(KeyTest, ShortcutGoesToItsTargetInsteadOfTheFocusView)
{
	ASSERT_TRUE(window->Lock());
	window->AddShortcut('s', B_COMMAND_KEY, new BMessage('save'), first);
	window->Unlock();
	inject_key_down(window, "s", 0x3d, B_COMMAND_KEY);
	Idle(window);
	std::vector<ViewEvent> received = first->Events("MessageReceived");
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].message.what, (uint32)'save');
	EXPECT_TRUE(second->Events("KeyDown").empty());

	// Without the Command key it is typing.
	inject_key_down(window, "s", 0x3d);
	Idle(window);
	EXPECT_EQ(second->Events("KeyDown").size(), 1u);
	EXPECT_EQ(first->Events("MessageReceived").size(), 1u);
}

TEST_F(KeyTest, TypedTextArrivesAsKeyDownsInOrder)
{
	inject_text(window, "h\xC3\xA9!");
	Idle(window);
	std::vector<ViewEvent> downs = second->Events("KeyDown");
	ASSERT_EQ(downs.size(), 3u);
	EXPECT_EQ(downs[0].bytes, "h");
	EXPECT_EQ(downs[1].bytes, "\xC3\xA9");
	EXPECT_EQ(downs[2].bytes, "!");
}

TEST_F(KeyTest, WithoutAFocusViewKeysGoNowhere)
{
	ASSERT_TRUE(window->Lock());
	second->MakeFocus(false);
	EXPECT_EQ(window->CurrentFocus(), (BView*)NULL);
	window->Unlock();
	inject_key_down(window, "a", 0x3c);
	Idle(window);
	EXPECT_TRUE(first->Events("KeyDown").empty());
	EXPECT_TRUE(second->Events("KeyDown").empty());
}

TEST_F(KeyTest, ModifierKeysAloneAreReportedToTheFocusView)
{
	inject_modifiers_changed(window, B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
	Idle(window);
	EXPECT_EQ(modifiers(), (uint32)(B_SHIFT_KEY | B_LEFT_SHIFT_KEY));
	inject_modifiers_changed(window, 0);
	Idle(window);
	EXPECT_EQ(modifiers(), 0u);

	std::vector<ViewEvent> received = second->Events("MessageReceived");
	ASSERT_EQ(received.size(), 2u);
	EXPECT_EQ(received[0].message.what, (uint32)B_MODIFIERS_CHANGED);
	int32 now = -1, before = -1;
	EXPECT_EQ(received[1].message.FindInt32("modifiers", &now), B_OK);
	EXPECT_EQ(received[1].message.FindInt32("be:old_modifiers", &before), B_OK);
	EXPECT_EQ(now, 0);
	EXPECT_EQ(before, B_SHIFT_KEY | B_LEFT_SHIFT_KEY);

	// Keys carry them too.
	inject_key_down(window, "A", 0x3c, B_SHIFT_KEY);
	Idle(window);
	EXPECT_EQ(modifiers(), (uint32)B_SHIFT_KEY);
}

// Print Screen writes to the user's pictures folder, always to a file it makes itself: a link
// or a file that someone else put at a name it would use is left alone. Here the pictures
// folder is a shared sticky one, as /tmp is, and a second user plants at the next names.
TEST_F(KeyTest, PrintScreenNeverWritesThroughWhatOthersPlanted)
{
	SecondUser other;
	if (!other.Available())
		GTEST_SKIP() << other.WhyNot();
	char home[] = "/tmp/kelm-shot-XXXXXX";
	ASSERT_NE(mkdtemp(home), nullptr);
	ASSERT_EQ(chmod(home, 0755), 0);
	std::string config = std::string(home) + "/config";
	std::string pictures = std::string(home) + "/shared pictures";
	ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
	ASSERT_EQ(mkdir(pictures.c_str(), 01777), 0);
	ASSERT_EQ(chmod(pictures.c_str(), 01777), 0);
	FILE* dirs = fopen((config + "/user-dirs.dirs").c_str(), "w");
	fprintf(dirs, "# written by the test\nXDG_PICTURES_DIR=\"$HOME/shared pictures\"\n");
	fclose(dirs);
	std::string victim = std::string(home) + "/victim";
	FILE* file = fopen(victim.c_str(), "w");
	fputs("precious", file);
	fclose(file);

	const char* oldHome = getenv("HOME");
	std::string savedHome = oldHome != NULL ? oldHome : "";
	setenv("HOME", home, 1);
	setenv("XDG_CONFIG_HOME", config.c_str(), 1);
	EXPECT_EQ(pictures_folder(), pictures);

	// Every name the next saves could take, until well past this process's earlier ones.
	std::vector<std::string> planted;
	for (int n = 1; n <= 40; n++)
		planted.push_back(pictures + "/test-" + std::to_string(getpid()) + "-" +
			std::to_string(n) + ".png");
	ASSERT_EQ(other.As([&] {
		for (size_t i = 0; i < planted.size(); i++) {
			if (i % 2 == 0 ? symlink(victim.c_str(), planted[i].c_str()) != 0
						   : close(open(planted[i].c_str(), O_CREAT | O_WRONLY, 0666)) != 0)
				return 1;
		}
		return 0;
	}), 0);

	testing::internal::CaptureStderr();
	inject_key_down(window, "", B_PRINT_KEY);
	inject_key_up(window, "", B_PRINT_KEY);
	Idle(window);
	std::string err = testing::internal::GetCapturedStderr();
	setenv("HOME", savedHome.c_str(), 1);
	unsetenv("XDG_CONFIG_HOME");

	const std::string said = "window saved as ";
	size_t at = err.find(said);
	ASSERT_NE(at, std::string::npos) << err;
	std::string saved = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
	EXPECT_EQ(saved.compare(0, pictures.size(), pictures), 0) << saved;
	struct stat st;
	ASSERT_EQ(lstat(saved.c_str(), &st), 0);
	EXPECT_TRUE(S_ISREG(st.st_mode));
	EXPECT_EQ(st.st_uid, geteuid()) << "written into a file someone else planted";
	EXPECT_EQ(st.st_mode & 0077 & ~0055, 0u);
	char magic[4] = {};
	FILE* png = fopen(saved.c_str(), "r");
	ASSERT_NE(png, nullptr);
	EXPECT_EQ(fread(magic, 1, 4, png), 4u);
	fclose(png);
	EXPECT_EQ(std::string(magic, 4), "\x89PNG");

	file = fopen(victim.c_str(), "r");
	char content[16] = {};
	fread(content, 1, sizeof(content) - 1, file);
	fclose(file);
	EXPECT_STREQ(content, "precious") << "written through a planted link";
	for (size_t i = 1; i < planted.size(); i += 2) {
		ASSERT_EQ(stat(planted[i].c_str(), &st), 0);
		EXPECT_EQ(st.st_size, 0) << planted[i];
	}
	std::string cleanup = std::string("rm -rf '") + home + "'";
	EXPECT_EQ(system(cleanup.c_str()), 0);
}
