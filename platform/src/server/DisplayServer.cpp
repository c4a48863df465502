#include "server/DisplayServer.h"
#include "server/DisplayChoice.h"

#include "interface/FontEntry.h"
#include "server/DisplayScale.h"
#include "server/HeadlessBackend.h"
#include "support/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

std::mutex sStartLock;
DisplayServer* sServer = nullptr;
bool sStartFailed = false;
std::string sChoice;

// A start begun and not yet waited for: its server and the answer of the backend's Init.
struct PendingStart {
	DisplayServer* server;
	std::future<status_t> result;
};
PendingStart* sPending = nullptr;

std::string
choice()
{
	if (!sChoice.empty())
		return sChoice;
	return display_backend_from_environment();
}

bool
is_input(int32 type)
{
	switch (type) {
		case kEventMouseDown:
		case kEventMouseUp:
		case kEventMouseMoved:
		case kEventWheel:
		case kEventKeyDown:
		case kEventKeyUp:
		case kEventFileDropped:
			return true;
	}
	return false;
}

} // namespace

void
DisplayServer::SetBackendChoice(const char* name)
{
	std::lock_guard<std::mutex> lock(sStartLock);
	sChoice = name ? name : "";
	sStartFailed = false;
}

bool
DisplayServer::CanStart()
{
	std::lock_guard<std::mutex> lock(sStartLock);
	if (sServer)
		return true;
	if (sStartFailed)
		return false;
	std::string name = choice();
	return name == "headless" || name == "sdl";
}

bool
DisplayServer::WouldBeHeadless()
{
	std::lock_guard<std::mutex> lock(sStartLock);
	if (sServer)
		return sServer->fHeadless;
	return choice() == "headless";
}

// Under sStartLock: creates the backend and starts the server's thread, which initialises it.
bool
DisplayServer::_BeginStart(bool quiet)
{
	std::string name = choice();
	bool headless = name == "headless";
	if (!headless && name != "sdl") {
		if (quiet)
			return false;
		if (name.empty())
			fprintf(stderr, "no display: set DISPLAY, or run under xvfb-run\n");
		else
			fprintf(stderr, "display: unknown backend \"%s\" (use sdl or headless)\n",
				name.c_str());
		sStartFailed = true;
		return false;
	}
	trace_startup("display", name.c_str());

	// The SDL backend's module is loaded on the server's thread, with SDL and its libraries.
	DisplayServer* server =
		new DisplayServer(headless ? create_headless_backend() : nullptr, headless);
	auto started = std::make_shared<std::promise<status_t>>();
	sPending = new PendingStart{server, started->get_future()};
	server->fThread = std::thread([server, started] {
		server->fThreadId = std::this_thread::get_id();
		if (server->fBackend == nullptr)
			server->fBackend = create_sdl_backend();
		status_t status = server->fBackend != nullptr ? server->fBackend->Init() : B_ERROR;
		started->set_value(status);
		if (status == B_OK)
			server->_Run();
	});
	return true;
}

// Under sStartLock: waits for the pending start and makes its server the running one.
void
DisplayServer::_FinishStart()
{
	PendingStart* pending = sPending;
	sPending = nullptr;
	DisplayServer* server = pending->server;
	status_t status = pending->result.get();
	delete pending;
	if (status != B_OK) {
		server->fThread.join();
		delete server->fBackend;
		delete server;
		sStartFailed = true;
		return;
	}
	server->fScale = server->fBackend->Scale();
	if (const char* scale = getenv("KELM_SCALE")) {
		if (*scale && parse_scale(scale) == 0)
			fprintf(stderr, "display: KELM_SCALE \"%s\" ignored (use 1, 2 or 3)\n", scale);
	}
	sServer = server;
	trace_startup("display ready");
	atexit(_Stop);
}

namespace {

// Xlib keeps the compiled table of the locale's compose sequences only in a folder that exists
// (~/.compose-cache or $XCOMPOSECACHE); without one, every start parses the whole Compose file
// again while it opens the input method (about 10 ms). Xlib checks what it reads there and writes
// it only for users other than root.
void
use_compose_cache()
{
	if (getenv("XCOMPOSECACHE") != nullptr || geteuid() == 0)
		return;
	const char* home = getenv("HOME");
	if (home == nullptr || home[0] != '/')
		return;
	struct stat st;
	if (stat((std::string(home) + "/.compose-cache").c_str(), &st) == 0)
		return;
	const char* xdg = getenv("XDG_CACHE_HOME");
	std::string folder = xdg != nullptr && xdg[0] == '/' ? xdg : std::string(home) + "/.cache";
	mkdir(folder.c_str(), 0700);
	folder += "/kelm";
	mkdir(folder.c_str(), 0700);
	folder += "/compose";
	mkdir(folder.c_str(), 0700);
	if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()
		|| (st.st_mode & 0077) != 0)
		return;
	setenv("XCOMPOSECACHE", (folder + "/").c_str(), 0);
}

} // namespace

