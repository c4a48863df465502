// Messaging as a Be API programmer writes it, with no more includes than the API's tutorials
// use: a BMessageRunner that ticks five times, a BMessageFilter that keeps digits away from
// the view, values read with the finders that return them, and a worker thread that talks
// to the window through a port and counts with atomic_add().
//
// It prints what happens on standard output, for the end-to-end test.
#include <Application.h>
#include <MessageFilter.h>
#include <MessageRunner.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

enum {
	MSG_TICK = 'tick',
	MSG_FROM_PORT = 'port',
};

static int32 sSum = 0;

class DigitFilter : public BMessageFilter {
public:
	DigitFilter()
		: BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE, B_KEY_DOWN)
	{
	}

	filter_result Filter(BMessage* message, BHandler** target)
	{
		const char* bytes = message->FindString("bytes");
		if (bytes != NULL && bytes[0] >= '0' && bytes[0] <= '9') {
			printf("filtered %s\n", bytes);
			fflush(stdout);
			return B_SKIP_MESSAGE;
		}
		return B_DISPATCH_MESSAGE;
	}
};

class BoardView : public BView {
public:
	BoardView(BRect frame)
		: BView(frame, "board", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fTicks(0), fPortTotal(0)
	{
		SetViewColor(240, 240, 230);
		fTyped[0] = '\0';
	}

	void AttachedToWindow()
	{
		MakeFocus(true);
	}

	void Draw(BRect)
	{
		// One blue block per tick.
		SetHighColor(40, 90, 200);
		for (int32 i = 0; i < fTicks; i++)
			FillRect(BRect(10 + i * 30, 10, 35 + i * 30, 40));
		// A green bar as long as the port's total.
		SetHighColor(50, 160, 60);
		if (fPortTotal > 0)
			FillRect(BRect(10, 50, 10 + fPortTotal * 10, 70));
		SetHighColor(0, 0, 0);
		DrawString(fTyped, BPoint(10, 100));
	}

	void KeyDown(const char* bytes, int32 numBytes)
	{
		size_t length = strlen(fTyped);
		if (length + numBytes < sizeof(fTyped) - 1 && bytes[0] >= ' ') {
			strncat(fTyped, bytes, numBytes);
			printf("typed %s\n", fTyped);
			fflush(stdout);
			Invalidate();
		}
	}

	void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case MSG_TICK:
				fTicks += message->FindInt32("count");
				printf("tick %d\n", (int)fTicks);
				fflush(stdout);
				Invalidate();
				break;
			case MSG_FROM_PORT:
			{
				// The value-returning finders, with a default for a missing field.
				int32 value = message->FindInt32("value");
				bool last = message->FindBool("last");
				const char* note = message->GetString("note", "none");
				fPortTotal += value;
				if (last) {
					printf("port total %d, atomic sum %d, note %s\n", (int)fPortTotal,
						(int)atomic_get(&sSum), note);
					fflush(stdout);
				}
				Invalidate();
				break;
			}
			default:
				BView::MessageReceived(message);
		}
	}

private:
	int32 fTicks;
	int32 fPortTotal;
	char fTyped[64];
};

struct WorkerData {
	port_id port;
	BMessenger target;
};

static int32
worker(void* data)
{
	WorkerData* work = (WorkerData*)data;
	for (;;) {
		int32 code;
		int32 value;
		ssize_t size = read_port(work->port, &code, &value, sizeof(value));
		if (size < 0)
			break;
		atomic_add(&sSum, value);
		BMessage message(MSG_FROM_PORT);
		message.AddInt32("value", value);
		message.AddBool("last", code == 'last');
		if (code == 'last')
			message.AddString("note", "all read");
		work->target.SendMessage(&message);
		if (code == 'last')
			break;
	}
	delete work;
	return 0;
}

class MessagesWindow : public BWindow {
public:
	MessagesWindow()
		: BWindow(BRect(120, 120, 520, 360), "Messages", B_TITLED_WINDOW, 0), fRunner(NULL)
	{
		fBoard = new BoardView(Bounds());
		AddChild(fBoard);
		AddCommonFilter(new DigitFilter);
	}

	void Start()
	{
		BMessage tick(MSG_TICK);
		tick.AddInt32("count", 1);
		fRunner = new BMessageRunner(BMessenger(fBoard), &tick, 100000, 5);

		port_id port = create_port(8, "numbers");
		WorkerData* data = new WorkerData;
		data->port = port;
		data->target = BMessenger(fBoard);
		thread_id thread = spawn_thread(worker, "port reader", B_NORMAL_PRIORITY, data);
		resume_thread(thread);
		for (int32 value = 1; value <= 4; value++)
			write_port(port, value < 4 ? 'numb' : 'last', &value, sizeof(value));
		port_info info;
		if (get_port_info(port, &info) == B_OK)
			printf("port %s has room for %d\n", info.name, (int)info.capacity);
		status_t exitValue;
		wait_for_thread(thread, &exitValue);
		delete_port(port);
		fflush(stdout);
	}

	bool QuitRequested()
	{
		delete fRunner;
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	BoardView* fBoard;
	BMessageRunner* fRunner;
};

class MessagesApp : public BApplication {
public:
	MessagesApp()
		: BApplication("application/x-vnd.Sample-Messages")
	{
	}

	void ReadyToRun()
	{
		MessagesWindow* window = new MessagesWindow;
		window->Show();
		window->Start();
		printf("ready\n");
		fflush(stdout);
	}
};

int
main()
{
	MessagesApp app;
	app.Run();
	return 0;
}
