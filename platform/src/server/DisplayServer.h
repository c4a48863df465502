// The display server: one thread that owns the backend (SDL or headless), creates and shows
// the native windows, presents the frames windows hand it, and turns input into calls of the
// owning window's sink. Windows talk to it from their own threads; it never waits on them.
#ifndef _BPRIVATE_DISPLAY_SERVER_H
#define _BPRIVATE_DISPLAY_SERVER_H

#include "server/Backend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace BPrivate {

// Receives the events of one window, on the server thread.
class ServerWindowSink {
public:
	virtual ~ServerWindowSink() {}
	virtual void HandleServerEvent(const ServerEvent& event) = 0;
};

class DisplayServer {
public:
	// The running server, started on first use; nullptr (after one message on standard
	// error) when there is no display and no explicit choice of the headless backend.
	static DisplayServer* Get();
	// Begins connecting to the display on the server's thread and returns at once, so that a
	// program sets itself up meanwhile; the first Get() waits for the connection. Does nothing
	// (and says nothing) when there is no display to start. Call it from the main thread before
	// any other thread starts: it may set the environment for Xlib.
	static void StartInBackground();
	// "headless" or "sdl"; decides for the next start. Tests call it before any window.
	static void SetBackendChoice(const char* name);
	// True when the server runs, or Get() would start one without complaint.
	static bool CanStart();
	// True when the server would start (or runs) the headless backend.
	static bool WouldBeHeadless();

	bool IsHeadless() const { return fHeadless; }
	// Device pixels per Be coordinate (1, 2 or 3), fixed for the life of the server. Windows,
	// positions and sizes are in Be coordinates; frames are Scale() times as wide and high.
	int32 Scale() const { return fScale; }
	const char* BackendName() const;

	int32 CreateWindow(const WindowParams& params, ServerWindowSink* sink);
	// After it returns the sink is never called again.
	void DestroyWindow(int32 id);
	void ShowWindow(int32 id, bool show);
	void MoveWindow(int32 id, int32 x, int32 y);
	void ResizeWindow(int32 id, int32 width, int32 height);
	void SetTitle(int32 id, const char* title);
	void ActivateWindow(int32 id);
	void SetSizeLimits(int32 id, int32 minW, int32 minH, int32 maxW, int32 maxH);

	// Copies the rectangles of a window's B, G, R, A frame and queues their presentation;
	// frame and rectangles in device pixels.
	void SubmitFrame(int32 id, const uint8* pixels, int32 stride, int32 width, int32 height,
		const std::vector<IntRect>& rects);
	// The window's frame as last handed over (what is, or is about to be, on screen), in
	// device pixels.
	bool CopyFrame(int32 id, std::vector<uint8>& pixels, int32& width, int32& height,
		int32& stride);
	uint64 PresentedFrames(int32 id);
	// Waits until more than `count` frames of the window were presented.
	bool WaitForPresent(int32 id, uint64 count, bigtime_t timeout);

	// Returns when every request made before it ran and input already injected was delivered.
	void Sync();
	// Queues input as if it came from the user (headless backend only).
	status_t Inject(const ServerEvent& event);

	bool GetClipboardText(std::string& text);
	void SetClipboardText(const std::string& text);
	bool GetPrimarySelectionText(std::string& text);
	void SetPrimarySelectionText(const std::string& text);
	void SetCursor(int32 shape, const uint8* data);
	void GetScreenSize(int32& width, int32& height);
	int32 CursorShape();

	// Headless: the visible windows from back to front.
	std::vector<int32> Stacking();
	// The window that has the input focus, or -1.
	int32 ActiveWindow();
	// Where the pointer was last seen, in screen coordinates, and the buttons held; false
	// before any pointer event.
	bool GetPointer(float& x, float& y, uint32& buttons);
	// The modifier keys held, as the last input event told.
	uint32 Modifiers();

private:
	struct Frame {
		std::mutex lock;
		std::vector<uint8> pixels;
		int32 width = 0, height = 0, stride = 0;
		std::vector<IntRect> pending;
		bool queued = false;
		bool onScreen = false; // handed to the backend at least once
		uint64 presented = 0;
	};
	struct Record {
		WindowParams params;
		ServerWindowSink* sink = nullptr;
		std::shared_ptr<Frame> frame;
		bool visible = false;
		uint64 shownAt = 0;
	};

	DisplayServer(Backend* backend, bool headless);
	void _Run();
	void _Post(std::function<void()> command);
	void _Call(std::function<void()> command);
	bool _OnServerThread() const;
	void _Deliver(std::vector<ServerEvent>& events);
	void _DrainInput();
	void _Present(int32 id, bool everything);
	int32 _BlockingModal(int32 id);
	void _RestackFloating();
	void _ActivateNext(int32 leaving);
	std::shared_ptr<Frame> _FrameFor(int32 id);
	static void _Stop();
	static bool _BeginStart(bool quiet);
	static void _FinishStart();

	Backend* fBackend;
	bool fHeadless;
	int32 fScale = 1;
	std::thread fThread;
	std::thread::id fThreadId;
	std::atomic<bool> fQuitting{false};

	std::mutex fQueueLock;
	std::deque<std::function<void()>> fQueue;

	// Guards fRecords; held while a sink is called so DestroyWindow can wait it out.
	std::recursive_mutex fRecordsLock;
	std::map<int32, Record> fRecords;
	int32 fNextId = 1;
	uint64 fShowCounter = 0;
	int32 fActive = -1;

	std::mutex fPointerLock;
	bool fPointerKnown = false;
	float fPointerX = 0, fPointerY = 0;
	uint32 fPointerButtons = 0;
	uint32 fModifiers = 0;

	std::mutex fPresentLock;
	std::condition_variable fPresented;
};

} // namespace BPrivate

#endif // _BPRIVATE_DISPLAY_SERVER_H
