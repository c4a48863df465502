// The editor window with the real application object, one run of the program per test in a
// child process: files dropped on a window open windows of their own.
#include <algorithm>
#include <thread>

#include <Application.h>
#include <Entry.h>
#include <OS.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/KelmApp.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"

using namespace BPrivate;

namespace {

class EditorAppTest : public TempHome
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
			char* argv[] = {(char*)"Kelm", (char*)"-nosplash"};
			ReadSwitches(2, argv);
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

	static std::vector<std::string> Titles(KelmApp* app)
	{
		std::vector<std::string> titles;
		if (!app->Lock())
			return titles;
		for (int32 i = 0; BWindow* window = app->WindowAt(i); i++) {
			if (dynamic_cast<KelmWindow*>(window) != NULL)
				titles.push_back(window->Title());
		}
		app->Unlock();
		std::sort(titles.begin(), titles.end());
		return titles;
	}
};

TEST_F(EditorAppTest, DroppingTwoFilesOpensTwoWindows)
{
	Write(Home() + "/one.cpp", "1");
	Write(Home() + "/two.cpp", "2");
	std::string home = Home();
	int status = Run([home](KelmApp* app) {
		if (!WaitFor([&] { return Titles(app) == std::vector<std::string>{"Untitled - 1"}; }))
			return false;
		KelmWindow* window = MainWindow;
		wait_for_idle(window);
		window->Lock();
		KelmTextView* view = window->TextViewOf();
		BPoint where = window->ConvertFromScreen(view->ConvertToScreen(BPoint(30, 30)));
		window->Unlock();
		inject_file_drop(window, where, (home + "/one.cpp").c_str());
		inject_file_drop(window, where, (home + "/two.cpp").c_str());
		bool opened = WaitFor([&] {
			return Titles(app) == std::vector<std::string>{"Untitled - 1", "one.cpp", "two.cpp"};
		});
		window->Lock();
		bool untouched = view->TextLength() == 0;
		window->Unlock();
		app->PostMessage(B_QUIT_REQUESTED);
		if (!opened)
			fprintf(stderr, "windows: %zu\n", Titles(app).size());
		return opened && untouched;
	});
	EXPECT_EQ(status, 0);
}

} // namespace
