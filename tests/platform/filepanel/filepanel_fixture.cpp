#include "FilePanelTest.h"

#include <Alert.h>
#include <Button.h>
#include <CheckBox.h>
#include <Messenger.h>
#include <Path.h>
#include <TextControl.h>

#include "app/WindowRegistryHooks.h"
#include "platform/interface/headless_window_fixture.cpp"

#include <chrono>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "support/WaitFor.h"

using namespace BPrivate;

void
Recorder::MessageReceived(BMessage* message)
{
	std::lock_guard<std::mutex> lock(fLock);
	fMessages.push_back(*message);
	fChanged.notify_all();
}

bool
Recorder::WaitFor(uint32 what, size_t count, BMessage* out)
{
	std::unique_lock<std::mutex> lock(fLock);
	auto nth = [&]() -> const BMessage* {
		size_t seen = 0;
		for (const BMessage& m : fMessages) {
			if (m.what == what && ++seen == count)
				return &m;
		}
		return NULL;
	};
	bool found = fChanged.wait_for(lock, std::chrono::microseconds(kWaitBound),
	                               [&] { return nth() != NULL; });
	if (found && out)
		*out = *nth();
	return found;
}

std::vector<BMessage>
Recorder::Messages(uint32 what)
{
	std::lock_guard<std::mutex> lock(fLock);
	std::vector<BMessage> result;
	for (const BMessage& m : fMessages) {
		if (what == 0 || m.what == what)
			result.push_back(m);
	}
	return result;
}

void
FilePanelTest::SetUp()
{
	char templ[] = "/tmp/filepanel-XXXXXX";
	ASSERT_NE(mkdtemp(templ), nullptr);
	fRoot = templ;
	Make("Docs", true);
	Make("sub", true);
	Make("sub/inner.c");
	Make("a2.txt");
	Make("a10.txt");
	Make("b.txt");
	Make(".secret");
	fRecorder = new Recorder();
	fRecorder->Run();
}

void
FilePanelTest::TearDown()
{
	delete fPanel;
	fPanel = NULL;
	if (fRecorder && fRecorder->Lock())
		fRecorder->Quit();
	HeadlessWindowTest::TearDown();
	std::string command = "chmod -R u+rwx '" + fRoot + "' && rm -rf '" + fRoot + "'";
	if (system(command.c_str()) != 0)
		ADD_FAILURE() << "could not remove " << fRoot;
}

std::string
FilePanelTest::Make(const char* relative, bool folder)
{
	std::string path = fRoot + "/" + relative;
	if (folder)
		mkdir(path.c_str(), 0755);
	else
		std::ofstream(path) << relative;
	return path;
}

BFilePanel*
FilePanelTest::NewPanel(file_panel_mode mode, uint32 flavors, bool multiple)
{
	BMessenger target(fRecorder);
	fPanel = new BFilePanel(mode, &target, NULL, flavors, multiple);
	fPanel->SetPanelDirectory(fRoot.c_str());
	fWindow = fPanel->Window();
	return fPanel;
}

void
FilePanelTest::Idle()
{
	wait_for_idle(fWindow);
}

FileListView*
FilePanelTest::List()
{
	return dynamic_cast<FileListView*>(fWindow->FindView("list"));
}

BTextControl*
FilePanelTest::NameField()
{
	BView* view = fWindow->FindView("name");
	if (view == NULL)
		view = fWindow->FindView("location");
	return dynamic_cast<BTextControl*>(view);
}

BButton*
FilePanelTest::Button(const char* name)
{
	return dynamic_cast<BButton*>(fWindow->FindView(name));
}

BCheckBox*
FilePanelTest::HiddenBox()
{
	return dynamic_cast<BCheckBox*>(fWindow->FindView("hidden"));
}

std::vector<std::string>
FilePanelTest::RowNames()
{
	std::vector<std::string> names;
	if (!fWindow->Lock())
		return names;
	for (int32 i = 0; i < List()->CountRows(); i++)
		names.push_back(List()->RowAt(i).name);
	fWindow->Unlock();
	return names;
}

void
FilePanelTest::ClickRow(const char* name, int32 clicks, uint32 modifiers)
{
	BPoint where;
	{
		ASSERT_TRUE(fWindow->Lock());
		FileListView* list = List();
		int32 row = list->RowOf(name);
		list->ScrollToRow(row);
		BRect frame = list->RowFrame(row);
		where = fWindow->ConvertFromScreen(
			list->ConvertToScreen(BPoint(frame.left + 60, (frame.top + frame.bottom) / 2)));
		fWindow->Unlock();
		ASSERT_GE(row, 0) << name;
	}
	inject_mouse_moved(fWindow, where);
	for (int32 i = 1; i <= clicks; i++) {
		inject_mouse_down(fWindow, where, 1, i, modifiers);
		inject_mouse_up(fWindow, where, modifiers);
	}
	Idle();
}

void
FilePanelTest::ClickView(BView* view)
{
	ASSERT_TRUE(fWindow->Lock());
	BRect frame = view->ConvertToScreen(view->Bounds());
	BPoint where = fWindow->ConvertFromScreen(
		BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	fWindow->Unlock();
	inject_mouse_moved(fWindow, where);
	inject_mouse_down(fWindow, where);
	inject_mouse_up(fWindow, where);
	Idle();
}

void
FilePanelTest::Key(const char* bytes, uint32 modifiers)
{
	inject_key_down(fWindow, bytes, 0, modifiers);
	inject_key_up(fWindow, bytes, 0, modifiers);
	Idle();
}

void
FilePanelTest::Type(const char* text)
{
	inject_text(fWindow, text);
	Idle();
}

bool
FilePanelTest::is_alert(BWindow* window)
{
	return dynamic_cast<BAlert*>(window) != NULL;
}

BWindow*
FilePanelTest::WaitForWindow(bool (*match)(BWindow*))
{
	const WindowRegistryHooks& hooks = GetWindowRegistryHooks();
	BWindow* found = NULL;
	wait_for([&] {
		for (int32 i = 0; hooks.windowAt && i < hooks.countWindows(); i++) {
			BWindow* window = hooks.windowAt(i);
			if (window != fWindow && match(window)) {
				found = window;
				return true;
			}
		}
		return false;
	});
	if (found != NULL)
		wait_for_idle(found);
	return found;
}

std::string
FilePanelTest::PathOf(const entry_ref& ref)
{
	BPath path(&ref);
	return path.Path() ? path.Path() : "";
}
