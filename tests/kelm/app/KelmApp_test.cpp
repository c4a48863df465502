#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <OS.h>
#include <StringView.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/KelmApp.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"
#include "kelm/TextFit.h"

namespace {

class KelmAppTest : public TempHome
{
protected:
	void SetUp() override
	{
		TempHome::SetUp();
		setenv("KELM_BACKEND", "headless", 1);
	}

	// One run of the program in a child process: switches, application object, message loop
	// while driver runs on a thread of its own, destructor. driver returns false to fail the run.
	int Run(std::vector<std::string> args, const std::function<bool(KelmApp*)>& driver)
	{
		return InChild([&] {
			std::vector<char*> argv{(char*)"Kelm"};
			for (std::string& arg : args)
				argv.push_back(arg.data());
			ReadSwitches((int)argv.size(), argv.data());
			SPLASH = false;

			AApplication = new KelmApp();
			bool ok = true;
			std::thread thread([&] { ok = driver(AApplication); });
			AApplication->Run();
			thread.join();
			delete AApplication;
			return ok ? 0 : 1;
		});
	}

	static bool WaitFor(const std::function<bool()>& condition)
	{
		for (int i = 0; i < 3000; i++) {
			if (condition())
				return true;
			snooze(10000);
		}
		return false;
	}

	static int32 Windows(KelmApp* app)
	{
		if (!app->Lock())
			return -1;
		int32 count = app->CountWindows();
		app->Unlock();
		return count;
	}

	// Titles of the application's windows, in its window list's order.
	static std::vector<std::string> Titles(KelmApp* app)
	{
		std::vector<std::string> titles;
		if (!app->Lock())
			return titles;
		for (int32 i = 0; BWindow* window = app->WindowAt(i); i++)
			titles.push_back(window->Title());
		app->Unlock();
		return titles;
	}

	// Writes the titles so that the parent can compare them.
	void Note(const std::vector<std::string>& titles)
	{
		std::string text;
		for (const std::string& title : titles)
			text += title + "\n";
		Write(Home() + "/titles", text);
	}
};

TEST_F(KelmAppTest, DebugRunStartsTheLogWithTheSwitchAndTheConstructor)
{
	Write(LogPath(), "an earlier run\n");
	int status = Run({"-debug"}, [](KelmApp* app) {
		bool ok = WaitFor([&] { return Windows(app) == 1; });
		app->PostMessage(B_QUIT_REQUESTED);
		return ok;
	});
	ASSERT_EQ(status, 0);

	std::vector<std::string> lines = Lines(Read(LogPath()));
	ASSERT_GE(lines.size(), 3u);
	EXPECT_EQ(lines[0], "an earlier run");
	EXPECT_EQ(lines[1], "Command line parameters: -debug");
	EXPECT_EQ(lines[2], "KelmApp constructor");
	EXPECT_EQ(lines.back(), "KelmApp SavePref");
}

TEST_F(KelmAppTest, TwoDebugRunsAppendInOrder)
{
	for (int run = 0; run < 2; run++) {
		ASSERT_EQ(Run({"-debug"},
		              [](KelmApp* app) {
			              bool ok = WaitFor([&] { return Windows(app) == 1; });
			              app->PostMessage(B_QUIT_REQUESTED);
			              return ok;
		              }),
		          0);
	}
	std::string log = Read(LogPath());
	std::vector<std::string> lines = Lines(log);
	ASSERT_FALSE(lines.empty());
	// The second run's lines start where the first run's end, and repeat them.
	size_t second = 0;
	for (size_t i = 1; i < lines.size(); i++) {
		if (lines[i] == "Command line parameters: -debug") {
			second = i;
			break;
		}
	}
	ASSERT_GT(second, 0u) << log;
	EXPECT_EQ(lines[0], "Command line parameters: -debug");
	EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + second),
	          std::vector<std::string>(lines.begin() + second, lines.end()));
}

TEST_F(KelmAppTest, WithoutDebugNoLogButThePreferencesFile)
{
	ASSERT_EQ(Run({"-nosplash"},
	              [](KelmApp* app) {
		              bool ok = WaitFor([&] { return Windows(app) == 1; });
		              app->PostMessage(B_QUIT_REQUESTED);
		              return ok;
	              }),
	          0);
	EXPECT_FALSE(Exists(LogPath()));
	EXPECT_TRUE(Exists(PrefsPath()));
}