void
DisplayServer::StartInBackground()
{
	std::lock_guard<std::mutex> lock(sStartLock);
	if (sServer || sStartFailed || sPending)
		return;
	// Called first thing, by a program's main thread: no other thread reads the environment yet.
	if (choice() == "sdl")
		use_compose_cache();
	// The fonts first: the font configuration is read on a thread of Pango's own, and a thread
	// started while the display's module loads waits until the load is done.
	start_fonts();
	_BeginStart(true);
}

DisplayServer*
DisplayServer::Get()
{
	std::lock_guard<std::mutex> lock(sStartLock);
	if (sServer || sStartFailed)
		return sServer;
	if (sPending == nullptr && !_BeginStart(false))
		return nullptr;
	_FinishStart();
	return sServer;
}

void
DisplayServer::_Stop()
{
	DisplayServer* server;
	{
		std::lock_guard<std::mutex> lock(sStartLock);
		server = sServer;
	}
	if (server == nullptr || !server->fThread.joinable())
		return;
	server->fQuitting = true;
	server->fBackend->Wake();
	server->fThread.join();
	// The server object stays: windows torn down by later destructors may still call it.
}

DisplayServer::DisplayServer(Backend* backend, bool headless)
	: fBackend(backend), fHeadless(headless)
{
}

const char*
DisplayServer::BackendName() const
{
	return fBackend->Name();
}

bool
DisplayServer::_OnServerThread() const
{
	return std::this_thread::get_id() == fThreadId;
}

void
DisplayServer::_Post(std::function<void()> command)
{
	if (fQuitting)
		return;
	{
		std::lock_guard<std::mutex> lock(fQueueLock);
		fQueue.push_back(std::move(command));
	}
	fBackend->Wake();
}

void
DisplayServer::_Call(std::function<void()> command)
{
	if (_OnServerThread()) {
		command();
		return;
	}
	if (fQuitting)
		return;
	std::promise<void> done;
	std::future<void> finished = done.get_future();
	_Post([&command, &done] {
		command();
		done.set_value();
	});
	// The server may be stopping at exit; do not hang forever then.
	while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
		if (fQuitting)
			return;
	}
}

void
DisplayServer::_Run()
{
	std::vector<ServerEvent> events;
	while (!fQuitting) {
		bool busy;
		{
			std::lock_guard<std::mutex> lock(fQueueLock);
			busy = !fQueue.empty();
		}
		events.clear();
		fBackend->WaitEvents(busy ? 0 : 200000, events);
		_Deliver(events);

		std::deque<std::function<void()>> commands;
		{
			std::lock_guard<std::mutex> lock(fQueueLock);
			commands.swap(fQueue);
		}
		for (auto& command : commands)
			command();
	}
	{
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		for (auto& entry : fRecords)
			entry.second.sink = nullptr;
	}
	fBackend->Shutdown();
	// Wake anybody waiting for a frame.
	std::lock_guard<std::mutex> lock(fPresentLock);
	fPresented.notify_all();
}

void
DisplayServer::_DrainInput()
{
	std::vector<ServerEvent> events;
	fBackend->WaitEvents(0, events);
	_Deliver(events);
}

int32
DisplayServer::_BlockingModal(int32 id)
{
	auto it = fRecords.find(id);
	if (it == fRecords.end() || it->second.params.role == kRoleMenu)
		return -1;
	int32 blocking = -1;
	uint64 newest = 0;
	for (auto& entry : fRecords) {
		const Record& other = entry.second;
		if (entry.first == id || !other.visible || other.params.role != kRoleModal)
			continue;
		if (it->second.params.role == kRoleModal && it->second.shownAt > other.shownAt)
			continue;
		if (other.shownAt >= newest) {
			newest = other.shownAt;
			blocking = entry.first;
		}
	}
	return blocking;
}

