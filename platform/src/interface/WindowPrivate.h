// What BWindow and BView share behind the public headers, the hooks other kits install, and
// the calls tests and tools use to drive windows (input injection, idling, pixels, PNG).
#ifndef _BPRIVATE_WINDOW_PRIVATE_H
#define _BPRIVATE_WINDOW_PRIVATE_H

#include <Messenger.h>
#include <Region.h>
#include <Window.h>

#include "interface/Painter.h"
#include "server/DisplayServer.h"

typedef struct _cairo_surface cairo_surface_t;

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BBitmap;

namespace BPrivate {

// Set by the menu and control kits; each may be NULL.
struct InterfaceHooks {
	// A B_KEY_DOWN with the Command key: true when the window's key menu bar took it.
	static bool (*menuShortcut)(BWindow* window, BMenuBar* bar, BMessage* keyDown);
	// Enter pressed: true when the default button took it (it was enabled and clicked).
	static bool (*defaultButton)(BWindow* window, BButton* button, BMessage* keyDown);
	// A view's scrolling origin changed: scroll bars that target it follow.
	static void (*viewScrolled)(BView* view, BPoint origin);
	// A view left its window: the kit drops what it remembered about it.
	static void (*viewDetached)(BView* view);
	// Every mouse and key message a window dispatches: true when an open menu took it.
	static bool (*inputFilter)(BWindow* window, BMessage* message);
	// While a view draws onto something other than its window (a printed page), on the
	// drawing thread: the painter to use for `view`, where its (0, 0) lands on that target
	// and the target pixels it may touch. False when `view` draws into its window as usual.
	static bool (*drawRedirect)(BWindow* window, BView* view, Painter** painter,
		BPoint* offset, BRegion* clip);
};

// Receives the server's events for one window (on the server thread) and posts them to
// the window as messages.
class WindowSink : public ServerWindowSink {
public:
	explicit WindowSink(BWindow* window) : fWindow(window) {}
	void HandleServerEvent(const ServerEvent& event) override;

private:
	BWindow* fWindow;
};

struct Shortcut {
	uint32 key;
	uint32 modifiers;
	BMessage* message;
	BHandler* target;
};

class WindowPrivate {
public:
	static int32 NativeId(const BWindow* window);
	// Drawing surface of a window, created on demand: the window's Be pixels times the
	// display scale (1 for a bitmap's offscreen window, whose pixels are Be pixels).
	static cairo_surface_t* Surface(BWindow* window);
	static void Invalidate(BWindow* window, BRect windowRect);
	static void Touched(BWindow* window, BRect windowRect);
	static void ScheduleFlush(BWindow* window);
	// The painter set up for `view` (offset, clipping, state); NULL when it cannot draw.
	static Painter* PainterFor(BWindow* window, BView* view);
	static void ClipChanged(BWindow* window);
	static bool InUpdate(const BWindow* window);
	static const BRegion* UpdateRegion(const BWindow* window);
	static void ViewRemoved(BWindow* window, BView* view);
	static void SetFocus(BWindow* window, BView* view);
	// Moves the focus to the next (or previous) B_NAVIGABLE view after `from`.
	static void Navigate(BWindow* window, BView* from, bool backwards);
	// Command-Tab: to the first navigable view of the next B_NAVIGABLE_JUMP group.
	static void NavigateJump(BWindow* window, BView* from, bool backwards);
	static void GetMouse(const BWindow* window, BPoint* where, uint32* buttons);
	// During a MouseDown, the first look at the queued pointer state sees the press itself
	// (screen coordinates), even if its release is queued already.
	static bool TakeMouseDownState(BWindow* window, BPoint* screenWhere, uint32* buttons);
	static uint64 ServerMessages(BWindow* window);
	// The bitmap an offscreen window draws for (BBitmap with B_BITMAP_ACCEPTS_VIEWS).
	static BBitmap* Offscreen(const BWindow* window);
	static void SetOffscreen(BWindow* window, BBitmap* bitmap);
	// The shown window of this application at `screenWhere`; `first` wins where it is there.
	static BMessenger WindowAt(BPoint screenWhere, BWindow* first);
	// Starts a drag from `view`'s mouse-down; takes `message` and `bitmap`.
	static void StartDrag(BView* view, BMessage* message, BBitmap* bitmap, BPoint offset,
		BHandler* replyTo);
};

// Every BWindow, for BApplication::CountWindows()/WindowAt() and quitting.
void window_registry_add(BWindow* window);
void window_registry_remove(BWindow* window);
// be_app->SetCursor(): a BCursor, or the 68 bytes of a Be cursor.
void set_app_cursor(const void* cursor);
// An offscreen window (a bitmap's) was drawn into at `area`: its bitmap takes the pixels.
void offscreen_drawn(BWindow* window, BRect area);

// Which backend the next window uses: "headless" or "sdl" (default: the environment).
void set_display_backend(const char* name);
bool is_headless();

// Asks a window whether it has anything left to do; answered with "busy".
const uint32 kMsgIdleProbe = '_IDP';

// Test and tool calls. All but save_window_png need the headless backend for input. A window
// that has gone (or goes meanwhile) makes them fail; it is never touched.
// Pixels read back from a window (frames, PNGs) are device pixels: display_scale() times
// the window's size in Be pixels each way.
int32 display_scale();
status_t save_window_png(BWindow* window, const char* path);
// Print Screen: the window as "<title>-<pid>-<n>.png" in the user's pictures folder (XDG),
// made afresh and exclusively (never through a link, private until complete).
status_t save_window_screenshot(BWindow* window, const std::string& title, std::string* path);
std::string pictures_folder();
// The pictures folder named in the text of user-dirs.dirs; empty when it names none.
std::string parse_pictures_folder(const std::string& userDirs, const std::string& home);
// Waits until the window has handled everything sent to it and its frame is presented.
bool wait_for_idle(BWindow* window, bigtime_t timeout = 5000000);
// The presented frame as B, G, R, A bytes, width x height device pixels, rows of width * 4
// bytes.
status_t copy_window_frame(BWindow* window, std::vector<uint8>& pixels, int32* width,
	int32* height);
uint64 presented_frames(BWindow* window);
bool wait_for_present(BWindow* window, uint64 after, bigtime_t timeout = 5000000);

status_t inject_mouse_moved(BWindow* window, BPoint where, uint32 buttons = 0);
status_t inject_mouse_down(BWindow* window, BPoint where, uint32 buttons = 1,
	int32 clicks = 1, uint32 modifiers = 0);
status_t inject_mouse_up(BWindow* window, BPoint where, uint32 modifiers = 0);
status_t inject_mouse_exited(BWindow* window);
status_t inject_wheel(BWindow* window, BPoint where, float deltaY, float deltaX = 0);
status_t inject_key_down(BWindow* window, const char* bytes, int32 key = 0,
	uint32 modifiers = 0, int32 repeat = 0);
status_t inject_key_up(BWindow* window, const char* bytes, int32 key = 0,
	uint32 modifiers = 0);
// A modifier key alone went down or up; `modifiers` is what is held afterwards.
status_t inject_modifiers_changed(BWindow* window, uint32 modifiers);
// One key down and up per UTF-8 character.
status_t inject_text(BWindow* window, const char* utf8);
status_t inject_window_resized(BWindow* window, int32 width, int32 height);
status_t inject_window_moved(BWindow* window, int32 x, int32 y);
status_t inject_activate(BWindow* window);
status_t inject_close(BWindow* window);
status_t inject_file_drop(BWindow* window, BPoint where, const char* path);
// The cursor shape the headless screen shows (server/Backend.h cursor_shape).
int32 headless_cursor_shape();
// Where the window is in the headless stacking order (0 at the back), or -1 when it is not
// on screen.
int32 headless_stack_position(BWindow* window);
void set_headless_screen_size(int32 width, int32 height);
// The display scale the headless backend starts with (before the first window; 0: KELM_SCALE).
void set_headless_scale(int32 scale);

} // namespace BPrivate