TEST_F(KelmAppTest, DamagedPreferencesStillStart)
{
	mkdir((Home() + "/config").c_str(), 0700);
	Write(PrefsPath(), "this is not a flattened message");
	testing::internal::CaptureStdout();
	int status = Run({}, [](KelmApp* app) {
		bool ok = WaitFor([&] { return Windows(app) == 1; });
		app->PostMessage(B_QUIT_REQUESTED);
		return ok;
	});
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(status, 0);
	EXPECT_NE(out.find("Unflatten not OK\n"), std::string::npos);
}

// Numbers come from the counter of close notices: open three, two notices, one more window is
// number 2; the notice that brings the counter to 0 ends the run.
TEST_F(KelmAppTest, WindowCounterAndQuitRule)
{
	int status = Run({}, [this](KelmApp* app) {
		std::vector<std::string> titles;
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		for (int32 expected = 2; expected <= 3; expected++) {
			app->PostMessage(FILE_NEW);
			if (!WaitFor([&] { return Windows(app) == expected; }))
				return false;
		}
		app->PostMessage(WINDOW_CLOSED);
		app->PostMessage(WINDOW_CLOSED);
		app->PostMessage(FILE_NEW);
		if (!WaitFor([&] { return Windows(app) == 4; }))
			return false;
		Note(Titles(app));

		// Counter at 2: one notice leaves the program running, the next one ends it.
		app->PostMessage(WINDOW_CLOSED);
		snooze(200000);
		if (Windows(app) != 4)
			return false;
		app->PostMessage(WINDOW_CLOSED);
		return true;
	});
	ASSERT_EQ(status, 0);
	EXPECT_EQ(Read(Home() + "/titles"), "Untitled - 1\nUntitled - 2\nUntitled - 3\nUntitled - 2\n");
}

// A window closed without its notice leaves the counter up: the program goes on running.
TEST_F(KelmAppTest, CounterFollowsNoticesNotWindows)
{
	int status = Run({}, [](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		if (!app->Lock())
			return false;
		BWindow* window = app->WindowAt(0);
		app->Unlock();
		window->PostMessage(FILE_CLOSE);
		if (!WaitFor([&] { return Windows(app) == 0; }))
			return false;
		snooze(200000);
		// Still running: it takes a notice to end it.
		if (!app->Lock())
			return false;
		app->Unlock();
		app->PostMessage(WINDOW_CLOSED);
		return true;
	});
	EXPECT_EQ(status, 0);
}

TEST_F(KelmAppTest, RefsOpenLastFirstAndSkipUnreadableEntries)
{
	std::string a = Home() + "/first.cpp", b = Home() + "/second.cpp";
	Write(a, "int a;\n");
	Write(b, "int b;\n");
	int status = Run({}, [&](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;

		// Fields that are no file list open nothing.
		BMessage noRefs(B_REFS_RECEIVED);
		app->PostMessage(&noRefs);
		BMessage wrongType(B_REFS_RECEIVED);
		wrongType.AddString("refs", a.c_str());
		app->PostMessage(&wrongType);

		BMessage refs(B_REFS_RECEIVED);
		entry_ref ra, rb;
		get_ref_for_path(a.c_str(), &ra);
		get_ref_for_path(b.c_str(), &rb);
		refs.AddRef("refs", &ra);
		refs.AddData("refs", B_REF_TYPE, "\x01\x02", 2);
		refs.AddRef("refs", &rb);
		app->PostMessage(&refs);
		if (!WaitFor([&] { return Windows(app) == 3; }))
			return false;
		snooze(100000);
		Note(Titles(app));
		app->PostMessage(B_QUIT_REQUESTED);
		return true;
	});
	ASSERT_EQ(status, 0);
	EXPECT_EQ(Read(Home() + "/titles"), "Untitled - 1\nsecond.cpp\nfirst.cpp\n");
}

// Applied settings replace the record in memory; the preferences file gets them at the end.
TEST_F(KelmAppTest, AppliedSettingsReachTheFileAtTheEnd)
{
	BMessage applied(SETTINGS_CHANGED);
	applied.AddInt32("LineLength", 90);
	applied.AddString("FontFamily", "DejaVu Sans Mono");
	applied.AddInt32("FontSize", 13);
	applied.AddBool("HiddenToolbar", true);
	std::string flat(applied.FlattenedSize(), '\0');
	applied.Flatten(flat.data(), flat.size());

	int status = Run({}, [&](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		app->PostMessage(&applied);
		snooze(200000);
		bool unchanged = !Exists(PrefsPath());
		app->PostMessage(B_QUIT_REQUESTED);
		return unchanged;
	});
	EXPECT_EQ(status, 0);
	EXPECT_EQ(Read(PrefsPath()), flat);
}

