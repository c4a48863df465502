// Headless dialogs of the code wizards: a private home, a known screen size, and helpers that
// act on a dialog as a person would.
#ifndef KELM_TESTS_WIZARD_FIXTURE_H
#define KELM_TESTS_WIZARD_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include <Button.h>
#include <Messenger.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"
#include "server/HeadlessBackend.h"

class WizardTest : public TempHome
{
protected:
	static void SetUpTestSuite() { BPrivate::set_display_backend("headless"); }

	void SetUp() override
	{
		TempHome::SetUp();
		BPrivate::HeadlessBackend::SetScreenSize(1024, 768);
	}

	void TearDown() override
	{
		for (BMessenger& messenger : fMessengers) {
			BLooper* looper = NULL;
			if (messenger.LockTarget()) {
				messenger.Target(&looper);
				looper->Quit();
			}
		}
		BPrivate::HeadlessBackend::SetScreenSize(0, 0);
		TempHome::TearDown();
	}

	// Shows a dialog and waits until it has drawn; quit at tear-down if still open.
	template <class Dialog> Dialog* Open()
	{
		Dialog* dialog = new Dialog();
		fMessengers.push_back(BMessenger(dialog));
		fOpened.push_back(dialog);
		dialog->Show();
		BPrivate::wait_for_idle(dialog);
		return dialog;
	}

	// Whether a dialog opened here still runs; its pointer is only compared, never followed,
	// since it may be gone. A new dialog may get the address of one closed before it, so the
	// latest dialog opened at that address answers.
	bool Alive(BWindow* window) const
	{
		for (size_t i = fOpened.size(); i-- > 0;) {
			if (fOpened[i] == window)
				return fMessengers[i].IsValid();
		}
		return false;
	}

	// Polls until the condition holds; the bound only keeps a broken case from hanging.
	static bool WaitFor(const std::function<bool()>& condition)
	{
		bigtime_t deadline = system_time() + 30000000;
		while (!condition()) {
			if (system_time() > deadline)
				return false;
			snooze(5000);
		}
		return true;
	}

	// The centre of a view in its window's coordinates.
	static BPoint CenterOf(BWindow* window, BView* view)
	{
		BRect frame = view->ConvertToScreen(view->Bounds());
		return window->ConvertFromScreen(
		    BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	}

	static void Click(BWindow* window, BPoint where)
	{
		BPrivate::inject_mouse_moved(window, where);
		BPrivate::inject_mouse_down(window, where);
		BPrivate::inject_mouse_up(window, where);
		BPrivate::wait_for_idle(window);
	}

	// The button of the window with this label.
	static BButton* ButtonLabelled(BView* parent, const char* label)
	{
		for (int32 i = 0; BView* child = parent->ChildAt(i); i++) {
			BButton* button = dynamic_cast<BButton*>(child);
			if (button != NULL && std::string(button->Label()) == label)
				return button;
			if (BButton* found = ButtonLabelled(child, label))
				return found;
		}
		return NULL;
	}

	static void ClickButton(BWindow* window, const char* label)
	{
		ASSERT_TRUE(window->Lock());
		BButton* button = ButtonLabelled(window->ChildAt(0), label);
		ASSERT_NE(button, nullptr) << label;
		BPoint where = CenterOf(window, button);
		window->Unlock();
		Click(window, where);
	}

	std::vector<BMessenger> fMessengers;
	std::vector<BWindow*> fOpened;
};

#endif // KELM_TESTS_WIZARD_FIXTURE_H
