#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

const int32 kMessagesEachWay = 10000;

// Floods its peer with numbered messages and checks that the peer's arrive complete and in
// order, while its own flood is still going out.
class Exchanger : public BLooper {
public:
	Exchanger(const char* name, sem_id done) : BLooper(name), fDone(done) {}

	void SetPeer(const BMessenger& peer) { fPeer = peer; }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'go  ':
				for (int32 i = 0; i < kMessagesEachWay; i++) {
					BMessage numbered('numb');
					numbered.AddInt32("seq", i);
					if (fPeer.SendMessage(&numbered) != B_OK)
						sendFailures++;
				}
				break;
			case 'numb':
			{
				int32 sequence = message->GetInt32("seq", -1);
				if (sequence != received)
					outOfOrder++;
				received++;
				if (received == kMessagesEachWay)
					release_sem(fDone);
				break;
			}
			default:
				BLooper::MessageReceived(message);
		}
	}

	int32 received = 0;
	int32 outOfOrder = 0;
	int32 sendFailures = 0;

private:
	BMessenger fPeer;
	sem_id fDone;
};

TEST(MessengerExchange, TwoLoopersUnderLoadLoseNothingAndKeepOrder)
{
	sem_id done = create_sem(0, "exchange done");
	Exchanger* a = new Exchanger("exchanger a", done);
	Exchanger* b = new Exchanger("exchanger b", done);
	a->SetPeer(BMessenger(b));
	b->SetPeer(BMessenger(a));
	a->Run();
	b->Run();
	// Both floods start at once, and a third party keeps posting into both meanwhile.
	ASSERT_EQ(B_OK, a->PostMessage('go  '));
	ASSERT_EQ(B_OK, b->PostMessage('go  '));
	for (int i = 0; i < 1000; i++) {
		a->PostMessage('nois');
		b->PostMessage('nois');
	}
	ASSERT_EQ(B_OK, acquire_sem_etc(done, 2, B_RELATIVE_TIMEOUT, 60000000));

	for (Exchanger* looper : { a, b }) {
		ASSERT_TRUE(looper->Lock());
		EXPECT_EQ(kMessagesEachWay, looper->received);
		EXPECT_EQ(0, looper->outOfOrder);
		EXPECT_EQ(0, looper->sendFailures);
		looper->Quit();
	}
	delete_sem(done);
}

// Several threads post to one looper at once: every message arrives, and each thread's
// messages keep their relative order.
class Collector : public BLooper {
public:
	static const int kSenders = 4;
	Collector(sem_id done, int32 expected) : BLooper("collector"), fDone(done), fExpected(expected)
	{
		for (int32& next : fNext)
			next = 0;
	}

	void MessageReceived(BMessage* message) override
	{
		int32 sender = message->GetInt32("sender", -1);
		int32 sequence = message->GetInt32("seq", -1);
		if (sender < 0 || sender >= kSenders || fNext[sender] != sequence)
			outOfOrder++;
		else
			fNext[sender]++;
		if (++total == fExpected)
			release_sem(fDone);
	}

	int32 total = 0;
	int32 outOfOrder = 0;

private:
	sem_id fDone;
	int32 fExpected;
	int32 fNext[kSenders];
};

TEST(MessengerExchange, ConcurrentSendersKeepTheirOwnOrder)
{
	const int32 kEach = 5000;
	sem_id done = create_sem(0, "collector done");
	Collector* collector = new Collector(done, kEach * Collector::kSenders);
	collector->Run();
	struct Sender {
		BMessenger target;
		int32 index;
	} senders[Collector::kSenders];
	thread_id threads[Collector::kSenders];
	for (int i = 0; i < Collector::kSenders; i++) {
		senders[i] = Sender { BMessenger(collector), i };
		threads[i] = spawn_thread(
			[](void* data) -> status_t {
				Sender* s = static_cast<Sender*>(data);
				for (int32 n = 0; n < kEach; n++) {
					BMessage message('conc');
					message.AddInt32("sender", s->index);
					message.AddInt32("seq", n);
					if (s->target.SendMessage(&message) != B_OK)
						return B_ERROR;
				}
				return B_OK;
			},
			"sender", B_NORMAL_PRIORITY, &senders[i]);
		resume_thread(threads[i]);
	}
	for (thread_id thread : threads) {
		status_t result;
		wait_for_thread(thread, &result);
		EXPECT_EQ(B_OK, result);
	}
	ASSERT_EQ(B_OK, acquire_sem_etc(done, 1, B_RELATIVE_TIMEOUT, 60000000));
	ASSERT_TRUE(collector->Lock());
	EXPECT_EQ(kEach * Collector::kSenders, collector->total);
	EXPECT_EQ(0, collector->outOfOrder);
	collector->Quit();
	delete_sem(done);
}

} // namespace
