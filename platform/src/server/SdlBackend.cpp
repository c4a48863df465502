#include "server/SdlBackend.h"

#include "server/DisplayScale.h"
#include "server/KeyCodes.h"
#include "server/SdlKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace BPrivate {

namespace {

bigtime_t
now_us()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (bigtime_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

uint32
be_button(uint8 button)
{
	switch (button) {
		case SDL_BUTTON_LEFT: return kPrimaryButton;
		case SDL_BUTTON_RIGHT: return kSecondaryButton;
		case SDL_BUTTON_MIDDLE: return kTertiaryButton;
	}
	return 0;
}

typedef int (*XErrorHandlerFunction)(Display*, XErrorEvent*);
XErrorHandlerFunction sPreviousXErrorHandler = nullptr;

// SDL wakes its waiting event loop by sending an event to one of our windows from a second
// connection; when that window is destroyed at the same moment, the server answers BadWindow,
// and Xlib's default answer to any error is to end the process. An event for a window that is
// gone has nowhere to go anyway: drop that error, hand every other one on.
int
forgiving_x_error_handler(Display* display, XErrorEvent* error)
{
	if (error->error_code == BadWindow && error->request_code == X_SendEvent)
		return 0;
	return sPreviousXErrorHandler ? sPreviousXErrorHandler(display, error) : 0;
}

typedef int (*XSyncFunction)(Display*, Bool);
XSyncFunction sXSync = nullptr;
typedef int (*XConnectionNumberFunction)(Display*);
XConnectionNumberFunction sXConnectionNumber = nullptr;
typedef int (*XPendingFunction)(Display*);
XPendingFunction sXPending = nullptr;

// Installed before SDL starts, so that SDL's own safety net hands errors on to it and SDL_Quit
// puts it back (not Xlib's fatal default) for the errors that arrive while it closes.
void
install_x_error_handler()
{
	const char* driver = getenv("SDL_VIDEODRIVER");
	if (getenv("DISPLAY") == nullptr || (driver != nullptr && strcmp(driver, "x11") != 0))
		return;
	// Kept loaded for the life of the process: the handler is registered inside it.
	void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
	if (xlib == nullptr)
		return;
	typedef XErrorHandlerFunction (*SetHandlerFunction)(XErrorHandlerFunction);
	auto setHandler = (SetHandlerFunction)dlsym(xlib, "XSetErrorHandler");
	if (setHandler != nullptr) {
		XErrorHandlerFunction previous = setHandler(forgiving_x_error_handler);
		if (previous != forgiving_x_error_handler)
			sPreviousXErrorHandler = previous;
	}
	sXSync = (XSyncFunction)dlsym(xlib, "XSync");
	sXConnectionNumber = (XConnectionNumberFunction)dlsym(xlib, "XConnectionNumber");
	sXPending = (XPendingFunction)dlsym(xlib, "XPending");
}

} // namespace

} // namespace BPrivate

// The module's one entry point, found by name when libbe loads it.
extern "C" __attribute__((visibility("default"))) BPrivate::Backend*
be_create_sdl_backend()
{
	return new BPrivate::SdlBackend();
}

namespace BPrivate {

SdlBackend::SdlBackend() {}

SdlBackend::~SdlBackend()
{
	Shutdown();
}

status_t
SdlBackend::Init()
{
	// A GL-backed window surface makes SDL recreate windows (losing stacking and
	// modality) and presents far slower than the plain X11 path.
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
	// SDL's own capture on a press grabs the pointer for the window with the keyboard focus,
	// even when the press was in a menu (which never takes the focus): the click then comes
	// back partly in the other window's coordinates. We capture ourselves (_UpdateCapture).
	SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
	// Only a real display: without it SDL falls back to an off-screen or console driver, and
	// a program whose display cannot be reached would run on unseen.
	if (getenv("SDL_VIDEODRIVER") == nullptr)
		SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
	install_x_error_handler();
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		fprintf(stderr, "display: cannot open the display: %s\n", SDL_GetError());
		return B_ERROR;
	}
	fWakeEvent = SDL_RegisterEvents(1);
	fWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	SDL_StartTextInput();
	fInitialized = true;
	const char* driver = SDL_GetCurrentVideoDriver();
	fWayland = driver != nullptr && strcmp(driver, "wayland") == 0;
	fScale = requested_display_scale();
	if (fScale <= 0)
		fScale = fWayland ? _ProbeWaylandScale() : 1;
	fCoordinateScale = fWayland ? 1 : fScale;
	return B_OK;
}

