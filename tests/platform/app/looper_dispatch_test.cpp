#include <AppDefs.h>
#include <Autolock.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>

#include "looper_fixture.h"
#include "support/WaitFor.h"

namespace {

BMessage
Numbered(uint32 what, int32 sequence)
{
	BMessage message(what);
	message.AddInt32("seq", sequence);
	return message;
}

// Stops a running looper from the test thread, which must hold the lock to do so.
void
QuitLooper(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

TEST(LooperDispatch, MessagesArriveInOrderAtTheirHandlers)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("dispatch", &log);
	RecordingHandler* first = new RecordingHandler("first", &log);
	RecordingHandler* second = new RecordingHandler("second", &log);
	looper->AddHandler(first);
	looper->AddHandler(second);
	EXPECT_EQ(3, looper->CountHandlers());
	EXPECT_EQ(looper, looper->HandlerAt(0));
	EXPECT_EQ(looper, first->Looper());
	EXPECT_EQ(looper, first->NextHandler());
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(thread, looper->Thread());

	// Handler per message, cycling through: NULL (preferred = the looper), first, second.
	BHandler* targets[] = { NULL, first, second };
	const char* names[] = { "dispatch", "first", "second" };
	const int kMessages = 300;
	for (int i = 0; i < kMessages; i++) {
		BMessage message = Numbered('ordr', i);
		ASSERT_EQ(B_OK, looper->PostMessage(&message, targets[i % 3]));
	}
	ASSERT_TRUE(log.WaitFor(kMessages));
	std::vector<Delivery> entries = log.Entries();
	ASSERT_EQ((size_t)kMessages, entries.size());
	for (int i = 0; i < kMessages; i++) {
		EXPECT_EQ(i, entries[i].sequence);
		EXPECT_EQ(names[i % 3], entries[i].handler) << i;
		EXPECT_EQ(thread, entries[i].thread);
	}

	QuitLooper(looper);
	delete first;
	delete second;
}

TEST(LooperDispatch, PreferredHandlerAndHandlerChecks)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("preferred", &log);
	RecordingHandler* preferred = new RecordingHandler("preferred handler", &log);
	RecordingHandler stranger("stranger", &log);
	looper->AddHandler(preferred);
	looper->SetPreferredHandler(preferred);
	EXPECT_EQ(preferred, looper->PreferredHandler());
	// Only a handler of this looper can be preferred.
	looper->SetPreferredHandler(&stranger);
	EXPECT_EQ(NULL, looper->PreferredHandler());
	looper->SetPreferredHandler(preferred);
	looper->Run();

	EXPECT_EQ(B_MISMATCHED_VALUES, looper->PostMessage('strn', &stranger));
	EXPECT_EQ(B_BAD_VALUE, looper->PostMessage((BMessage*)NULL));
	// An explicit NULL handler means the preferred handler; the forms without a handler
	// mean the looper itself.
	ASSERT_EQ(B_OK, looper->PostMessage('pref', NULL));
	BMessage toPreferredHandler('prf2');
	ASSERT_EQ(B_OK, looper->PostMessage(&toPreferredHandler, NULL));
	ASSERT_EQ(B_OK, looper->PostMessage('loop'));
	BMessage toItself('lop2');
	ASSERT_EQ(B_OK, looper->PostMessage(&toItself));
	// A messenger without a handler also means the preferred handler.
	BMessenger toPreferred(NULL, looper);
	ASSERT_EQ(B_OK, toPreferred.SendMessage('msgr'));
	BMessenger toLooper(looper);
	ASSERT_EQ(B_OK, toLooper.SendMessage('self'));
	ASSERT_TRUE(log.WaitFor(6));
	std::vector<Delivery> entries = log.Entries();
	const char* expected[] = {"preferred handler", "preferred handler", "preferred", "preferred",
		"preferred handler", "preferred"};
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(expected[i], entries[i].handler) << "message " << i;

	QuitLooper(looper);
	delete preferred;
}

TEST(LooperDispatch, UnhandledMessagesTravelTheChain)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("chain end", &log);
	RecordingHandler* inner = new RecordingHandler("inner", &log, true);
	RecordingHandler* outer = new RecordingHandler("outer", &log, true);
	looper->AddHandler(inner);
	looper->AddHandler(outer);
	// inner -> outer -> looper
	inner->SetNextHandler(outer);
	looper->Run();

	ASSERT_EQ(B_OK, looper->PostMessage('chan', inner));
	ASSERT_TRUE(log.WaitFor(3));
	std::vector<Delivery> entries = log.Entries();
	ASSERT_EQ(3u, entries.size());
	EXPECT_EQ("inner", entries[0].handler);
	EXPECT_EQ("outer", entries[1].handler);
	EXPECT_EQ("chain end", entries[2].handler);

	// At the end of the chain a waiting sender learns the message was not understood.
	BMessenger messenger(inner);
	BMessage reply;
	ASSERT_EQ(B_OK, messenger.SendMessage('what', &reply));
	EXPECT_EQ((uint32)B_MESSAGE_NOT_UNDERSTOOD, reply.what);
	EXPECT_TRUE(reply.IsReply());

	QuitLooper(looper);
	delete inner;
	delete outer;
}