// A window's View > Syntax Highlighting choice goes into the record as one more field, and
// a record applied from the settings window afterwards, which never carries it, keeps it.
TEST_F(KelmAppTest, SyntaxHighlightingChoiceOutlivesAppliedSettings)
{
	BMessage applied(SETTINGS_CHANGED);
	applied.AddInt32("LineLength", 90);
	applied.AddString("FontFamily", "DejaVu Sans Mono");
	applied.AddInt32("FontSize", 13);
	applied.AddBool("HiddenToolbar", false);
	BMessage expected(applied);
	expected.AddBool("SyntaxHighlighting", false);
	std::string flat(expected.FlattenedSize(), '\0');
	expected.Flatten(flat.data(), flat.size());

	int status = Run({}, [&](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		BMessage chosen(SYNTAX_HIGHLIGHTING_CHOSEN);
		chosen.AddBool("SyntaxHighlighting", true);
		app->PostMessage(&chosen);
		chosen.ReplaceBool("SyntaxHighlighting", false);
		app->PostMessage(&chosen);
		app->PostMessage(&applied);
		snooze(200000);
		app->PostMessage(B_QUIT_REQUESTED);
		return true;
	});
	EXPECT_EQ(status, 0);
	EXPECT_EQ(Read(PrefsPath()), flat);
}

// Help > About!: a new About box each time, filled with the program's name and version; a
// picture of it is left in the build folder for people to look at.
TEST_F(KelmAppTest, AboutBoxOnEveryRequest)
{
	std::string picture = std::string(KELM_BUILD_DIR) + "/kelm_about.png";
	int status = Run({}, [&](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		app->PostMessage(B_ABOUT_REQUESTED);
		app->PostMessage(B_ABOUT_REQUESTED);
		if (!WaitFor([&] { return Windows(app) == 3; }))
			return false;
		std::vector<std::string> titles = Titles(app);
		if (!app->Lock())
			return false;
		BWindow* about = app->WindowAt(2);
		app->Unlock();
		bool ok = titles == std::vector<std::string>{"Untitled - 1", "About", "About"};
		if (about->Lock()) {
			BStringView* name = dynamic_cast<BStringView*>(about->FindView("applicationNameSV"));
			BStringView* version = dynamic_cast<BStringView*>(about->FindView("versionNumberSV"));
			ok = ok && name != NULL && strcmp(name->Text(), "Kelm Development Studio") == 0 &&
			     version != NULL && strcmp(version->Text(), "V.0.0.2 Pre RC2") == 0;
			for (const std::string& cut : cut_texts(about)) {
				fprintf(stderr, "cut: %s\n", cut.c_str());
				ok = false;
			}
			about->Unlock();
		}
		ok = ok && BPrivate::wait_for_idle(about) &&
		     BPrivate::save_window_png(about, picture.c_str()) == B_OK;
		app->PostMessage(B_QUIT_REQUESTED);
		return ok;
	});
	EXPECT_EQ(status, 0);
}

// A window that notes the settings records it receives.
class SettingsWindow : public BWindow
{
public:
	SettingsWindow(const char* title) : BWindow(BRect(0, 0, 99, 99), title, B_TITLED_WINDOW, 0) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == SETTINGS_CHANGED) {
			int32 value = -1;
			message->FindInt32("LineLength", &value);
			received.push_back(value);
			return;
		}
		BWindow::MessageReceived(message);
	}

	std::vector<int32> received;
};

// An applied record goes to every window of the application, each locked in turn.
TEST_F(KelmAppTest, AppliedSettingsReachEveryWindow)
{
	int status = Run({}, [](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		SettingsWindow* first = new SettingsWindow("first");
		SettingsWindow* second = new SettingsWindow("second");
		first->Show();
		second->Show();
		if (!WaitFor([&] { return Windows(app) == 3; }))
			return false;

		BMessage applied(SETTINGS_CHANGED);
		applied.AddInt32("LineLength", 77);
		app->PostMessage(&applied);
		auto got = [](SettingsWindow* window) {
			if (!window->Lock())
				return false;
			bool done = window->received == std::vector<int32>{77};
			window->Unlock();
			return done;
		};
		bool ok = WaitFor([&] { return got(first) && got(second); });
		app->PostMessage(B_QUIT_REQUESTED);
		return ok;
	});
	EXPECT_EQ(status, 0);
}

