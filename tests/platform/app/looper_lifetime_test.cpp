#include <AppDefs.h>
#include <Autolock.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>

#include "looper_fixture.h"
#include "support/WaitFor.h"

namespace {

// Tells a test when it is gone, from its destructor.
class MortalLooper : public BLooper {
public:
	MortalLooper(std::atomic<int>* deaths, bool agreeToQuit = true)
		:
		BLooper("mortal"),
		fDeaths(deaths),
		fAgree(agreeToQuit)
	{
	}
	~MortalLooper() override
	{
		sQuitHadReturned = quitReturned;
		fDeaths->fetch_add(1);
	}
	bool QuitRequested() override { return fAgree; }

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'quit') {
			Quit();
			// Quit() from the looper's own thread returns; the looper goes after this message.
			quitReturned = true;
			return;
		}
		if (message->what == 'slqt') {
			snooze(message->GetInt64("us", 0));
			Quit();
			return;
		}
		if (message->what == 'mark')
			sMarkSeen = true;
		if (message->what == 'slow')
			snooze(message->GetInt64("us", 0));
		BLooper::MessageReceived(message);
	}

	bool quitReturned = false;
	static std::atomic<bool> sQuitHadReturned;
	static std::atomic<bool> sMarkSeen;

private:
	std::atomic<int>* fDeaths;
	bool fAgree;
};

std::atomic<bool> MortalLooper::sQuitHadReturned { false };
std::atomic<bool> MortalLooper::sMarkSeen { false };

void
WaitUntilGone(const BMessenger& messenger)
{
	wait_for([&] { return !messenger.IsValid(); });
}

// Calls on a looper that has been deleted: each must fail without reading the object.
void
ExpectStaleLooperCallsFail(BLooper* stale)
{
	EXPECT_FALSE(stale->Lock());
	EXPECT_EQ(B_BAD_VALUE, stale->LockWithTimeout(1000));
	EXPECT_FALSE(stale->IsLocked());
	EXPECT_EQ(B_BAD_PORT_ID, stale->PostMessage('late'));
	BMessage message('late');
	EXPECT_EQ(B_BAD_PORT_ID, stale->PostMessage(&message, NULL));
	EXPECT_EQ(B_BAD_THREAD_ID, stale->Thread());
	stale->BLooper::Quit();
	stale->Unlock();
	BAutolock autolock(stale);
	EXPECT_FALSE(autolock.IsLocked());
}

// Each way a looper can end; afterwards every call on the stale pointer must fail cleanly.
TEST(LooperLifetime, CallsOnALooperThatQuitFailHarmlessly)
{
	enum Ending { kQuitFromOutside, kQuitFromInside, kQuitRequested, kNeverRun };
	for (Ending ending : { kQuitFromOutside, kQuitFromInside, kQuitRequested, kNeverRun }) {
		SCOPED_TRACE(ending);
		std::atomic<int> deaths { 0 };
		MortalLooper* looper = new MortalLooper(&deaths);
		BMessenger messenger(looper);
		thread_id thread = -1;
		if (ending != kNeverRun)
			thread = looper->Run();
		switch (ending) {
			case kQuitFromOutside:
				ASSERT_TRUE(looper->Lock());
				looper->Quit();
				// From outside, Quit() returns once the looper is gone.
				EXPECT_EQ(1, deaths.load());
				break;
			case kQuitFromInside:
				ASSERT_EQ(B_OK, looper->PostMessage('quit'));
				break;
			case kQuitRequested:
				ASSERT_EQ(B_OK, looper->PostMessage(B_QUIT_REQUESTED));
				break;
			case kNeverRun:
				looper->Quit();
				EXPECT_EQ(1, deaths.load());
				break;
		}
		WaitUntilGone(messenger);
		if (thread > 0)
			wait_for_thread(thread, NULL);
		EXPECT_EQ(1, deaths.load());

		ExpectStaleLooperCallsFail(looper);

		EXPECT_FALSE(messenger.IsValid());
		EXPECT_FALSE(messenger.LockTarget());
		EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('late'));
		BMessage reply;
		BMessage message('late');
		EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(&message, &reply));
		BLooper* target = looper;
		EXPECT_EQ(NULL, messenger.Target(&target));
		EXPECT_EQ(NULL, target);
		EXPECT_EQ(1, deaths.load());
	}
}

TEST(LooperLifetime, QuitRequestedCanRefuse)
{
	std::atomic<int> deaths { 0 };
	MortalLooper* looper = new MortalLooper(&deaths, false);
	looper->Run();
	BMessenger messenger(looper);
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage(B_QUIT_REQUESTED, &reply));
	EXPECT_EQ((uint32)B_REPLY, reply.what);
	EXPECT_FALSE(reply.GetBool("result", true));
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_EQ(0, deaths.load());
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_EQ(1, deaths.load());
}