void
DisplayServer::_Deliver(std::vector<ServerEvent>& events)
{
	for (ServerEvent& event : events) {
		if (event.type == kEventScreenChanged)
			continue;
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		auto it = fRecords.find(event.window);
		if (it == fRecords.end())
			continue;
		Record& record = it->second;
		switch (event.type) {
			case kEventExposed:
				_Present(event.window, true);
				continue;
			case kEventMoved:
				record.params.x = (int32)event.x;
				record.params.y = (int32)event.y;
				break;
			case kEventResized:
				record.params.width = event.width;
				record.params.height = event.height;
				break;
			case kEventActivated:
				if (event.active) {
					fActive = event.window;
					int32 modal = _BlockingModal(event.window);
					if (modal >= 0)
						fBackend->ActivateWindow(modal);
				} else if (fActive == event.window) {
					fActive = -1;
				}
				break;
		}
		if (event.type == kEventMouseDown || event.type == kEventMouseUp
			|| event.type == kEventMouseMoved || event.type == kEventMouseExited
			|| event.type == kEventWheel || event.type == kEventFileDropped) {
			// Pointer tracking loops (menus, drags) ask for this from any window.
			std::lock_guard<std::mutex> pointerLock(fPointerLock);
			fPointerKnown = true;
			fPointerX = event.screenX = record.params.x + event.x;
			fPointerY = event.screenY = record.params.y + event.y;
			fPointerButtons = event.buttons;
		}
		if (is_input(event.type) || event.type == kEventModifiersChanged) {
			std::lock_guard<std::mutex> pointerLock(fPointerLock);
			fModifiers = event.modifiers;
		}
		if (event.type == kEventMouseDown && record.params.role != kRoleMenu
			&& _BlockingModal(event.window) < 0) {
			// Click to focus, also where no window manager does it (a bare X server); the
			// headless backend has raised and activated the window already.
			bool raised = fHeadless || event.window != fActive;
			if (!fHeadless && event.window != fActive)
				fBackend->ActivateWindow(event.window);
			if (raised && record.params.role == kRoleNormal)
				_RestackFloating();
		}
		if (is_input(event.type) || event.type == kEventModifiersChanged) {
			int32 modal = _BlockingModal(event.window);
			if (modal >= 0) {
				// A modal window is up: the others get nothing, and a click brings it
				// forward.
				if (event.type == kEventMouseDown)
					fBackend->ActivateWindow(modal);
				continue;
			}
		}
		if (record.sink)
			record.sink->HandleServerEvent(event);
	}
}

void
DisplayServer::_ActivateNext(int32 leaving)
{
	// The app's most recently shown window takes the focus over, as window managers do;
	// a bare X server would leave the keyboard nowhere.
	if (fHeadless)
		return;
	std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
	int32 next = -1;
	uint64 newest = 0;
	for (auto& entry : fRecords) {
		const Record& record = entry.second;
		if (entry.first == leaving || !record.visible || record.params.role == kRoleMenu)
			continue;
		if (record.shownAt >= newest) {
			newest = record.shownAt;
			next = entry.first;
		}
	}
	if (next >= 0)
		fBackend->ActivateWindow(next);
}

void
DisplayServer::_RestackFloating()
{
	// Floating windows belong above the app's other windows: after a normal window comes
	// forward they are raised again, leaving the keyboard where it is.
	for (auto& entry : fRecords) {
		if (entry.second.visible && entry.second.params.role == kRoleFloating)
			fBackend->RaiseWindow(entry.first);
	}
}

std::shared_ptr<DisplayServer::Frame>
DisplayServer::_FrameFor(int32 id)
{
	std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
	auto it = fRecords.find(id);
	if (it == fRecords.end())
		return nullptr;
	return it->second.frame;
}

int32
DisplayServer::CreateWindow(const WindowParams& params, ServerWindowSink* sink)
{
	int32 id;
	{
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		id = fNextId++;
		Record& record = fRecords[id];
		record.params = params;
		record.sink = sink;
		record.frame = std::make_shared<Frame>();
	}
	_Post([this, id, params] {
		if (fBackend->CreateWindow(id, params) != B_OK) {
			std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
			fRecords.erase(id);
		}
	});
	return id;
}

void
DisplayServer::DestroyWindow(int32 id)
{
	{
		// Waits for a sink call in progress on the server thread.
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		fRecords.erase(id);
	}
	_Post([this, id] {
		fBackend->DestroyWindow(id);
		if (fActive == id) {
			fActive = -1;
			_ActivateNext(id);
		}
	});
	std::lock_guard<std::mutex> lock(fPresentLock);
	fPresented.notify_all();
}

