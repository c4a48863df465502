// Alerts on the headless backend: the buttons' order, the answer by click, Enter and the
// Escape shortcut, the asynchronous form, and a caller's window that keeps working.
#include "ControlsTest.h"

#include <Alert.h>
#include <Button.h>
#include <Invoker.h>

#include <atomic>
#include <thread>
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

class AlertTest : public HeadlessWindowTest {
protected:
	BAlert* SaveAlert()
	{
		BAlert* alert = new BAlert("SaveAlert",
			"Save changes to the document \"Untitled 1\"?", "Don't save", "Cancel", "Save",
			B_WIDTH_AS_USUAL, B_INFO_ALERT);
		alert->SetShortcut(1, B_ESCAPE);
		return alert;
	}

	// Makes the alert and runs Go() on a thread of its own (a new window belongs to the
	// thread that made it until it is shown); returns the alert once it is on screen.
	BAlert* Start()
	{
		fResult = -2;
		std::atomic<BAlert*> made{nullptr};
		fThread = std::thread([this, &made]() {
			BAlert* alert = SaveAlert();
			made = alert;
			fResult = alert->Go();
		});
		BAlert* alert = NULL;
		wait_for([&] { return (alert = made.load()) != NULL; });
		if (alert != NULL)
			wait_for([&] { return !alert->IsHidden() && wait_for_idle(alert, 200000); });
		return alert;
	}

	int32 Finish()
	{
		fThread.join();
		return fResult;
	}

	std::thread fThread;
	std::atomic<int32> fResult{-2};
};

// A view whose message starts a synchronous alert on its window's thread.
class AlertStarter : public BView {
public:
	AlertStarter(BRect frame) : BView(frame, "starter", B_FOLLOW_NONE, B_WILL_DRAW) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'aler') {
			BAlert* alert = new BAlert("SaveError", "Unable to save file !", "OK", NULL, NULL,
				B_WIDTH_AS_USUAL, B_WARNING_ALERT);
			sAlert = alert;
			answer = alert->Go();
			return;
		}
		if (message->what == 'draw') {
			Invalidate();
			return;
		}
		BView::MessageReceived(message);
	}

	void Draw(BRect) override { draws++; }

	static std::atomic<BAlert*> sAlert;
	std::atomic<int32> draws{0};
	std::atomic<int32> answer{-2};
};

std::atomic<BAlert*> AlertStarter::sAlert{nullptr};

} // namespace

TEST_F(AlertTest, ButtonsRunRightToLeftWithTheLastAsDefault)
{
	BAlert* alert = SaveAlert();
	alert->Lock();
	ASSERT_NE(alert->ButtonAt(2), nullptr);
	EXPECT_EQ(alert->ButtonAt(3), nullptr);
	EXPECT_LT(alert->ButtonAt(0)->Frame().right, alert->ButtonAt(1)->Frame().left);
	EXPECT_LT(alert->ButtonAt(1)->Frame().right, alert->ButtonAt(2)->Frame().left);
	EXPECT_EQ(alert->DefaultButton(), alert->ButtonAt(2));
	EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Don't save");
	EXPECT_EQ(alert->Shortcut(1), B_ESCAPE);
	// As usual: no button narrower than the usual width; the last one ends near the edge.
	EXPECT_GE(alert->ButtonAt(2)->Frame().Width(), 75);
	EXPECT_GT(alert->ButtonAt(2)->Frame().right, alert->Bounds().right - 15);
	alert->Quit();
}

TEST_F(AlertTest, GoReturnsTheIndexForAClickEnterAndTheEscapeShortcut)
{
	struct Case {
		const char* name;
		int32 expected;
	};
	const Case cases[] = {{"click on the first", 0}, {"enter", 2}, {"escape", 1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BAlert* alert = Start();
		ASSERT_NE(alert, nullptr);
		if (c.expected == 0) {
			click(alert, center_in_window(alert->ButtonAt(0)));
		} else {
			const char* key = c.expected == 2 ? "\n" : "\x1b";
			inject_key_down(alert, key);
			inject_key_up(alert, key);
		}
		EXPECT_EQ(Finish(), c.expected);
	}
}

TEST_F(AlertTest, AsynchronousGoReportsToTheInvoker)
{
	BWindow* window = NewWindow();
	MessageSink* sink = new MessageSink();
	window->AddChild(sink);
	window->Show();
	Idle(window);

	BAlert* alert = SaveAlert();
	EXPECT_EQ(alert->Go(new BInvoker(new BMessage('answ'), sink)), B_OK);
	wait_for([&] { return !alert->IsHidden(); });
	ASSERT_TRUE(wait_for_idle(alert));
	click(alert, center_in_window(alert->ButtonAt(1)));
	wait_for([&] { return !sink->Messages('answ').empty(); });
	std::vector<BMessage> answers = sink->Messages('answ');
	ASSERT_EQ(answers.size(), 1u);
	int32 which = -1;
	EXPECT_EQ(answers[0].FindInt32("which", &which), B_OK);
	EXPECT_EQ(which, 1);
}

TEST_F(AlertTest, SynchronousGoKeepsTheCallingWindowRepainting)
{
	BWindow* window = NewWindow();
	AlertStarter* starter = new AlertStarter(BRect(0, 0, 100, 100));
	window->AddChild(starter);
	window->Show();
	Idle(window);
	AlertStarter::sAlert = nullptr;
	window->PostMessage('aler', starter);
	BAlert* alert = NULL;
	wait_for([&] { return (alert = AlertStarter::sAlert.load()) != NULL; });
	ASSERT_NE(alert, nullptr);
	wait_for([&] { return !alert->IsHidden(); });
	ASSERT_TRUE(wait_for_idle(alert));

	// The window's thread waits in Go() and still handles its messages and updates.
	int32 before = starter->draws;
	window->PostMessage('draw', starter);
	wait_for([&] { return starter->draws != before; });
	EXPECT_GT(starter->draws.load(), before);
	EXPECT_EQ(starter->answer.load(), -2) << "still waiting for the answer";

	inject_key_down(alert, "\n");
	inject_key_up(alert, "\n");
	wait_for([&] { return starter->answer != -2; });
	EXPECT_EQ(starter->answer.load(), 0);
}
