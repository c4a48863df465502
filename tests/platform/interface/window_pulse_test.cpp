// Pulse() reaches views that asked for it, at the window's rate.
#include "HeadlessWindow.h"

#include <OS.h>

#include "support/WaitFor.h"

class WindowPulseTest : public HeadlessWindowTest {};

TEST_F(WindowPulseTest, PulseArrivesAtTheRateSetOnlyForViewsThatNeedIt)
{
	BWindow* window = NewWindow(199, 99);
	EXPECT_EQ(window->PulseRate(), 500000);
	RecordingView* pulsed = new RecordingView(BRect(0, 0, 49, 49), "pulsed", B_FOLLOW_NONE,
		B_WILL_DRAW | B_PULSE_NEEDED);
	RecordingView* quiet = new RecordingView(BRect(50, 0, 99, 49), "quiet");
	window->AddChild(pulsed);
	window->AddChild(quiet);
	window->SetPulseRate(40000);
	bigtime_t start = system_time();
	window->Show();
	ASSERT_TRUE(wait_for([&] { return pulsed->Events("Pulse").size() >= 6; }));
	bigtime_t elapsed = system_time() - start;

	// A loaded machine may beat late, never early.
	std::vector<ViewEvent> pulses = pulsed->Events("Pulse");
	EXPECT_LE(pulses.size(), (size_t)(elapsed / 40000 + 2));
	for (size_t i = 1; i < pulses.size(); i++)
		EXPECT_GE(pulses[i].when - pulses[i - 1].when, 20000) << "pulse " << i;
	EXPECT_TRUE(quiet->Events("Pulse").empty());

	// Rate 0 stops them.
	ASSERT_TRUE(window->Lock());
	window->SetPulseRate(0);
	window->Unlock();
	Idle(window);
	size_t count = pulsed->Events("Pulse").size();
	snooze(150000);
	EXPECT_EQ(pulsed->Events("Pulse").size(), count);
}
