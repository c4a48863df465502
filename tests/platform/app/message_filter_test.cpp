#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <string>

#include "looper_fixture.h"

namespace {

void QuitLooper(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

BMessage Numbered(uint32 what, int32 sequence)
{
	BMessage message(what);
	message.AddInt32("seq", sequence);
	return message;
}

// Skips messages whose "seq" is odd, counting what it saw.
class OddSkipper : public BMessageFilter
{
public:
	OddSkipper() : BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE) {}
	filter_result Filter(BMessage* message, BHandler**) override
	{
		seen++;
		return message->FindInt32("seq") % 2 != 0 ? B_SKIP_MESSAGE : B_DISPATCH_MESSAGE;
	}
	int seen = 0;
};

BHandler* sRedirectTo = NULL;

filter_result Redirect(BMessage*, BHandler** target, BMessageFilter*)
{
	*target = sRedirectTo;
	return B_DISPATCH_MESSAGE;
}

filter_result SkipAll(BMessage*, BHandler**, BMessageFilter*)
{
	return B_SKIP_MESSAGE;
}

TEST(MessageFilter, CommonFiltersRunBeforeHandlerFiltersAndCanSkip)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("filtered", &log);
	RecordingHandler* handler = new RecordingHandler("handler", &log);
	looper->AddHandler(handler);
	OddSkipper* common = new OddSkipper;
	looper->AddCommonFilter(common);
	EXPECT_EQ(looper, common->Looper());
	// Only 'hand' messages for the handler are skipped by its own filter.
	BMessageFilter* own = new BMessageFilter('hand', SkipAll);
	handler->AddFilter(own);
	EXPECT_EQ(looper, own->Looper());
	EXPECT_EQ('hand', own->Command());
	EXPECT_FALSE(own->FiltersAnyCommand());
	EXPECT_TRUE(common->FiltersAnyCommand());
	looper->Run();

	for (int32 i = 0; i < 6; i++) {
		BMessage message = Numbered(i < 4 ? 'hand' : 'othr', i);
		looper->PostMessage(&message, handler);
	}
	BMessage last = Numbered('last', 10);
	looper->PostMessage(&last);
	ASSERT_TRUE(log.WaitFor(2));
	std::vector<Delivery> entries = log.Entries();
	// 0..3 'hand': odd ones skipped in common, even ones by the handler's filter.
	// 4 'othr' reaches the handler, 5 is odd; 'last' reaches the looper.
	ASSERT_EQ(2u, entries.size());
	EXPECT_EQ(4, entries[0].sequence);
	EXPECT_EQ("handler", entries[0].handler);
	EXPECT_EQ("filtered", entries[1].handler);
	EXPECT_EQ(7, common->seen);
	QuitLooper(looper);
}

TEST(MessageFilter, ATargetChangeRedirectsWithinTheLooperOnly)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("redirecting", &log);
	RecordingHandler* handler = new RecordingHandler("other", &log);
	looper->AddHandler(handler);
	RecordingHandler outsider("outsider", &log);
	looper->AddCommonFilter(new BMessageFilter('redi', Redirect));
	looper->Run();

	struct Case
	{
		BHandler* target;
		const char* reached;
	} cases[] = {{handler, "other"}, {NULL, NULL}, {&outsider, NULL}};
	for (const Case& c : cases) {
		ASSERT_TRUE(looper->Lock());
		sRedirectTo = c.target;
		looper->Unlock();
		// Counted before posting: the looper may deliver both before this thread looks again.
		size_t before = log.Entries().size();
		BMessage message('redi');
		looper->PostMessage(&message);
		BMessage marker('mark');
		looper->PostMessage(&marker);
		ASSERT_TRUE(log.WaitFor(before + (c.reached ? 2 : 1)));
		std::vector<Delivery> entries = log.Entries();
		if (c.reached != NULL) {
			EXPECT_EQ(c.reached, entries[entries.size() - 2].handler);
			EXPECT_EQ((uint32)'redi', entries[entries.size() - 2].what);
		}
		EXPECT_EQ((uint32)'mark', entries.back().what);
		// Nothing else arrived: the marker follows immediately.
		EXPECT_EQ(before + (c.reached ? 2 : 1), entries.size());
	}
	QuitLooper(looper);
}

