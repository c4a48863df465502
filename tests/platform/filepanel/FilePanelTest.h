// Helpers for file panel tests: a folder tree made for each test, a looper that records what
// the panel reports, and the panel window's parts.
#ifndef TESTS_FILE_PANEL_TEST_H
#define TESTS_FILE_PANEL_TEST_H

#include "platform/interface/HeadlessWindow.h"

#include <Alert.h>
#include <FilePanel.h>
#include <Looper.h>
#include <Message.h>

#include "storage/FileListView.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>


class BButton;
class BCheckBox;
class BTextControl;

// Runs on its own thread and keeps every message it receives.
class Recorder : public BLooper {
public:
	Recorder() : BLooper("recorder") {}
	void MessageReceived(BMessage* message) override;
	// Waits up to a few seconds for a message with `what`; false when none came.
	bool WaitFor(uint32 what, BMessage* out = NULL) { return WaitFor(what, 1, out); }
	// Waits for the `count`th message with `what`, which `out` gets.
	bool WaitFor(uint32 what, size_t count, BMessage* out);
	std::vector<BMessage> Messages(uint32 what = 0);

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<BMessage> fMessages;
};

class FilePanelTest : public HeadlessWindowTest {
protected:
	void SetUp() override;
	void TearDown() override;

	// A new panel reporting to the recorder, showing the test folder.
	BFilePanel* NewPanel(file_panel_mode mode, uint32 flavors = 0, bool multiple = true);
	void Idle();
	BPrivate::FileListView* List();
	BTextControl* NameField();
	BButton* Button(const char* name);
	BCheckBox* HiddenBox();
	std::vector<std::string> RowNames();
	void ClickRow(const char* name, int32 clicks = 1, uint32 modifiers = 0);
	void ClickView(BView* view);
	void Key(const char* bytes, uint32 modifiers = 0);
	void Type(const char* text);
	// The alert the panel opened, waited for; NULL if none.
	BAlert* WaitForAlert() { return dynamic_cast<BAlert*>(WaitForWindow(&is_alert)); }
	// The first window (other than the panel) for which `match` holds, waited for.
	BWindow* WaitForWindow(bool (*match)(BWindow*));
	static bool is_alert(BWindow* window);
	std::string PathOf(const entry_ref& ref);
	std::string Make(const char* relative, bool folder = false);

	std::string fRoot;
	Recorder* fRecorder = NULL;
	BFilePanel* fPanel = NULL;
	BWindow* fWindow = NULL;
};

#endif