struct BWindow::Data {
	std::string title;
	BRect frame;
	window_look look;
	window_feel feel;
	uint32 flags;
	uint32 workspaces;
	int32 showLevel = 1;
	bool everShown = false;
	bool onScreen = false; // shown, and its first frame drawn (window thread)
	bool nativeFailed = false;
	int32 nativeId = -1;
	BPrivate::WindowSink* sink = nullptr;
	std::atomic<bool> active{false}; // read by IsActive() from any thread
	bool quitting = false;

	cairo_surface_t* surface = nullptr; // device pixels: the frame times `scale`
	int32 scale = 1;
	BPrivate::Painter painter;
	BView* painterView = nullptr; // whose offset and clipping the painter holds
	uint32 painterGeneration = 0;
	uint32 clipGeneration = 1; // bumped whenever a view's visible area may change
	BRegion dirty;	   // waiting for the next update
	BRegion touched;   // drawn, not yet handed to the server
	bool updatePending = false;
	bool flushPending = false;
	std::atomic<uint64> serverMessages{0}; // posted by the sink so far
	bool inUpdate = false;
	BRegion updateRegion; // while an update runs
	int32 updatesDisabled = 0;

	BView* focus = nullptr;
	BView* mouseView = nullptr;	  // the view the pointer is in
	BView* mouseDownView = nullptr; // keeps the mouse until mouse-up
	bool mouseDownExited = false;
	bool mouseDownUnread = false; // GetMouse has not yet looked during this MouseDown
	BPoint lastNotifiedPosition;
	BPoint lastNotifiedSize;

	// Pointer state as the server last reported it; read by GetMouse from any thread.
	mutable std::mutex mouseLock;
	BPoint mouseWhere; // window coordinates
	uint32 mouseButtons = 0;
	uint32 lastModifiers = 0; // server thread only

	std::vector<BPrivate::Shortcut> shortcuts;
	BMenuBar* keyMenuBar = nullptr;
	BButton* defaultButton = nullptr;
	BBitmap* offscreen = nullptr; // the bitmap whose views this window holds
	// A BView::DragMessage() under way until the mouse button goes up.
	BMessage* dragMessage = nullptr;
	BBitmap* dragBitmap = nullptr; // owned while dragging
	BPoint dragOffset;			   // of the pointer from the dragged image's left-top
	BMessenger dragReplyTo;
	BMessenger dragOver; // another window the drag is over
	float minWidth = 0, maxWidth = 32768, minHeight = 0, maxHeight = 32768;

	bigtime_t pulseRate = 500000;
	std::thread pulseThread;
	std::mutex pulseLock;
	std::condition_variable pulseWake;
	bool pulseStop = false;
	std::atomic<bool> pulseQueued{false};
};

#endif // _BPRIVATE_WINDOW_PRIVATE_H
