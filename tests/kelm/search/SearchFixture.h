// Editor windows for the find, go-to-line and comment-header tests: one window, its text view
// set to a text and a selection under the window's lock, and the find windows it opens.
#ifndef KELM_TESTS_SEARCH_FIXTURE_H
#define KELM_TESTS_SEARCH_FIXTURE_H

#include <Button.h>
#include <Entry.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <TextControl.h>

#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmSearch.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"

struct Selection
{
	int32 start;
	int32 end;
	bool operator==(const Selection& other) const
	{
		return start == other.start && end == other.end;
	}
};

inline std::ostream& operator<<(std::ostream& out, const Selection& s)
{
	return out << "(" << s.start << ", " << s.end << ")";
}

class SearchTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		DefaultSettings(&fSettings);
	}

	void TearDown() override
	{
		// Find windows belong to themselves; close whatever a test left open.
		for (KelmSearch* search : FindWindows()) {
			if (search->Lock())
				search->Quit();
		}
		EditorTest::TearDown();
	}

	KelmWindow* Open(const char* path = NULL)
	{
		entry_ref ref;
		bool haveRef = path != NULL && get_ref_for_path(path, &ref) == B_OK;
		KelmWindow* window =
		    Track(new KelmWindow(DefaultRect, haveRef ? &ref : NULL, 1, &fSettings));
		BPrivate::inject_activate(window);
		Idle(window);
		return window;
	}

	// The text and selection of a fresh, unchanged document.
	static void Load(KelmWindow* window, const std::string& text, int32 start, int32 end)
	{
		ASSERT_TRUE(window->Lock());
		KelmTextView* view = window->TextViewOf();
		view->SetText(text.data(), (int32)text.size());
		view->Select(start, end);
		view->TextSaved();
		window->Unlock();
		Idle(window);
	}

	static std::string Text(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		KelmTextView* view = window->TextViewOf();
		std::string text(view->Text(), (size_t)view->TextLength());
		window->Unlock();
		return text;
	}

	static Selection SelectionOf(KelmWindow* window)
	{
		Selection s = {-1, -1};
		EXPECT_TRUE(window->Lock());
		window->TextViewOf()->GetSelection(&s.start, &s.end);
		window->Unlock();
		return s;
	}

	static bool Changed(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		bool changed = window->TextViewOf()->TextChanged();
		window->Unlock();
		return changed;
	}

	static bool SaveEnabled(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		bool enabled = window->MenuBarOf()->FindItem(FILE_SAVE)->IsEnabled();
		window->Unlock();
		return enabled;
	}

	// A command as its menu item sends it: to the text view.
	static void Command(KelmWindow* window, BMessage message)
	{
		window->PostMessage(&message, window->TextViewOf());
		Idle(window);
	}

	static void Command(KelmWindow* window, uint32 what) { Command(window, BMessage(what)); }

	static std::vector<KelmSearch*> FindWindows()
	{
		std::vector<KelmSearch*> windows;
		for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
			if (KelmSearch* search = dynamic_cast<KelmSearch*>(window))
				windows.push_back(search);
		}
		return windows;
	}

	// The find window the last command opened.
	static KelmSearch* WaitForFindWindow()
	{
		KelmSearch* found = NULL;
		WaitFor([&] {
			std::vector<KelmSearch*> windows = FindWindows();
			found = windows.empty() ? NULL : windows.back();
			return found != NULL;
		});
		if (found != NULL)
			BPrivate::wait_for_idle(found);
		return found;
	}

	static bool Gone(const BMessenger& messenger)
	{
		return WaitFor([&] { return !messenger.IsValid(); });
	}

	// Clicks a view of the window at its centre, as a person would.
	static void Click(BWindow* window, BView* view)
	{
		ASSERT_TRUE(window->Lock());
		BRect frame = view->ConvertToScreen(view->Bounds());
		BPoint center((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		center = window->ConvertFromScreen(center);
		window->Unlock();
		BPrivate::inject_mouse_moved(window, center);
		BPrivate::inject_mouse_down(window, center);
		BPrivate::inject_mouse_up(window, center);
	}

	BMessage fSettings;
};

#endif // KELM_TESTS_SEARCH_FIXTURE_H