// A Wayland compositor tells the output scale to high-density windows: a hidden one shows
// how many pixels its drawable has per logical point.
int32
SdlBackend::_ProbeWaylandScale()
{
	SDL_Window* probe = SDL_CreateWindow("", 0, 0, 100, 100,
		SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_BORDERLESS);
	if (probe == nullptr)
		return 1;
	int w = 0, h = 0, pw = 0, ph = 0;
	SDL_GetWindowSize(probe, &w, &h);
	SDL_GetWindowSizeInPixels(probe, &pw, &ph);
	SDL_DestroyWindow(probe);
	if (w <= 0 || pw <= w)
		return 1;
	int32 scale = (int32)floor((double)pw / w + 0.5);
	return scale < 1 ? 1 : scale > kMaxDisplayScale ? kMaxDisplayScale : scale;
}

void
SdlBackend::Shutdown()
{
	{
		std::lock_guard<std::mutex> lock(fWakeLock);
		if (!fInitialized)
			return;
		// No wake-up goes out from here on (SDL_Quit also gives Xlib its fatal handler back).
		fInitialized = false;
	}
	_SettleWakeUps();
	for (auto& entry : fWindows)
		SDL_DestroyWindow(entry.second);
	fWindows.clear();
	fIds.clear();
	for (auto& entry : fCursors)
		SDL_FreeCursor(entry.second);
	fCursors.clear();
	if (fCustomCursor)
		SDL_FreeCursor(fCustomCursor);
	fCustomCursor = nullptr;
	fDisplay = nullptr;
	fConnection = -1;
	fPolling.store(false);
	SDL_Quit();
	if (fWakeFd >= 0)
		close(fWakeFd);
	fWakeFd = -1;
}

void
SdlBackend::Wake()
{
	// SDL may send the wake-up to a window of ours; DestroyWindow waits until it has gone.
	std::lock_guard<std::mutex> lock(fWakeLock);
	if (!fInitialized)
		return;
	if (fWakeFd >= 0) {
		uint64_t one = 1;
		ssize_t written = write(fWakeFd, &one, sizeof(one));
		(void)written;
	}
	if (fPolling.load(std::memory_order_acquire))
		return;
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = fWakeEvent;
	SDL_PushEvent(&event);
}

