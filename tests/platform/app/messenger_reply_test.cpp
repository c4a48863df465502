#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

#include "looper_fixture.h"
#include "support/WaitFor.h"

namespace {

// Answers by code: 'dubl' replies at once, 'late' after a delay, 'drop' never (the message
// is deleted unanswered), 'keep' detaches the message for a later answer, 'twce' replies twice,
// 'rr  ' asks its sender for a reply to its reply.
class Responder : public BLooper {
public:
	Responder() : BLooper("responder") {}
	~Responder() override { delete kept; }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'dubl':
			{
				sourceWaiting = message->IsSourceWaiting();
				BMessage reply('resu');
				reply.AddInt32("value", message->GetInt32("value", 0) * 2);
				replyStatus = message->SendReply(&reply);
				break;
			}
			case 'late':
				snooze(message->GetInt64("us", 0));
				replyStatus = message->SendReply('tard');
				break;
			case 'drop':
				break;
			case 'keep':
				kept = DetachCurrentMessage();
				break;
			case 'twce':
				replyStatus = message->SendReply('one ');
				secondStatus = message->SendReply('two ');
				break;
			case 'rr  ':
			{
				BMessage reply('ask ');
				replyStatus = message->SendReply(&reply, &replyToReply);
				break;
			}
			case 'self':
			{
				BMessage reply;
				selfStatus = BMessenger(this).SendMessage('dubl', &reply);
				break;
			}
			default:
				BLooper::MessageReceived(message);
		}
	}

	BMessage* kept = NULL;
	BMessage replyToReply;
	status_t replyStatus = 1;
	status_t secondStatus = 1;
	status_t selfStatus = 1;
	bool sourceWaiting = false;
};

class ReplyTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		responder = new Responder;
		responder->Run();
		target = BMessenger(responder);
	}
	void TearDown() override
	{
		if (responder->Lock())
			responder->Quit();
	}

	Responder* responder;
	BMessenger target;
};

TEST_F(ReplyTest, SynchronousSendGetsTheReply)
{
	BMessage request('dubl');
	request.AddInt32("value", 21);
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage(&request, &reply));
	EXPECT_EQ((uint32)'resu', reply.what);
	EXPECT_EQ(42, reply.GetInt32("value", 0));
	EXPECT_TRUE(reply.IsReply());
	EXPECT_TRUE(reply.WasDelivered());
	ASSERT_NE(nullptr, reply.Previous());
	EXPECT_EQ((uint32)'dubl', reply.Previous()->what);
	EXPECT_EQ(21, reply.Previous()->GetInt32("value", 0));
	ASSERT_TRUE(responder->Lock());
	EXPECT_TRUE(responder->sourceWaiting);
	EXPECT_EQ(B_OK, responder->replyStatus);
	responder->Unlock();

	// The same message may serve as request and reply.
	BMessage both('dubl');
	both.AddInt32("value", 5);
	ASSERT_EQ(B_OK, target.SendMessage(&both, &both));
	EXPECT_EQ(10, both.GetInt32("value", 0));
}

TEST_F(ReplyTest, ReplyTimeoutAndLateReplyAreHarmless)
{
	BMessage request('late');
	request.AddInt64("us", 150000);
	BMessage reply('none');
	bigtime_t start = system_time();
	EXPECT_EQ(B_TIMED_OUT, target.SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 20000));
	EXPECT_GE(system_time() - start, 20000);
	EXPECT_LT(system_time() - start, 150000);
	EXPECT_EQ((uint32)'none', reply.what);
	// The responder's late answer goes nowhere; the looper carries on.
	BMessage next('dubl');
	next.AddInt32("value", 1);
	ASSERT_EQ(B_OK, target.SendMessage(&next, &reply));
	EXPECT_EQ(2, reply.GetInt32("value", 0));
	ASSERT_TRUE(responder->Lock());
	EXPECT_EQ(B_OK, responder->replyStatus);
	responder->Unlock();
}

TEST_F(ReplyTest, MessageDeletedWithoutReplyAnswersNoReply)
{
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage('drop', &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);

	// A detached message can be answered later, from another thread.
	struct Async {
		BMessenger target;
		BMessage reply;
		std::atomic<status_t> result { 1 };
	} async;
	async.target = target;
	thread_id sender = spawn_thread(
		[](void* data) -> status_t {
			Async* a = static_cast<Async*>(data);
			a->result = a->target.SendMessage('keep', &a->reply);
			return B_OK;
		},
		"keeper", B_NORMAL_PRIORITY, &async);
	resume_thread(sender);
	BMessage* kept = NULL;
	wait_for([&] {
		if (!responder->Lock())
			return true;
		kept = responder->kept;
		responder->kept = NULL;
		responder->Unlock();
		return kept != NULL;
	});
	ASSERT_NE(nullptr, kept);
	EXPECT_TRUE(kept->IsSourceWaiting());
	EXPECT_EQ(B_OK, kept->SendReply('aftr'));
	EXPECT_FALSE(kept->IsSourceWaiting());
	EXPECT_EQ(B_DUPLICATE_REPLY, kept->SendReply('agan'));
	wait_for_thread(sender, NULL);
	EXPECT_EQ(B_OK, async.result.load());
	EXPECT_EQ((uint32)'aftr', async.reply.what);
	delete kept;
}

TEST_F(ReplyTest, SecondReplyIsRefused)
{
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage('twce', &reply));
	EXPECT_EQ((uint32)'one ', reply.what);
	ASSERT_TRUE(responder->Lock());
	EXPECT_EQ(B_OK, responder->replyStatus);
	EXPECT_EQ(B_DUPLICATE_REPLY, responder->secondStatus);
	responder->Unlock();
}

