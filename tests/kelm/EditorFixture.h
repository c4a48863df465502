// Editor windows on the headless backend, with an application object that records what the
// windows send it. The application runs its loop on a thread of its own, once per process.
#ifndef KELM_TESTS_EDITOR_FIXTURE_H
#define KELM_TESTS_EDITOR_FIXTURE_H

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"

class RecordingApp : public BApplication
{
public:
	RecordingApp() : BApplication("application/x-vnd.Kelm-EditorTests") {}

	void MessageReceived(BMessage* message) override
	{
		{
			std::lock_guard<std::mutex> lock(fLock);
			fMessages.push_back(*message);
		}
		BApplication::MessageReceived(message);
	}

	void RefsReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.push_back(*message);
	}

	bool QuitRequested() override
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.push_back(BMessage(B_QUIT_REQUESTED));
		return false;
	}

	int32 Count(uint32 what)
	{
		std::lock_guard<std::mutex> lock(fLock);
		int32 count = 0;
		for (const BMessage& m : fMessages)
			count += m.what == what;
		return count;
	}

	std::vector<BMessage> Messages(uint32 what)
	{
		std::lock_guard<std::mutex> lock(fLock);
		std::vector<BMessage> result;
		for (const BMessage& m : fMessages) {
			if (m.what == what)
				result.push_back(m);
		}
		return result;
	}

	void Clear()
	{
		std::lock_guard<std::mutex> lock(fLock);
		fMessages.clear();
	}

	static RecordingApp* Get()
	{
		static RecordingApp* app = [] {
			BPrivate::set_display_backend("headless");
			RecordingApp* created = NULL;
			sem_id ready = create_sem(0, "app ready");
			std::thread([&created, ready] {
				RecordingApp* app = new RecordingApp();
				created = app;
				release_sem(ready);
				app->Run();
			}).detach();
			acquire_sem(ready);
			delete_sem(ready);
			return created;
		}();
		return app;
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fMessages;
};

class EditorTest : public TempHome
{
protected:
	void SetUp() override
	{
		TempHome::SetUp();
		fApp = RecordingApp::Get();
		fApp->Clear();
	}

	void TearDown() override
	{
		for (BMessenger& messenger : fMessengers) {
			BLooper* looper = NULL;
			if (messenger.LockTarget()) {
				messenger.Target(&looper);
				if (BWindow* window = dynamic_cast<BWindow*>(looper))
					window->Quit();
				else if (looper != NULL)
					looper->Unlock();
			}
		}
		fMessengers.clear();
		fTracked.clear();
		TempHome::TearDown();
	}

	template <class W> W* Track(W* window)
	{
		fMessengers.push_back(BMessenger(window));
		fTracked.push_back(window);
		return window;
	}

	// Whether a tracked window still runs; its pointer is only compared, never followed.
	bool Alive(BWindow* window) const
	{
		for (size_t i = 0; i < fTracked.size(); i++) {
			if (fTracked[i] == window)
				return fMessengers[i].IsValid();
		}
		return false;
	}

public:
	// Polls every 10 ms; the bound (30 s) only keeps a broken case from hanging.
	static bool WaitFor(const std::function<bool()>& condition, int tries = 3000)
	{
		for (int i = 0; i < tries; i++) {
			if (condition())
				return true;
			snooze(10000);
		}
		return false;
	}

protected:
	static void Idle(BWindow* window)
	{
		ASSERT_TRUE(BPrivate::wait_for_idle(window)) << "window did not become idle";
	}

	// The open alert with this title, or NULL.
	static BAlert* FindAlert(const char* title)
	{
		for (int32 i = 0; BWindow* window = be_app->WindowAt(i); i++) {
			BAlert* alert = dynamic_cast<BAlert*>(window);
			if (alert != NULL && strcmp(alert->Title(), title) == 0)
				return alert;
		}
		return NULL;
	}

	static BAlert* WaitForAlert(const char* title)
	{
		BAlert* alert = NULL;
		WaitFor([&] { return (alert = FindAlert(title)) != NULL; });
		if (alert != NULL)
			BPrivate::wait_for_idle(alert);
		return alert;
	}

	// Clicks the alert's button as a person would.
	static void Press(BAlert* alert, int32 index)
	{
		ASSERT_TRUE(alert->Lock());
		BButton* button = alert->ButtonAt(index);
		BRect frame = button->ConvertToScreen(button->Bounds());
		BPoint center((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
		center = alert->ConvertFromScreen(center);
		alert->Unlock();
		BPrivate::inject_mouse_moved(alert, center);
		BPrivate::inject_mouse_down(alert, center);
		BPrivate::inject_mouse_up(alert, center);
	}

	std::string Path(const std::string& name) const { return Home() + "/" + name; }

	RecordingApp* fApp = NULL;
	std::vector<BMessenger> fMessengers;
	std::vector<BWindow*> fTracked;
};

#endif // KELM_TESTS_EDITOR_FIXTURE_H