TEST(MessageFilter, DeliveryAndSourceSelectWhichMessagesAFilterSees)
{
	struct Case
	{
		message_delivery delivery;
		message_source source;
		bool seesPosted;
	} cases[] = {
	    {B_ANY_DELIVERY, B_ANY_SOURCE, true},
	    {B_PROGRAMMED_DELIVERY, B_LOCAL_SOURCE, true},
	    {B_DROPPED_DELIVERY, B_ANY_SOURCE, false},
	    {B_ANY_DELIVERY, B_REMOTE_SOURCE, false},
	};
	for (const Case& c : cases) {
		DeliveryLog log;
		RecordingLooper* looper = new RecordingLooper("sources", &log);
		looper->AddCommonFilter(new BMessageFilter(c.delivery, c.source, 'post', SkipAll));
		looper->Run();
		BMessage message('post');
		looper->PostMessage(&message);
		BMessage marker('mark');
		looper->PostMessage(&marker);
		// Wait for the marker, which always arrives last; one look at the log each time, so an
		// entry that arrives meanwhile is not waited for twice.
		for (;;) {
			std::vector<Delivery> entries = log.Entries();
			if (!entries.empty() && entries.back().what == 'mark')
				break;
			ASSERT_TRUE(log.WaitFor(entries.size() + 1));
		}
		EXPECT_EQ(c.seesPosted ? 1u : 2u, log.Entries().size());
		QuitLooper(looper);
	}
}

TEST(MessageFilter, ListsCanBeReplacedAndFiltersRemoved)
{
	BLooper* looper = new BLooper("lists");
	BMessageFilter* first = new BMessageFilter('one');
	looper->AddCommonFilter(first);
	// A filter belongs to one owner at a time.
	BHandler handler("handler");
	handler.AddFilter(first);
	EXPECT_EQ(NULL, handler.FilterList());
	EXPECT_TRUE(looper->RemoveCommonFilter(first));
	EXPECT_FALSE(looper->RemoveCommonFilter(first));
	EXPECT_EQ(NULL, first->Looper());
	handler.AddFilter(first);
	ASSERT_NE(nullptr, handler.FilterList());
	EXPECT_EQ(1, handler.FilterList()->CountItems());

	BList* list = new BList;
	list->AddItem(new BMessageFilter('two'));
	list->AddItem(new BMessageFilter('thre'));
	looper->SetCommonFilterList(list);
	EXPECT_EQ(list, looper->CommonFilterList());
	EXPECT_EQ(looper, static_cast<BMessageFilter*>(list->ItemAt(1))->Looper());
	// Replacing deletes the old filters (ASan sees a leak otherwise).
	looper->SetCommonFilterList(NULL);
	EXPECT_EQ(NULL, looper->CommonFilterList());
	looper->Quit();
}