TEST_F(ReplyTest, SynchronousSendToOwnThreadWouldBlock)
{
	ASSERT_EQ(B_OK, target.SendMessage('self'));
	BMessage reply;
	// A second synchronous request orders us after 'self'.
	BMessage request('dubl');
	ASSERT_EQ(B_OK, target.SendMessage(&request, &reply));
	ASSERT_TRUE(responder->Lock());
	EXPECT_EQ(B_WOULD_BLOCK, responder->selfStatus);
	responder->Unlock();
}

TEST_F(ReplyTest, ReplyToAReply)
{
	struct Async {
		BMessenger target;
		BMessage reply;
		std::atomic<status_t> result { 1 };
	} async;
	async.target = target;
	BMessage reply;
	ASSERT_EQ(B_OK, target.SendMessage('rr  ', &reply));
	EXPECT_EQ((uint32)'ask ', reply.what);
	EXPECT_TRUE(reply.IsSourceWaiting());
	EXPECT_EQ(B_OK, reply.SendReply('answ'));
	// The responder's SendReply returns once our answer is in.
	ASSERT_EQ(B_OK, target.SendMessage('dubl', &async.reply));
	ASSERT_TRUE(responder->Lock());
	EXPECT_EQ(B_OK, responder->replyStatus);
	EXPECT_EQ((uint32)'answ', responder->replyToReply.what);
	EXPECT_TRUE(responder->replyToReply.IsReply());
	responder->Unlock();
}

TEST_F(ReplyTest, AsynchronousRepliesGoToTheReplyHandler)
{
	DeliveryLog log;
	RecordingLooper* home = new RecordingLooper("home", &log);
	RecordingHandler* inbox = new RecordingHandler("inbox", &log);
	home->AddHandler(inbox);
	home->Run();

	BMessage request('dubl');
	request.AddInt32("value", 4);
	ASSERT_EQ(B_OK, target.SendMessage(&request, inbox));
	BMessage viaMessenger('dubl');
	viaMessenger.AddInt32("value", 8);
	ASSERT_EQ(B_OK, target.SendMessage(&viaMessenger, BMessenger(home)));
	// PostMessage with a reply handler, too.
	BMessage posted('dubl');
	posted.AddInt32("value", 16);
	ASSERT_EQ(B_OK, responder->PostMessage(&posted, NULL, inbox));
	ASSERT_TRUE(log.WaitFor(3));
	std::vector<Delivery> entries = log.Entries();
	ASSERT_EQ(3u, entries.size());
	EXPECT_EQ("inbox", entries[0].handler);
	EXPECT_EQ("home", entries[1].handler);
	EXPECT_EQ("inbox", entries[2].handler);
	for (const Delivery& entry : entries)
		EXPECT_EQ((uint32)'resu', entry.what);
	ASSERT_TRUE(responder->Lock());
	EXPECT_FALSE(responder->sourceWaiting);
	responder->Unlock();

	ASSERT_TRUE(home->Lock());
	home->Quit();
	delete inbox;
}

TEST(Reply, NothingToReplyTo)
{
	BMessage undelivered('undl');
	EXPECT_EQ(B_BAD_REPLY, undelivered.SendReply('repl'));
	EXPECT_FALSE(undelivered.IsSourceWaiting());
	EXPECT_FALSE(undelivered.ReturnAddress().IsValid());
}

TEST(Messenger, TargetsComparisonsAndErrors)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("messenger target", &log);
	RecordingHandler* handler = new RecordingHandler("messenger handler", &log);
	RecordingHandler loose("loose", &log);
	looper->AddHandler(handler);

	status_t status = 1;
	BMessenger toHandler(handler, NULL, &status);
	EXPECT_EQ(B_OK, status);
	BMessenger alsoHandler(handler, looper);
	BMessenger toLooper(looper);
	BMessenger preferred(NULL, looper);
	EXPECT_TRUE(toHandler == alsoHandler);
	EXPECT_TRUE(toHandler != toLooper);
	EXPECT_TRUE(toLooper != preferred);
	EXPECT_TRUE(toHandler < toLooper || toLooper < toHandler);
	EXPECT_TRUE(toHandler.IsTargetLocal());
	EXPECT_EQ(getpid(), toHandler.Team());

	BLooper* found = NULL;
	EXPECT_EQ(handler, toHandler.Target(&found));
	EXPECT_EQ(looper, found);
	EXPECT_EQ(NULL, preferred.Target(&found));
	EXPECT_EQ(looper, found);

	BMessenger bad(&loose, NULL, &status);
	EXPECT_EQ(B_MISMATCHED_VALUES, status);
	EXPECT_FALSE(bad.IsValid());
	BLooper* otherLooper = new BLooper("other");
	BMessenger other(handler, otherLooper, &status);
	EXPECT_EQ(B_MISMATCHED_VALUES, status);
	// Never run, and locked by us since its construction: Quit() deletes it.
	otherLooper->Quit();
	BMessenger none((BHandler*)NULL, NULL, &status);
	EXPECT_EQ(B_BAD_VALUE, status);
	EXPECT_FALSE(BMessenger().IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, BMessenger().SendMessage('void'));

	looper->Run();
	EXPECT_EQ(B_OK, toHandler.LockTargetWithTimeout(1000000));
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	looper->Lock();
	looper->Quit();
	delete handler;
}

} // namespace
