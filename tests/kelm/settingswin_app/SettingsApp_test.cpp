// The settings window with the real application object, one run of the program per test in a
// child process (in a folder of its own: no other application may run in the test process).
// Project > Settings opens a window, Apply and Default reach every editor window at once, and
// the applied record is what the preferences file holds at the end.
#include <thread>

#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/KelmApp.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"
#include "settings/KelmFontSize.h"
#include "settings/KelmSetting.h"

using namespace BPrivate;

namespace {

class SettingsAppTest : public TempHome
{
protected:
	void SetUp() override
	{
		TempHome::SetUp();
		setenv("KELM_BACKEND", "headless", 1);
	}

	int Run(const std::function<bool(KelmApp*)>& driver)
	{
		return InChild([&] {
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

	template <class W> static std::vector<W*> Windows(KelmApp* app)
	{
		std::vector<W*> found;
		if (!app->Lock())
			return found;
		for (int32 i = 0; BWindow* window = app->WindowAt(i); i++) {
			if (W* w = dynamic_cast<W*>(window))
				found.push_back(w);
		}
		app->Unlock();
		return found;
	}

	// The text view's font size, or -1.
	static float TextSize(KelmWindow* window)
	{
		if (!window->Lock())
			return -1;
		BFont font;
		window->TextViewOf()->GetFontAndColor(0, &font);
		window->Unlock();
		return font.Size();
	}

	static void Click(BWindow* window, BView* view)
	{
		window->Lock();
		BRect frame = view->ConvertToScreen(view->Bounds());
		BPoint center = window->ConvertFromScreen(
		    BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
		window->Unlock();
		inject_mouse_moved(window, center);
		inject_mouse_down(window, center);
		inject_mouse_up(window, center);
		wait_for_idle(window);
	}
};

#define CHECK(condition)                                                                           \
	do {                                                                                           \
		if (!(condition)) {                                                                        \
			fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                        \
			app->PostMessage(B_QUIT_REQUESTED);                                                    \
			return false;                                                                          \
		}                                                                                          \
	} while (0)

TEST_F(SettingsAppTest, ApplyAndDefaultReachEveryEditorWindow)
{
	int status = Run([](KelmApp* app) {
		CHECK(WaitFor([&] { return Windows<KelmWindow>(app).size() == 1; }));
		app->PostMessage(FILE_NEW);
		CHECK(WaitFor([&] { return Windows<KelmWindow>(app).size() == 2; }));
		std::vector<KelmWindow*> editors = Windows<KelmWindow>(app);
		float defaultSize = TextSize(editors[0]);

		// Two commands, two settings windows.
		app->PostMessage(PROJECT_SETTINGS);
		app->PostMessage(PROJECT_SETTINGS);
		CHECK(WaitFor([&] { return Windows<KelmSetting>(app).size() == 2; }));
		KelmSetting* settings = Windows<KelmSetting>(app)[0];
		wait_for_idle(settings);

		settings->Lock();
		settings->SizeField()->SetFontSize(22);
		settings->Unlock();
		settings->PostMessage(SETTINGS_FONT_SIZE_CHANGED);
		wait_for_idle(settings);
		Click(settings, settings->ApplyButton());
		for (KelmWindow* editor : editors)
			CHECK(WaitFor([&] { return TextSize(editor) == 22; }));

		// An editor window opened afterwards starts with the applied record.
		app->PostMessage(FILE_NEW);
		CHECK(WaitFor([&] { return Windows<KelmWindow>(app).size() == 3; }));
		for (KelmWindow* editor : Windows<KelmWindow>(app))
			CHECK(WaitFor([&] { return TextSize(editor) == 22; }));

		// Default is applied at once, without Apply.
		settings->Lock();
		settings->SizeField()->SetFontSize(9);
		settings->Unlock();
		settings->PostMessage(SETTINGS_FONT_SIZE_CHANGED);
		wait_for_idle(settings);
		Click(settings, settings->DefaultButtonOf());
		for (KelmWindow* editor : Windows<KelmWindow>(app))
			CHECK(WaitFor([&] { return TextSize(editor) == defaultSize; }));

		// Applied again; the preferences file gets it when the program ends.
		settings->Lock();
		settings->LineLengthControl()->SetText("77");
		settings->Unlock();
		settings->PostMessage(SETTINGS_LINE_LENGTH_CHANGED);
		settings->PostMessage(SETTINGS_APPLY);
		wait_for_idle(settings);
		snooze(50000);
		app->PostMessage(B_QUIT_REQUESTED);
		return true;
	});
	ASSERT_EQ(status, 0);

	std::string bytes = Read(PrefsPath());
	BMessage saved;
	ASSERT_EQ(saved.Unflatten(bytes.data()), B_OK);
	EXPECT_EQ(saved.what, SETTINGS_CHANGED);
	EXPECT_EQ(saved.GetInt32("LineLength", -1), 77);
	EXPECT_EQ(saved.CountNames(B_ANY_TYPE), 4);
}

} // namespace