void
DisplayServer::ShowWindow(int32 id, bool show)
{
	_Post([this, id, show] {
		int32 parent = -1;
		{
			std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
			auto it = fRecords.find(id);
			if (it == fRecords.end())
				return;
			it->second.visible = show;
			if (show)
				it->second.shownAt = ++fShowCounter;
			int32 role = it->second.params.role;
			if (show && (role == kRoleModal || role == kRoleFloating)) {
				// Keep it above the window the user was working in.
				if (fActive >= 0 && fActive != id)
					parent = fActive;
			}
		}
		if (parent >= 0)
			fBackend->SetWindowParent(id, parent);
		fBackend->ShowWindow(id, show);
		if (show) {
			_Present(id, true);
			std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
			auto it = fRecords.find(id);
			if (it != fRecords.end() && it->second.params.role == kRoleNormal)
				_RestackFloating();
		}
		else if (fActive == id)
			_ActivateNext(id);
	});
}

void
DisplayServer::MoveWindow(int32 id, int32 x, int32 y)
{
	_Post([this, id, x, y] {
		{
			std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
			auto it = fRecords.find(id);
			if (it == fRecords.end())
				return;
			it->second.params.x = x;
			it->second.params.y = y;
		}
		fBackend->MoveWindow(id, x, y);
	});
}

void
DisplayServer::ResizeWindow(int32 id, int32 width, int32 height)
{
	_Post([this, id, width, height] {
		{
			std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
			auto it = fRecords.find(id);
			if (it == fRecords.end())
				return;
			it->second.params.width = width;
			it->second.params.height = height;
		}
		fBackend->ResizeWindow(id, width, height);
	});
}

void
DisplayServer::SetTitle(int32 id, const char* title)
{
	std::string text = title ? title : "";
	_Post([this, id, text] { fBackend->SetTitle(id, text.c_str()); });
}

void
DisplayServer::ActivateWindow(int32 id)
{
	_Post([this, id] {
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		int32 modal = _BlockingModal(id);
		fBackend->ActivateWindow(modal >= 0 ? modal : id);
	});
}

void
DisplayServer::SetSizeLimits(int32 id, int32 minW, int32 minH, int32 maxW, int32 maxH)
{
	_Post([this, id, minW, minH, maxW, maxH] {
		fBackend->SetSizeLimits(id, minW, minH, maxW, maxH);
	});
}

void
DisplayServer::SubmitFrame(int32 id, const uint8* pixels, int32 stride, int32 width,
	int32 height, const std::vector<IntRect>& rects)
{
	std::shared_ptr<Frame> frame = _FrameFor(id);
	if (frame == nullptr || width <= 0 || height <= 0)
		return;
	bool queue;
	{
		std::lock_guard<std::mutex> lock(frame->lock);
		bool resized = frame->width != width || frame->height != height;
		if (resized) {
			frame->width = width;
			frame->height = height;
			frame->stride = width * 4;
			frame->pixels.assign((size_t)frame->stride * height, 0);
		}
		auto copy = [&](int32 x, int32 y, int32 w, int32 h) {
			for (int32 row = y; row < y + h; row++) {
				memcpy(&frame->pixels[(size_t)row * frame->stride + (size_t)x * 4],
					pixels + (size_t)row * stride + (size_t)x * 4, (size_t)w * 4);
			}
		};
		if (resized) {
			copy(0, 0, width, height);
			frame->pending.assign(1, IntRect{0, 0, width, height});
		} else {
			for (const IntRect& r : rects) {
				int32 x0 = r.x < 0 ? 0 : r.x, y0 = r.y < 0 ? 0 : r.y;
				int32 x1 = r.x + r.width > width ? width : r.x + r.width;
				int32 y1 = r.y + r.height > height ? height : r.y + r.height;
				if (x1 <= x0 || y1 <= y0)
					continue;
				copy(x0, y0, x1 - x0, y1 - y0);
				frame->pending.push_back(IntRect{x0, y0, x1 - x0, y1 - y0});
			}
		}
		if (frame->pending.empty())
			return;
		queue = !frame->queued;
		frame->queued = true;
	}
	if (queue)
		_Post([this, id] { _Present(id, false); });
}

void
DisplayServer::_Present(int32 id, bool everything)
{
	std::shared_ptr<Frame> frame;
	bool shown = true;
	{
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		auto it = fRecords.find(id);
		if (it == fRecords.end())
			return;
		frame = it->second.frame;
		shown = it->second.visible;
	}
	bool first = false;
	{
		std::lock_guard<std::mutex> lock(frame->lock);
		// A window not mapped yet shows nothing of what it is given (no backing store): its
		// first frame goes out whole once it is shown, and the map need not wait for a copy.
		bool toScreen = shown || fHeadless;
		first = !frame->onScreen && toScreen && frame->width > 0;
		if (everything) {
			frame->pending.assign(1, IntRect{0, 0, frame->width, frame->height});
		}
		if (toScreen && frame->width > 0 && !frame->pending.empty()) {
			fBackend->Present(id, frame->pixels.data(), frame->stride, frame->width,
				frame->height, frame->pending);
			frame->onScreen = true;
		}
		frame->pending.clear();
		frame->queued = false;
		frame->presented++;
	}
	if (first && startup_tracing()) {
		std::lock_guard<std::recursive_mutex> lock(fRecordsLock);
		auto it = fRecords.find(id);
		trace_startup("present", it != fRecords.end() ? it->second.params.title.c_str() : "");
	}
	std::lock_guard<std::mutex> lock(fPresentLock);
	fPresented.notify_all();
}