TEST(LooperDispatch, MessagesForARemovedHandlerAreDropped)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("removal", &log);
	RecordingHandler* handler = new RecordingHandler("leaving", &log);
	looper->AddHandler(handler);
	BMessenger toHandler(handler);
	ASSERT_TRUE(toHandler.IsValid());
	looper->Run();

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->RemoveHandler(handler));
	EXPECT_FALSE(looper->RemoveHandler(handler));
	EXPECT_EQ(NULL, handler->Looper());
	looper->Unlock();

	// The handler is gone from the looper: a waiting sender gets B_NO_REPLY, nothing is
	// delivered, and the looper goes on with the next message.
	BMessage reply;
	ASSERT_EQ(B_OK, toHandler.SendMessage('gone', &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
	ASSERT_EQ(B_OK, looper->PostMessage('next'));
	ASSERT_TRUE(log.WaitFor(1));
	std::vector<Delivery> entries = log.Entries();
	ASSERT_EQ(1u, entries.size());
	EXPECT_EQ((uint32)'next', entries[0].what);

	// A deleted handler leaves its looper on the way out.
	RecordingHandler* shortLived = new RecordingHandler("short", &log);
	ASSERT_TRUE(looper->Lock());
	looper->AddHandler(shortLived);
	EXPECT_EQ(2, looper->CountHandlers());
	delete shortLived;
	EXPECT_EQ(1, looper->CountHandlers());
	looper->Unlock();

	QuitLooper(looper);
	delete handler;
}

class DetachingLooper : public BLooper {
public:
	DetachingLooper() : BLooper("detacher"), detached(NULL), done(create_sem(0, "detached")) {}
	~DetachingLooper() { delete_sem(done); }

	void MessageReceived(BMessage* message) override
	{
		current = CurrentMessage() == message;
		delivered = message->WasDelivered();
		detached = DetachCurrentMessage();
		afterDetach = CurrentMessage();
		release_sem(done);
	}

	BMessage* detached;
	BMessage* afterDetach = NULL;
	bool current = false;
	bool delivered = false;
	sem_id done;
};

TEST(LooperDispatch, CurrentMessageCanBeDetached)
{
	DetachingLooper* looper = new DetachingLooper;
	sem_id done = looper->done;
	looper->Run();
	BMessage message = Numbered('dtch', 7);
	ASSERT_EQ(B_OK, looper->PostMessage(&message));
	ASSERT_EQ(B_OK, acquire_sem_etc(done, 1, B_RELATIVE_TIMEOUT, kWaitBound));
	ASSERT_TRUE(looper->Lock());
	EXPECT_TRUE(looper->current);
	EXPECT_TRUE(looper->delivered);
	EXPECT_EQ(NULL, looper->afterDetach);
	ASSERT_NE(nullptr, looper->detached);
	EXPECT_EQ(7, looper->detached->GetInt32("seq", 0));
	// The posted original is untouched: the queue holds copies.
	EXPECT_FALSE(message.WasDelivered());
	delete looper->detached;
	looper->Quit();
}

TEST(LooperDispatch, LockIsRecursiveAndExcludesTheLoop)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("locking", &log);
	// The constructor leaves the looper locked by its creator until Run().
	EXPECT_TRUE(looper->IsLocked());
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(2, looper->CountLocks());
	EXPECT_EQ(find_thread(NULL), looper->LockingThread());
	ASSERT_EQ(B_OK, looper->PostMessage('wait'));
	// While we hold the lock the looper cannot dispatch.
	EXPECT_FALSE(log.WaitFor(1, 50000));
	looper->Unlock();
	{
		BAutolock stillLocked(looper);
		EXPECT_TRUE(stillLocked.IsLocked());
		EXPECT_EQ(2, looper->CountLocks());
	}
	looper->Unlock();
	EXPECT_TRUE(log.WaitFor(1));

	// Another thread cannot take the lock while we hold it.
	ASSERT_TRUE(looper->Lock());
	struct Try {
		BLooper* looper;
		std::atomic<status_t> result { 1 };
	} attempt { looper };
	thread_id other = spawn_thread(
		[](void* data) -> status_t {
			Try* t = static_cast<Try*>(data);
			t->result = t->looper->LockWithTimeout(20000);
			return B_OK;
		},
		"lock attempt", B_NORMAL_PRIORITY, &attempt);
	resume_thread(other);
	wait_for_thread(other, NULL);
	EXPECT_EQ(B_TIMED_OUT, attempt.result.load());
	looper->Quit();
}

TEST(MessageQueue, KeepsOrderAndFindsByCode)
{
	BMessageQueue queue;
	EXPECT_TRUE(queue.IsEmpty());
	BMessage* a = new BMessage('aaaa');
	BMessage* b = new BMessage('bbbb');
	BMessage* c = new BMessage('aaaa');
	queue.AddMessage(a);
	queue.AddMessage(b);
	queue.AddMessage(c);
	EXPECT_EQ(3, queue.CountMessages());
	EXPECT_EQ(a, queue.FindMessage((int32)0));
	EXPECT_EQ(c, queue.FindMessage('aaaa', 1));
	EXPECT_EQ(NULL, queue.FindMessage('aaaa', 2));
	EXPECT_EQ(NULL, queue.FindMessage((int32)3));
	queue.RemoveMessage(b);
	delete b;
	EXPECT_TRUE(queue.Lock());
	EXPECT_TRUE(queue.IsLocked());
	queue.Unlock();
	EXPECT_FALSE(queue.IsLocked());
	BMessage* next = queue.NextMessage();
	EXPECT_EQ(a, next);
	delete next;
	// c is deleted with the queue.
	EXPECT_EQ(1, queue.CountMessages());
}

} // namespace