// Takes what has arrived on the connection and what SDL has queued, without waiting: one pump
// (each SDL_PollEvent would read the connection again), then the queue in batches.
bool
SdlBackend::_TakeEvents(std::vector<ServerEvent>& events)
{
	SDL_PumpEvents();
	SDL_Event batch[32];
	bool any = false;
	int count;
	while ((count = SDL_PeepEvents(batch, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
		any = true;
		for (int i = 0; i < count; i++) {
			if (batch[i].type != fWakeEvent)
				_Translate(batch[i], events);
		}
	}
	return any;
}

void
SdlBackend::WaitEvents(bigtime_t timeout, std::vector<ServerEvent>& events)
{
	int ms = timeout <= 0 ? 0 : (int)((timeout + 999) / 1000);
	if (!fPolling.load(std::memory_order_relaxed)) {
		SDL_Event event;
		if (!SDL_WaitEventTimeout(&event, ms))
			return;
		do {
			if (event.type != fWakeEvent)
				_Translate(event, events);
		} while (SDL_PollEvent(&event));
		return;
	}
	// On X11 the wait is ours: on the connection and on the wake-up counter. SDL's own wakes
	// its wait with an event sent through the X server, a round trip longer for every frame
	// a window hands over.
	if (_TakeEvents(events) || ms == 0)
		return;
	// What SDL did after reading the connection may have left requests unsent or read events
	// into Xlib's queue, where the socket no longer shows them.
	if (sXPending((Display*)fDisplay) > 0) {
		_TakeEvents(events);
		return;
	}
	pollfd fds[2] = {{fConnection, POLLIN, 0}, {fWakeFd, POLLIN, 0}};
	int polled = poll(fds, 2, ms);
	if (polled > 0 && (fds[1].revents & POLLIN)) {
		uint64_t count;
		ssize_t got = read(fWakeFd, &count, sizeof(count));
		(void)got;
	}
	_TakeEvents(events);

	// A key that should have typed text but did not (a dead key) produces nothing.
}

int32
SdlBackend::_IdFor(uint32 sdlWindowID) const
{
	auto it = fIds.find(sdlWindowID);
	return it == fIds.end() ? -1 : it->second;
}

// While a button is held, the window it was pressed in follows the pointer out of its
// bounds (drags, scroll bars), once it has the keyboard focus that SDL's capture goes by; a
// press in a menu or another window without the focus keeps the server's own grab.
void
SdlBackend::_UpdateCapture()
{
	bool want = fButtons != 0 && fPressedWindow != 0;
	if (want && !fCaptured) {
		SDL_Window* focus = SDL_GetKeyboardFocus();
		if (focus != nullptr && SDL_GetWindowID(focus) == fPressedWindow
			&& SDL_CaptureMouse(SDL_TRUE) == 0)
			fCaptured = true;
	} else if (!want && fCaptured) {
		SDL_CaptureMouse(SDL_FALSE);
		fCaptured = false;
	}
}

SDL_Window*
SdlBackend::_Window(int32 id) const
{
	auto it = fWindows.find(id);
	return it == fWindows.end() ? nullptr : it->second;
}

void
SdlBackend::_Translate(const SDL_Event& event, std::vector<ServerEvent>& events)
{
	ServerEvent e;
	e.when = now_us();
	switch (event.type) {
		case SDL_MOUSEMOTION:
			e.window = _IdFor(event.motion.windowID);
			if (e.window < 0)
				return;
			_UpdateCapture();
			e.type = kEventMouseMoved;
			fMouseX = e.x = _FromSdl(event.motion.x);
			fMouseY = e.y = _FromSdl(event.motion.y);
			fMouseWindow = e.window;
			e.buttons = fButtons;
			e.modifiers = SdlKeyboard::Modifiers(SDL_GetModState());
			events.push_back(e);
			return;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
			e.window = _IdFor(event.button.windowID);
			if (e.window < 0)
				return;
			if (event.type == SDL_MOUSEBUTTONDOWN) {
				e.type = kEventMouseDown;
				fButtons |= be_button(event.button.button);
			} else {
				e.type = kEventMouseUp;
				fButtons &= ~be_button(event.button.button);
			}
			if (fButtons == 0)
				fPressedWindow = 0;
			else if (event.type == SDL_MOUSEBUTTONDOWN && fPressedWindow == 0)
				fPressedWindow = event.button.windowID;
			_UpdateCapture();
			fMouseX = e.x = _FromSdl(event.button.x);
			fMouseY = e.y = _FromSdl(event.button.y);
			fMouseWindow = e.window;
			e.buttons = fButtons;
			e.clicks = event.button.clicks;
			e.modifiers = SdlKeyboard::Modifiers(SDL_GetModState());
			events.push_back(e);
			return;
		case SDL_MOUSEWHEEL: {
			e.window = _IdFor(event.wheel.windowID);
			if (e.window < 0)
				return;
			e.type = kEventWheel;
			float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
			// Positive means down (or right), as scroll bars count.
			e.deltaY = -event.wheel.preciseY * flip;
			e.deltaX = event.wheel.preciseX * flip;
			e.x = fMouseX;
			e.y = fMouseY;
			e.buttons = fButtons;
			e.modifiers = SdlKeyboard::Modifiers(SDL_GetModState());
			events.push_back(e);
			return;
		}
		case SDL_KEYDOWN:
			fKeyboard.KeyDown(_IdFor(event.key.windowID), event.key, events);
			return;
		case SDL_KEYUP:
			fKeyboard.KeyUp(_IdFor(event.key.windowID), event.key, events);
			return;
		case SDL_TEXTINPUT:
			fKeyboard.Text(_IdFor(event.text.windowID), event.text.text,
				SdlKeyboard::Modifiers(SDL_GetModState()), events);
			return;
		case SDL_DROPFILE: {
			e.window = _IdFor(event.drop.windowID);
			if (e.window < 0 && fMouseWindow >= 0)
				e.window = fMouseWindow;
			if (event.drop.file) {
				e.bytes = event.drop.file;
				SDL_free(event.drop.file);
			}
			SDL_Window* window = _Window(e.window);
			if (window == nullptr)
				return;
			int gx, gy, wx, wy;
			SDL_GetGlobalMouseState(&gx, &gy);
			SDL_GetWindowPosition(window, &wx, &wy);
			e.type = kEventFileDropped;
			e.x = _FromSdl(gx - wx);
			e.y = _FromSdl(gy - wy);
			e.modifiers = SdlKeyboard::Modifiers(SDL_GetModState());
			events.push_back(e);
			return;
		}
		case SDL_DROPTEXT:
		case SDL_DROPBEGIN:
		case SDL_DROPCOMPLETE:
			if (event.drop.file)
				SDL_free(event.drop.file);
			return;
		case SDL_WINDOWEVENT:
			break;
		case SDL_DISPLAYEVENT:
			e.type = kEventScreenChanged;
			events.push_back(e);
			return;
		default:
			return;
	}

	e.window = _IdFor(event.window.windowID);
	if (e.window < 0)
		return;
	switch (event.window.event) {
		case SDL_WINDOWEVENT_FOCUS_GAINED:
		case SDL_WINDOWEVENT_FOCUS_LOST:
			e.type = kEventActivated;
			e.active = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
			break;
		case SDL_WINDOWEVENT_CLOSE:
			e.type = kEventCloseRequested;
			break;
		case SDL_WINDOWEVENT_MOVED:
			e.type = kEventMoved;
			e.x = _FromSdl(event.window.data1);
			e.y = _FromSdl(event.window.data2);
			break;
		case SDL_WINDOWEVENT_SIZE_CHANGED:
			e.type = kEventResized;
			e.width = (int32)_FromSdl(event.window.data1);
			e.height = (int32)_FromSdl(event.window.data2);
			break;
		case SDL_WINDOWEVENT_EXPOSED:
		case SDL_WINDOWEVENT_RESTORED:
			e.type = kEventExposed;
			break;
		case SDL_WINDOWEVENT_LEAVE:
			e.type = kEventMouseExited;
			e.x = fMouseX;
			e.y = fMouseY;
			e.buttons = fButtons;
			if (fMouseWindow == e.window)
				fMouseWindow = -1;
			break;
		default:
			return;
	}
	events.push_back(e);
}

status_t
SdlBackend::CreateWindow(int32 id, const WindowParams& params)
{
	uint32 flags = SDL_WINDOW_HIDDEN;
	if (!params.decorated)
		flags |= SDL_WINDOW_BORDERLESS;
	if (params.resizable)
		flags |= SDL_WINDOW_RESIZABLE;
	if (params.role == kRoleFloating)
		flags |= SDL_WINDOW_UTILITY;
	if (params.role == kRoleMenu)
		flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_BORDERLESS;
	if (fWayland && fScale > 1)
		flags |= SDL_WINDOW_ALLOW_HIGHDPI;
	SDL_Window* window = SDL_CreateWindow(params.title.c_str(), _ToSdl(params.x),
		_ToSdl(params.y), _ToSdl(params.width > 0 ? params.width : 1),
		_ToSdl(params.height > 0 ? params.height : 1), flags);
	if (window == nullptr) {
		fprintf(stderr, "display: cannot create a window: %s\n", SDL_GetError());
		return B_ERROR;
	}
	fWindows[id] = window;
	fIds[SDL_GetWindowID(window)] = id;
	if (fDisplay == nullptr && sXSync != nullptr) {
		SDL_SysWMinfo info;
		SDL_VERSION(&info.version);
		if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
			fDisplay = info.info.x11.display;
		if (fDisplay != nullptr && sXConnectionNumber != nullptr && sXPending != nullptr
			&& fWakeFd >= 0) {
			fConnection = sXConnectionNumber((Display*)fDisplay);
			fPolling.store(fConnection >= 0, std::memory_order_release);
		}
	}
	if (params.role == kRoleMenu)
		fPopups.insert(id);
	return B_OK;
}

void
SdlBackend::DestroyWindow(int32 id)
{
	SDL_Window* window = _Window(id);
	if (window == nullptr)
		return;
	fIds.erase(SDL_GetWindowID(window));
	fWindows.erase(id);
	fPopups.erase(id);
	if (fMouseWindow == id)
		fMouseWindow = -1;
	fKeyboard.Forget(id);
	// Not while a wake-up may be on its way to this very window (see Wake).
	std::lock_guard<std::mutex> lock(fWakeLock);
	_SettleWakeUps();
	SDL_DestroyWindow(window);
}

// A wake-up already sent goes through another connection to the server; two round trips on
// ours let the server take it before the window it names is destroyed.
void
SdlBackend::_SettleWakeUps()
{
	if (fDisplay == nullptr || sXSync == nullptr)
		return;
	sXSync((Display*)fDisplay, False);
	sXSync((Display*)fDisplay, False);
}

void
SdlBackend::ShowWindow(int32 id, bool show)
{
	if (SDL_Window* window = _Window(id)) {
		if (show) {
			bool popup = fPopups.count(id) > 0;
			SDL_Window* focus = popup ? SDL_GetKeyboardFocus() : nullptr;
			SDL_ShowWindow(window);
			if (!popup) {
				SDL_RaiseWindow(window);
			} else if (focus && focus != window) {
				// Pop-ups leave the keyboard with the window they belong to; mapping one
				// on a bare X server moves the focus to it.
				SDL_SetWindowInputFocus(focus);
			}
		} else {
			SDL_HideWindow(window);
		}
	}
}

void
SdlBackend::MoveWindow(int32 id, int32 x, int32 y)
{
	if (SDL_Window* window = _Window(id))
		SDL_SetWindowPosition(window, _ToSdl(x), _ToSdl(y));
}

void
SdlBackend::ResizeWindow(int32 id, int32 width, int32 height)
{
	if (SDL_Window* window = _Window(id))
		SDL_SetWindowSize(window, _ToSdl(width > 0 ? width : 1), _ToSdl(height > 0 ? height : 1));
}

void
SdlBackend::SetTitle(int32 id, const char* title)
{
	if (SDL_Window* window = _Window(id))
		SDL_SetWindowTitle(window, title ? title : "");
}

void
SdlBackend::ActivateWindow(int32 id)
{
	SDL_Window* window = _Window(id);
	if (window == nullptr || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
		return;
	SDL_RaiseWindow(window);
	// Without a window manager (a bare X server) raising does not move the keyboard focus.
	SDL_SetWindowInputFocus(window);
}

void
SdlBackend::RaiseWindow(int32 id)
{
	SDL_Window* window = _Window(id);
	if (window == nullptr || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
		return;
	SDL_Window* focus = SDL_GetKeyboardFocus();
	SDL_RaiseWindow(window);
	if (focus && focus != window)
		SDL_SetWindowInputFocus(focus);
}

void
SdlBackend::SetWindowParent(int32 id, int32 parent)
{
	SDL_Window* window = _Window(id);
	SDL_Window* parentWindow = _Window(parent);
	if (window && parentWindow)
		SDL_SetWindowModalFor(window, parentWindow);
}

void
SdlBackend::SetSizeLimits(int32 id, int32 minW, int32 minH, int32 maxW, int32 maxH)
{
	SDL_Window* window = _Window(id);
	if (window == nullptr)
		return;
	SDL_SetWindowMinimumSize(window, _ToSdl(minW > 0 ? minW : 1), _ToSdl(minH > 0 ? minH : 1));
	if (maxW > 0 && maxH > 0)
		SDL_SetWindowMaximumSize(window, _ToSdl(maxW), _ToSdl(maxH));
}

void
SdlBackend::Present(int32 id, const uint8* pixels, int32 stride, int32 width, int32 height,
	const std::vector<IntRect>& rects)
{
	SDL_Window* window = _Window(id);
	if (window == nullptr || pixels == nullptr)
		return;
	// The surface changes with every resize, so it is looked up for each present.
	SDL_Surface* surface = SDL_GetWindowSurface(window);
	if (surface == nullptr)
		return;
	int32 maxW = surface->w < width ? surface->w : width;
	int32 maxH = surface->h < height ? surface->h : height;
	bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888
		|| surface->format->format == SDL_PIXELFORMAT_ARGB8888;
	std::vector<SDL_Rect> updated;
	updated.reserve(rects.size());
	if (SDL_MUSTLOCK(surface))
		SDL_LockSurface(surface);
	for (const IntRect& r : rects) {
		int32 x0 = r.x < 0 ? 0 : r.x;
		int32 y0 = r.y < 0 ? 0 : r.y;
		int32 x1 = r.x + r.width > maxW ? maxW : r.x + r.width;
		int32 y1 = r.y + r.height > maxH ? maxH : r.y + r.height;
		if (x1 <= x0 || y1 <= y0)
			continue;
		const uint8* src = pixels + (size_t)y0 * stride + (size_t)x0 * 4;
		uint8* dst = (uint8*)surface->pixels + (size_t)y0 * surface->pitch
			+ (size_t)x0 * surface->format->BytesPerPixel;
		if (direct) {
			for (int32 y = y0; y < y1; y++) {
				memcpy(dst, src, (size_t)(x1 - x0) * 4);
				src += stride;
				dst += surface->pitch;
			}
		} else {
			SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, src, stride,
				surface->format->format, dst, surface->pitch);
		}
		updated.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
	}
	if (SDL_MUSTLOCK(surface))
		SDL_UnlockSurface(surface);
	if (!updated.empty())
		SDL_UpdateWindowSurfaceRects(window, updated.data(), (int)updated.size());
}

// The clipboard and the primary selection are read alike: nothing held is an empty text.
static bool
read_selection(SDL_bool (*has)(), char* (*get)(), std::string& text)
{
	if (!has()) {
		text.clear();
		return true;
	}
	char* value = get();
	if (value == nullptr)
		return false;
	text = value;
	SDL_free(value);
	return true;
}

bool
SdlBackend::GetClipboardText(std::string& text)
{
	return read_selection(SDL_HasClipboardText, SDL_GetClipboardText, text);
}

void
SdlBackend::SetClipboardText(const std::string& text)
{
	SDL_SetClipboardText(text.c_str());
}

bool
SdlBackend::GetPrimarySelectionText(std::string& text)
{
	return read_selection(SDL_HasPrimarySelectionText, SDL_GetPrimarySelectionText, text);
}

void
SdlBackend::SetPrimarySelectionText(const std::string& text)
{
	SDL_SetPrimarySelectionText(text.c_str());
}

void
SdlBackend::SetCursor(int32 shape, const uint8* data)
{
	if (shape == kCursorCustom && data != nullptr) {
		// Be cursor data: size, depth, hot spot y and x, then 32 bytes of colour bits and
		// 32 bytes of mask bits, both with 1 meaning black and opaque, as SDL counts.
		int hotY = data[2], hotX = data[3];
		int32 scale = fCoordinateScale;
		std::vector<uint8> bits, mask;
		int32 size = scale_cursor(data, scale, bits, mask);
		SDL_Cursor* cursor = SDL_CreateCursor(bits.data(), mask.data(), size, size,
			hotX * scale + scale / 2, hotY * scale + scale / 2);
		if (cursor == nullptr)
			return;
		SDL_SetCursor(cursor);
		if (fCustomCursor)
			SDL_FreeCursor(fCustomCursor);
		fCustomCursor = cursor;
		return;
	}
	SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
	switch (shape) {
		case kCursorHand: system = SDL_SYSTEM_CURSOR_HAND; break;
		case kCursorIBeam: system = SDL_SYSTEM_CURSOR_IBEAM; break;
		case kCursorWait: system = SDL_SYSTEM_CURSOR_WAIT; break;
		case kCursorCrosshair: system = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
		case kCursorResizeEW: system = SDL_SYSTEM_CURSOR_SIZEWE; break;
		case kCursorResizeNS: system = SDL_SYSTEM_CURSOR_SIZENS; break;
		case kCursorNotAllowed: system = SDL_SYSTEM_CURSOR_NO; break;
		case kCursorMove: system = SDL_SYSTEM_CURSOR_SIZEALL; break;
	}
	SDL_Cursor*& cursor = fCursors[shape];
	if (cursor == nullptr)
		cursor = SDL_CreateSystemCursor(system);
	if (cursor)
		SDL_SetCursor(cursor);
}

void
SdlBackend::GetScreenSize(int32& width, int32& height)
{
	SDL_Rect bounds;
	if (SDL_GetDisplayBounds(0, &bounds) == 0) {
		width = bounds.w / fCoordinateScale;
		height = bounds.h / fCoordinateScale;
	} else {
		width = 1280;
		height = 1024;
	}
}

} // namespace BPrivate