TEST(LooperLifetime, QuitRequestReachesTheLooperDespiteAPreferredHandler)
{
	std::atomic<int> deaths { 0 };
	DeliveryLog log;
	MortalLooper* looper = new MortalLooper(&deaths);
	RecordingHandler* focus = new RecordingHandler("focus", &log);
	looper->AddHandler(focus);
	looper->SetPreferredHandler(focus);
	thread_id thread = looper->Run();
	// Aimed at a handler explicitly, the request is just a message for that handler.
	ASSERT_EQ(B_OK, looper->PostMessage(B_QUIT_REQUESTED, focus));
	ASSERT_TRUE(log.WaitFor(1));
	EXPECT_EQ(0, deaths.load());
	ASSERT_EQ(B_OK, looper->PostMessage(B_QUIT_REQUESTED));
	wait_for_thread(thread, NULL);
	EXPECT_EQ(1, deaths.load());
	EXPECT_EQ(NULL, focus->Looper());
	delete focus;
}

TEST(LooperLifetime, QuitFromInsideFinishesTheMessageFirst)
{
	std::atomic<int> deaths { 0 };
	MortalLooper* looper = new MortalLooper(&deaths);
	thread_id thread = looper->Run();
	MortalLooper::sQuitHadReturned = false;
	MortalLooper::sMarkSeen = false;
	// Quit() returns to the handler, the looper dies after that message, and what was
	// queued behind it never runs.
	ASSERT_EQ(B_OK, looper->PostMessage('quit'));
	looper->PostMessage('mark');
	BMessenger messenger(looper);
	status_t exitValue;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_TRUE(MortalLooper::sQuitHadReturned);
	EXPECT_FALSE(MortalLooper::sMarkSeen);
	EXPECT_EQ(1, deaths.load());
	EXPECT_FALSE(messenger.IsValid());
}

TEST(LooperLifetime, WaitingSendersAndLockersAreReleasedWhenTheLooperDies)
{
	std::atomic<int> deaths { 0 };
	MortalLooper* looper = new MortalLooper(&deaths);
	looper->Run();
	BMessenger messenger(looper);

	// The looper is busy with a slow message at the end of which it quits, so it never
	// unlocks: a locker waiting meanwhile must fail, and a message queued behind gets
	// B_NO_REPLY for its waiting sender instead of hanging.
	BMessage slowQuit('slqt');
	slowQuit.AddInt64("us", 100000);
	ASSERT_EQ(B_OK, looper->PostMessage(&slowQuit));

	struct Waiter {
		BMessenger target;
		BMessage reply;
		std::atomic<status_t> result { 1 };
	} waiter;
	waiter.target = messenger;
	thread_id sender = spawn_thread(
		[](void* data) -> status_t {
			Waiter* w = static_cast<Waiter*>(data);
			w->result = w->target.SendMessage('wait', &w->reply);
			return B_OK;
		},
		"sync sender", B_NORMAL_PRIORITY, &waiter);
	resume_thread(sender);

	struct Locker {
		BMessenger target;
		std::atomic<int> result { -1 };
	} locker { messenger };
	thread_id lockerThread = spawn_thread(
		[](void* data) -> status_t {
			Locker* l = static_cast<Locker*>(data);
			snooze(20000);
			l->result = l->target.LockTarget() ? 1 : 0;
			if (l->result == 1) {
				BLooper* looper = NULL;
				l->target.Target(&looper);
				looper->Unlock();
			}
			return B_OK;
		},
		"locker", B_NORMAL_PRIORITY, &locker);
	resume_thread(lockerThread);

	wait_for_thread(sender, NULL);
	wait_for_thread(lockerThread, NULL);
	EXPECT_EQ(1, deaths.load());
	// Either the message was queued before the looper died (B_NO_REPLY) or after (an error).
	if (waiter.result == B_OK)
		EXPECT_EQ((uint32)B_NO_REPLY, waiter.reply.what);
	else
		EXPECT_EQ(B_BAD_PORT_ID, waiter.result.load());
	EXPECT_EQ(0, locker.result.load());
}

TEST(LooperLifetime, LooperForThreadFindsRunningLoopers)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("found", &log);
	thread_id thread = looper->Run();
	EXPECT_EQ(looper, BLooper::LooperForThread(thread));
	EXPECT_EQ(NULL, BLooper::LooperForThread(find_thread(NULL)));
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_EQ(NULL, BLooper::LooperForThread(thread));
}

} // namespace