bool
DisplayServer::CopyFrame(int32 id, std::vector<uint8>& pixels, int32& width, int32& height,
	int32& stride)
{
	std::shared_ptr<Frame> frame = _FrameFor(id);
	if (frame == nullptr)
		return false;
	std::lock_guard<std::mutex> lock(frame->lock);
	if (frame->width <= 0)
		return false;
	pixels = frame->pixels;
	width = frame->width;
	height = frame->height;
	stride = frame->stride;
	return true;
}

uint64
DisplayServer::PresentedFrames(int32 id)
{
	std::shared_ptr<Frame> frame = _FrameFor(id);
	if (frame == nullptr)
		return 0;
	std::lock_guard<std::mutex> lock(frame->lock);
	return frame->presented;
}

bool
DisplayServer::WaitForPresent(int32 id, uint64 count, bigtime_t timeout)
{
	std::shared_ptr<Frame> frame = _FrameFor(id);
	if (frame == nullptr)
		return false;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
	std::unique_lock<std::mutex> lock(fPresentLock);
	for (;;) {
		{
			std::lock_guard<std::mutex> frameLock(frame->lock);
			if (frame->presented > count)
				return true;
		}
		if (fQuitting)
			return false;
		if (fPresented.wait_until(lock, deadline) == std::cv_status::timeout) {
			std::lock_guard<std::mutex> frameLock(frame->lock);
			return frame->presented > count;
		}
	}
}

void
DisplayServer::Sync()
{
	_Call([this] { _DrainInput(); });
}

status_t
DisplayServer::Inject(const ServerEvent& event)
{
	if (!fHeadless)
		return B_NOT_ALLOWED;
	static_cast<HeadlessBackend*>(fBackend)->Inject(event);
	return B_OK;
}

bool
DisplayServer::GetClipboardText(std::string& text)
{
	bool ok = false;
	_Call([&] { ok = fBackend->GetClipboardText(text); });
	return ok;
}

void
DisplayServer::SetClipboardText(const std::string& text)
{
	_Post([this, text] { fBackend->SetClipboardText(text); });
}

bool
DisplayServer::GetPrimarySelectionText(std::string& text)
{
	bool ok = false;
	_Call([&] { ok = fBackend->GetPrimarySelectionText(text); });
	return ok;
}

void
DisplayServer::SetPrimarySelectionText(const std::string& text)
{
	_Post([this, text] { fBackend->SetPrimarySelectionText(text); });
}

void
DisplayServer::SetCursor(int32 shape, const uint8* data)
{
	std::vector<uint8> bytes;
	if (data)
		bytes.assign(data, data + 68);
	_Post([this, shape, bytes] {
		fBackend->SetCursor(shape, bytes.empty() ? nullptr : bytes.data());
	});
}

int32
DisplayServer::CursorShape()
{
	int32 shape = kCursorDefault;
	_Call([&] {
		if (fHeadless)
			shape = static_cast<HeadlessBackend*>(fBackend)->CursorShape();
	});
	return shape;
}

void
DisplayServer::GetScreenSize(int32& width, int32& height)
{
	width = 1280;
	height = 1024;
	_Call([&] { fBackend->GetScreenSize(width, height); });
}

std::vector<int32>
DisplayServer::Stacking()
{
	std::vector<int32> order;
	_Call([&] {
		if (fHeadless)
			order = static_cast<HeadlessBackend*>(fBackend)->Stacking();
	});
	return order;
}

int32
DisplayServer::ActiveWindow()
{
	int32 active = -1;
	_Call([&] { active = fActive; });
	return active;
}

} // namespace BPrivate

namespace BPrivate {

bool
DisplayServer::GetPointer(float& x, float& y, uint32& buttons)
{
	std::lock_guard<std::mutex> lock(fPointerLock);
	x = fPointerX;
	y = fPointerY;
	buttons = fPointerButtons;
	return fPointerKnown;
}

} // namespace BPrivate

namespace BPrivate {

uint32
DisplayServer::Modifiers()
{
	std::lock_guard<std::mutex> lock(fPointerLock);
	return fModifiers;
}

} // namespace BPrivate