TEST(MessageFinders, ValueFormsReturnTheValueOrANeutralOne)
{
	BMessage message('vals');
	message.AddInt32("int", 7);
	message.AddInt32("int", 8);
	message.AddString("text", "first");
	message.AddString("text", "second");
	message.AddBool("flag", true);
	message.AddFloat("float", 2.5f);
	message.AddDouble("double", 0.25);
	message.AddInt64("big", 1LL << 40);
	message.AddInt16("short", -3);
	message.AddInt8("tiny", 5);
	message.AddPoint("point", BPoint(3, 4));
	message.AddRect("rect", BRect(1, 2, 3, 4));

	EXPECT_EQ(7, message.FindInt32("int"));
	EXPECT_EQ(8, message.FindInt32("int", 1));
	EXPECT_EQ(0, message.FindInt32("int", 2));
	EXPECT_EQ(0, message.FindInt32("text"));
	EXPECT_EQ(0, message.FindInt32("missing"));
	EXPECT_STREQ("first", message.FindString("text"));
	EXPECT_STREQ("second", message.FindString("text", 1));
	EXPECT_EQ(NULL, message.FindString("int"));
	EXPECT_TRUE(message.FindBool("flag"));
	EXPECT_FALSE(message.FindBool("missing"));
	EXPECT_FLOAT_EQ(2.5f, message.FindFloat("float"));
	EXPECT_DOUBLE_EQ(0.25, message.FindDouble("double"));
	EXPECT_EQ(1LL << 40, message.FindInt64("big"));
	EXPECT_EQ(-3, message.FindInt16("short"));
	EXPECT_EQ(5, message.FindInt8("tiny"));
	EXPECT_EQ(BPoint(3, 4), message.FindPoint("point"));
	EXPECT_EQ(BPoint(0, 0), message.FindPoint("missing"));
	EXPECT_EQ(BRect(1, 2, 3, 4), message.FindRect("rect"));
	EXPECT_FALSE(message.FindRect("missing").IsValid());

	// The status forms still resolve as before.
	int32 value = 0;
	EXPECT_EQ(B_OK, message.FindInt32("int", &value));
	EXPECT_EQ(7, value);
	const char* text = NULL;
	EXPECT_EQ(B_OK, message.FindString("text", 1, &text));
	EXPECT_STREQ("second", text);

	EXPECT_TRUE(message.HasInt32("int", 1));
	EXPECT_FALSE(message.HasInt32("int", 2));
	EXPECT_TRUE(message.HasString("text"));
	EXPECT_FALSE(message.HasString("int"));
	EXPECT_TRUE(message.HasPoint("point"));
	EXPECT_TRUE(message.HasRect("rect"));
	EXPECT_TRUE(message.HasBool("flag"));
	EXPECT_TRUE(message.HasFloat("float"));
}

TEST(MessageRunner, SendsCountTimesThenExpires)
{
	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("runner target", &log);
	looper->Run();
	BMessage tick('tick');
	BMessageRunner runner(BMessenger(looper), &tick, 10000, 3);
	ASSERT_EQ(B_OK, runner.InitCheck());
	ASSERT_TRUE(log.WaitFor(3));
	for (const Delivery& entry : log.Entries())
		EXPECT_EQ((uint32)'tick', entry.what);
	// Once the last message is sent, the runner has expired.
	bigtime_t interval = 0;
	int32 count = 0;
	for (int i = 0; i < 500 && runner.GetInfo(&interval, &count) == B_OK; i++)
		snooze(1000);
	EXPECT_EQ(B_BAD_VALUE, runner.GetInfo(&interval, &count));
	EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(5000));
	EXPECT_EQ(3u, log.Entries().size());
	QuitLooper(looper);
}

TEST(MessageRunner, ChangesAndBadArguments)
{
	BMessage tick('tick');
	BMessenger nowhere;
	struct Case
	{
		const BMessage* message;
		bigtime_t interval;
		int32 count;
		status_t expected;
	} cases[] = {{&tick, 0, 1, B_BAD_VALUE},
	             {&tick, -5, 1, B_BAD_VALUE},
	             {&tick, 1000, 0, B_BAD_VALUE},
	             {NULL, 1000, 1, B_BAD_VALUE},
	             {&tick, 1000000, -1, B_OK}};
	for (const Case& c : cases) {
		BMessageRunner runner(nowhere, c.message, c.interval, c.count);
		EXPECT_EQ(c.expected, runner.InitCheck());
	}

	DeliveryLog log;
	RecordingLooper* looper = new RecordingLooper("runner changes", &log);
	looper->Run();
	// A runner that would wait an hour sends soon after its interval is shortened.
	BMessageRunner runner(BMessenger(looper), &tick, 3600000000LL);
	bigtime_t interval = 0;
	int32 count = 0;
	ASSERT_EQ(B_OK, runner.GetInfo(&interval, &count));
	EXPECT_EQ(3600000000LL, interval);
	EXPECT_EQ(-1, count);
	EXPECT_EQ(B_OK, runner.SetCount(2));
	EXPECT_EQ(B_OK, runner.SetInterval(1000));
	EXPECT_EQ(B_BAD_VALUE, runner.SetInterval(0));
	ASSERT_TRUE(log.WaitFor(2));
	QuitLooper(looper);
}

} // namespace
