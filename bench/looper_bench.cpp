// Message throughput between loopers and the latency of a synchronous round trip.
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <benchmark/benchmark.h>

namespace {

const int32 kBatch = 1000;

// Counts arrivals and signals each full batch; in ping-pong mode it answers every message.
class Counter : public BLooper {
public:
	Counter(const char* name, sem_id batchDone) : BLooper(name), fDone(batchDone) {}

	void SetPeer(const BMessenger& peer) { fPeer = peer; }

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'send':
			{
				// Floods the peer with one batch.
				BMessage item('item');
				item.AddInt32("seq", 0);
				for (int32 i = 0; i < kBatch; i++)
					fPeer.SendMessage(&item);
				break;
			}
			case 'item':
				if (++fCount == kBatch) {
					fCount = 0;
					release_sem(fDone);
				}
				break;
			case 'ping':
			{
				int32 left = message->GetInt32("left", 0);
				if (left == 0) {
					release_sem(fDone);
					break;
				}
				BMessage next('ping');
				next.AddInt32("left", left - 1);
				fPeer.SendMessage(&next);
				break;
			}
			case 'echo':
				message->SendReply(message);
				break;
			default:
				BLooper::MessageReceived(message);
		}
	}

private:
	BMessenger fPeer;
	sem_id fDone;
	int32 fCount = 0;
};

struct Pair {
	sem_id done;
	Counter* a;
	Counter* b;

	Pair()
	{
		done = create_sem(0, "bench batch");
		a = new Counter("bench a", done);
		b = new Counter("bench b", done);
		a->SetPeer(BMessenger(b));
		b->SetPeer(BMessenger(a));
		a->Run();
		b->Run();
	}
	~Pair()
	{
		for (Counter* looper : { a, b }) {
			looper->Lock();
			looper->Quit();
		}
		delete_sem(done);
	}
};

void
BM_OneWay(benchmark::State& state)
{
	Pair pair;
	for (auto _ : state) {
		pair.a->PostMessage('send');
		acquire_sem(pair.done);
	}
	state.SetItemsProcessed(state.iterations() * kBatch);
	state.SetLabel("messages posted by one looper and dispatched by another");
}
BENCHMARK(BM_OneWay)->Unit(benchmark::kMillisecond)->UseRealTime();

void
BM_PingPong(benchmark::State& state)
{
	Pair pair;
	for (auto _ : state) {
		BMessage ping('ping');
		ping.AddInt32("left", kBatch);
		pair.a->PostMessage(&ping);
		acquire_sem(pair.done);
	}
	// Each hop is one message posted and dispatched.
	state.SetItemsProcessed(state.iterations() * (kBatch + 1));
	state.SetLabel("one message in flight, bounced between two loopers");
}
BENCHMARK(BM_PingPong)->Unit(benchmark::kMillisecond)->UseRealTime();

void
BM_SynchronousRoundTrip(benchmark::State& state)
{
	Pair pair;
	BMessenger target(pair.b);
	BMessage request('echo');
	request.AddInt32("value", 1);
	BMessage reply;
	for (auto _ : state) {
		if (target.SendMessage(&request, &reply) != B_OK) {
			state.SkipWithError("send failed");
			break;
		}
	}
	state.SetItemsProcessed(state.iterations());
	state.SetLabel("SendMessage with reply, latency per round trip");
}
BENCHMARK(BM_SynchronousRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Four threads post into one looper at once: the cost of contention on its queue.
void
BM_FourSendersOneLooper(benchmark::State& state)
{
	const int kSenders = 4;
	sem_id done = create_sem(0, "bench batch");
	Counter* target = new Counter("bench target", done);
	target->Run();
	BMessenger messenger(target);
	for (auto _ : state) {
		thread_id threads[kSenders];
		for (thread_id& thread : threads) {
			thread = spawn_thread(
				[](void* data) -> status_t {
					BMessenger* to = static_cast<BMessenger*>(data);
					BMessage item('item');
					for (int32 i = 0; i < kBatch / kSenders; i++)
						to->SendMessage(&item);
					return B_OK;
				},
				"bench sender", B_NORMAL_PRIORITY, &messenger);
			resume_thread(thread);
		}
		for (thread_id thread : threads)
			wait_for_thread(thread, NULL);
		acquire_sem(done);
	}
	state.SetItemsProcessed(state.iterations() * kBatch);
	state.SetLabel("messages from four threads into one looper (thread start included)");
	target->Lock();
	target->Quit();
	delete_sem(done);
}
BENCHMARK(BM_FourSendersOneLooper)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
