// Go To Line with the real application object, one run of the program per test in a child
// process: the one window kept for the life of the program, acting on the newest editor window.
#include <stdio.h>

#include <Alert.h>
#include <Application.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <OS.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include <functional>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "app/Globals.h"
#include "app/KelmApp.h"
#include "editor/GoToLineWindow.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"

namespace {

bool WaitFor(const std::function<bool()>& condition)
{
	for (int i = 0; i < 3000; i++) {
		if (condition())
			return true;
		snooze(10000);
	}
	return false;
}

// One run of the real program in a child process.
class GoToLineAppTest : public TempHome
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
};

template <class T> T* FindWindowOf(KelmApp* app)
{
	T* found = NULL;
	if (app->Lock()) {
		for (int32 i = 0; BWindow* window = app->WindowAt(i); i++) {
			if (T* t = dynamic_cast<T*>(window))
				found = t;
		}
		app->Unlock();
	}
	return found;
}

#define CHECK(condition)                                                                           \
	do {                                                                                           \
		if (!(condition)) {                                                                        \
			fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                        \
			app->PostMessage(B_QUIT_REQUESTED);                                                    \
			return false;                                                                          \
		}                                                                                          \
	} while (0)

TEST_F(GoToLineAppTest, OneWindowForTheProgramActingOnTheNewestEditor)
{
	int status = Run([](KelmApp* app) {
		CHECK(WaitFor([&] { return MainWindow != NULL; }));
		KelmWindow* older = MainWindow;
		BPrivate::wait_for_idle(older);
		app->PostMessage(FILE_NEW);
		CHECK(WaitFor([&] { return MainWindow != older && MainWindow != NULL; }));
		KelmWindow* newer = MainWindow;
		BPrivate::wait_for_idle(newer);
		for (KelmWindow* window : {older, newer}) {
			CHECK(window->Lock());
			window->TextViewOf()->SetText("one\ntwo\nthree\n");
			window->TextViewOf()->Select(0, 0);
			window->TextViewOf()->TextSaved();
			window->Unlock();
		}

		// Go To Line from the older window's menu, as its item sends it.
		CHECK(older->Lock());
		BMenuItem* item = older->MenuBarOf()->FindItem(SEARCH_GO_TO_LINE);
		CHECK(item != NULL);
		CHECK(item->Shortcut() == ',');
		item->Invoke();
		older->Unlock();

		GoToLineWindow* goTo = NULL;
		CHECK(WaitFor([&] {
			goTo = FindWindowOf<GoToLineWindow>(app);
			return goTo != NULL && BPrivate::wait_for_idle(goTo);
		}));
		CHECK(goTo->Lock());
		bool shown = !goTo->IsHidden();
		goTo->Unlock();
		CHECK(shown);
		BPrivate::inject_text(goTo, "3");
		BPrivate::inject_key_down(goTo, "\n");
		BPrivate::wait_for_idle(goTo);
		BPrivate::wait_for_idle(newer);
		int32 start = -1, end = -1;
		CHECK(newer->Lock());
		newer->TextViewOf()->GetSelection(&start, &end);
		newer->Unlock();
		CHECK(start == 8 && end == 8);
		CHECK(older->Lock());
		older->TextViewOf()->GetSelection(&start, &end);
		older->Unlock();
		CHECK(start == 0 && end == 0);

		// The close box hides; the next command shows the same window, text and all.
		CHECK(goTo->Lock());
		goTo->Show();
		goTo->Unlock();
		BPrivate::wait_for_idle(goTo);
		BPrivate::inject_close(goTo);
		BPrivate::wait_for_idle(goTo);
		CHECK(goTo->Lock());
		bool hidden = goTo->IsHidden();
		goTo->Unlock();
		CHECK(hidden);
		app->PostMessage(SEARCH_GO_TO_LINE);
		CHECK(WaitFor([&] {
			if (!goTo->Lock())
				return false;
			bool visible = !goTo->IsHidden();
			goTo->Unlock();
			return visible;
		}));
		CHECK(FindWindowOf<GoToLineWindow>(app) == goTo);
		CHECK(goTo->Lock());
		BTextControl* field = dynamic_cast<BTextControl*>(goTo->FindView("textcontrol"));
		std::string text = field != NULL ? field->Text() : "";
		goTo->Unlock();
		CHECK(text == "3");

		// Quitting the program closes the kept window too.
		app->PostMessage(B_QUIT_REQUESTED);
		return true;
	});
	EXPECT_EQ(status, 0);
}

TEST_F(GoToLineAppTest, AQuitThatAWindowRefusedLeavesGoToLineWorking)
{
	int status = Run([](KelmApp* app) {
		CHECK(WaitFor([&] { return MainWindow != NULL; }));
		KelmWindow* first = MainWindow;
		BPrivate::wait_for_idle(first);
		app->PostMessage(SEARCH_GO_TO_LINE);
		GoToLineWindow* goTo = NULL;
		CHECK(WaitFor([&] { return (goTo = FindWindowOf<GoToLineWindow>(app)) != NULL; }));
		BPrivate::wait_for_idle(goTo);

		// A changed editor made after the go-to-line window is asked last, and refuses.
		app->PostMessage(FILE_NEW);
		CHECK(WaitFor([&] { return MainWindow != first && MainWindow != NULL; }));
		KelmWindow* second = MainWindow;
		BPrivate::wait_for_idle(second);
		CHECK(second->Lock());
		second->TextViewOf()->Insert("changed\none\ntwo\n");
		second->Unlock();
		BPrivate::wait_for_idle(second);

		BMessenger goToMessenger(goTo);
		app->PostMessage(B_QUIT_REQUESTED);
		BAlert* alert = NULL;
		CHECK(WaitFor([&] {
			for (int32 i = 0; BWindow* window = app->WindowAt(i); i++) {
				if ((alert = dynamic_cast<BAlert*>(window)) != NULL)
					return true;
			}
			return false;
		}));
		BMessenger alertMessenger(alert);
		BPrivate::wait_for_idle(alert);
		BPrivate::inject_key_down(alert, "\x1b");
		BPrivate::inject_key_up(alert, "\x1b");
		CHECK(WaitFor([&] { return !goToMessenger.IsValid(); }));
		// The go-to-line window may go before the answer: while the alert is up it holds back
		// the input for the program's other windows.
		CHECK(WaitFor([&] { return !alertMessenger.IsValid(); }));

		// The program runs on with the second window; Go To Line makes its window again.
		app->PostMessage(SEARCH_GO_TO_LINE);
		GoToLineWindow* again = NULL;
		CHECK(WaitFor([&] {
			again = FindWindowOf<GoToLineWindow>(app);
			if (again == NULL || !again->Lock())
				return false;
			bool shown = !again->IsHidden();
			again->Unlock();
			return shown;
		}));
		BPrivate::wait_for_idle(again);
		BPrivate::inject_text(again, "2");
		BPrivate::inject_key_down(again, "\n");
		BPrivate::wait_for_idle(again);
		BPrivate::wait_for_idle(second);
		int32 start = -1, end = -1;
		CHECK(second->Lock());
		second->TextViewOf()->GetSelection(&start, &end);
		second->TextViewOf()->TextSaved();
		second->Unlock();
		CHECK(start == 8 && end == 8);

		app->PostMessage(B_QUIT_REQUESTED);
		return true;
	});
	EXPECT_EQ(status, 0);
}

} // namespace