// File > Open: the panel is made on first use, then the same one is shown every time.
TEST_F(KelmAppTest, OpenPanelIsMadeOnceAndShownEachTime)
{
	int status = Run({}, [](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		app->PostMessage(FILE_OPEN);
		if (!WaitFor([&] { return Windows(app) == 2; }))
			return false;
		if (!app->Lock())
			return false;
		BWindow* panel = app->WindowAt(0)->Title() == std::string("Untitled - 1")
		                     ? app->WindowAt(1)
		                     : app->WindowAt(0);
		app->Unlock();
		auto shown = [&] {
			if (!panel->Lock())
				return false;
			bool visible = !panel->IsHidden();
			panel->Unlock();
			return visible;
		};
		if (!WaitFor(shown))
			return false;
		// The user closes the panel with its close box: it hides, and is not gone.
		panel->PostMessage(B_QUIT_REQUESTED);
		auto hidden = [&] {
			if (!panel->Lock())
				return false;
			bool gone = panel->IsHidden();
			panel->Unlock();
			return gone;
		};
		if (!WaitFor(hidden))
			return false;

		app->PostMessage(FILE_OPEN);
		bool ok = WaitFor(shown) && Windows(app) == 2;
		app->PostMessage(B_QUIT_REQUESTED);
		return ok;
	});
	EXPECT_EQ(status, 0);
}

// A click in Build Output: the document's window comes forward with the caret at the place, or
// a window is opened for a document that none shows (a header, say).
TEST_F(KelmAppTest, OpenAtLineUsesTheDocumentsWindowOrOpensOne)
{
	std::string shown = Home() + "/shown.cpp", header = Home() + "/util.h";
	Write(shown, "int a;\nint b;\n\tint c;\n");
	Write(header, "one\ntwo\nthree\n");
	int status = Run({}, [&](KelmApp* app) {
		if (!WaitFor([&] { return Windows(app) == 1; }))
			return false;
		entry_ref shownRef, headerRef;
		get_ref_for_path(shown.c_str(), &shownRef);
		get_ref_for_path(header.c_str(), &headerRef);
		BMessage refs(B_REFS_RECEIVED);
		refs.AddRef("refs", &shownRef);
		app->PostMessage(&refs);
		if (!WaitFor([&] { return Windows(app) == 2; }))
			return false;

		// The caret of the window titled `title`, once it is at `offset`.
		auto caretAt = [&](const char* title, int32 offset) {
			return WaitFor([&] {
				bool at = false;
				if (!app->Lock())
					return false;
				for (int32 i = 0; BWindow* window = app->WindowAt(i); i++) {
					KelmWindow* editor = dynamic_cast<KelmWindow*>(window);
					if (editor == NULL || strcmp(editor->Title(), title) != 0 || !editor->Lock())
						continue;
					int32 from = -1, to = -1;
					editor->TextViewOf()->GetSelection(&from, &to);
					at = from == offset && to == offset;
					editor->Unlock();
				}
				app->Unlock();
				return at;
			});
		};
		BMessage place(BUILD_OPEN_AT_LINE);
		place.AddRef("refs", &shownRef);
		place.AddInt32("line", 3);
		place.AddInt32("column", 10);
		app->PostMessage(&place);
		// Line 3 starts at 14; column 10 is just after its tab and one letter.
		bool forward = caretAt("shown.cpp", 16);
		snooze(100000);
		bool sameWindows = Windows(app) == 2;

		BMessage other(BUILD_OPEN_AT_LINE);
		other.AddRef("refs", &headerRef);
		other.AddInt32("line", 2);
		other.AddInt32("column", 0);
		app->PostMessage(&other);
		bool opened = WaitFor([&] { return Windows(app) == 3; }) && caretAt("util.h", 4);
		Note(Titles(app));
		app->PostMessage(B_QUIT_REQUESTED);
		return forward && sameWindows && opened;
	});
	EXPECT_EQ(status, 0);
	EXPECT_EQ(Read(Home() + "/titles"), "Untitled - 1\nshown.cpp\nutil.h\n");
}

} // namespace
