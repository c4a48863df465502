// The display backend interface: what the display server needs from a window system.
// Every call except Wake() is made on the display server's own thread.
#ifndef _BPRIVATE_BACKEND_H
#define _BPRIVATE_BACKEND_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// Input and window events as the backend reports them, already in Be terms (key codes,
// modifier masks, button masks); the server turns them into messages for the window.
enum server_event_type {
	kEventMouseDown = 1,
	kEventMouseUp,
	kEventMouseMoved,
	kEventMouseExited, // the pointer left the window
	kEventWheel,
	kEventKeyDown,
	kEventKeyUp,
	kEventActivated,
	kEventCloseRequested,
	kEventMoved,
	kEventResized,
	kEventFileDropped,
	kEventExposed,
	kEventScreenChanged,
	kEventModifiersChanged // a modifier key alone went down or up
};

struct ServerEvent {
	int32 type = 0;
	int32 window = -1;
	bigtime_t when = 0;
	float x = 0, y = 0; // window content coordinates (Be coordinates, like every position here)
	float screenX = 0, screenY = 0; // filled in by the server for pointer events
	uint32 buttons = 0;
	uint32 modifiers = 0;
	int32 clicks = 0;
	float deltaX = 0, deltaY = 0;
	int32 key = 0; // raw key code
	uint8 rawChar = 0;
	int32 repeat = 0;	// 0 for the first key down, then 1, 2, ...
	std::string bytes;	// UTF-8 of a key event, or a dropped file's path
	bool active = false; // activation
	int32 width = 0, height = 0; // resize; move uses x, y as screen position
};

struct IntRect {
	int32 x, y, width, height;
};

enum window_role {
	kRoleNormal = 0,
	kRoleModal,	   // keeps input away from the app's other windows
	kRoleFloating, // stays above the app's normal windows
	kRoleMenu	   // pop-up: no decoration, no focus stealing from its owner
};

struct WindowParams {
	std::string title;
	int32 x = 0, y = 0, width = 1, height = 1; // content area in screen coordinates
	bool decorated = true;
	bool resizable = true;
	int32 role = kRoleNormal;
};

class Backend {
public:
	virtual ~Backend() {}

	virtual const char* Name() const = 0;
	virtual bool IsHeadless() const = 0;
	virtual status_t Init() = 0;
	virtual void Shutdown() = 0;
	// Device pixels per Be coordinate, decided by Init(). Windows, positions, sizes and the
	// screen stay in Be coordinates across this interface; only frames are in device pixels.
	virtual int32 Scale() const = 0;

	// Blocks up to `timeout` microseconds for input or Wake(); appends what arrived.
	virtual void WaitEvents(bigtime_t timeout, std::vector<ServerEvent>& events) = 0;
	// Safe from any thread: ends a WaitEvents() early.
	virtual void Wake() = 0;

	virtual status_t CreateWindow(int32 id, const WindowParams& params) = 0;
	virtual void DestroyWindow(int32 id) = 0;
	virtual void ShowWindow(int32 id, bool show) = 0;
	virtual void MoveWindow(int32 id, int32 x, int32 y) = 0;
	virtual void ResizeWindow(int32 id, int32 width, int32 height) = 0;
	virtual void SetTitle(int32 id, const char* title) = 0;
	virtual void ActivateWindow(int32 id) = 0;
	// Brings the window to the front without giving it the keyboard.
	virtual void RaiseWindow(int32 id) = 0;
	// Ties a modal or floating window to the window it belongs above (-1: none).
	virtual void SetWindowParent(int32 id, int32 parent) = 0;
	virtual void SetSizeLimits(int32 id, int32 minW, int32 minH, int32 maxW, int32 maxH) = 0;

	// Copies the given rectangles of a B, G, R, A frame into the window and shows them. The
	// frame and the rectangles are in device pixels (Be size times Scale()).
	virtual void Present(int32 id, const uint8* pixels, int32 stride, int32 width,
		int32 height, const std::vector<IntRect>& rects)
		= 0;

	virtual bool GetClipboardText(std::string& text) = 0;
	virtual void SetClipboardText(const std::string& text) = 0;
	// The X primary selection: the text last selected, pasted by the middle button.
	virtual bool GetPrimarySelectionText(std::string& text) = 0;
	virtual void SetPrimarySelectionText(const std::string& text) = 0;

	// `shape` is a system cursor code (see CursorShape) or, with `data`, a 16x16 one-bit
	// cursor in the Be format (68 bytes).
	virtual void SetCursor(int32 shape, const uint8* data) = 0;

	virtual void GetScreenSize(int32& width, int32& height) = 0;
};

enum cursor_shape {
	kCursorDefault = 0,
	kCursorHand,
	kCursorIBeam,
	kCursorWait,
	kCursorCrosshair,
	kCursorResizeEW,
	kCursorResizeNS,
	kCursorNotAllowed,
	kCursorMove,
	kCursorCustom = 100
};

Backend* create_sdl_backend();
Backend* create_headless_backend();

} // namespace BPrivate

#endif // _BPRIVATE_BACKEND_H
