/*
 * Implements a window as a looper that owns a tree of views under one internal top view, a cairo
 * surface they draw on and a native window of the display server. Server events enter through the
 * sink at the end of the file, are posted as messages and reach DispatchMessage on the window's
 * thread, which routes them to views or hooks. Drawing runs the other way: dirty areas are redrawn
 * by _Update, what was painted gathers in a touched region, and _Flush submits it. The shared
 * state lives in fData, which _Init must create before anything else runs. The native window
 * exists from the first successful Show() until Quit() or the destructor.
 */
#include <Window.h>

#include <Button.h>

#include <AppDefs.h>
#include <Bitmap.h>
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>
#include <Entry.h>

#include "app/MessagePrivate.h"
#include "app/WindowRegistryHooks.h"
#include "interface/TextViewData.h"
#include "interface/WindowPrivate.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>

using BPrivate::DisplayServer;
using BPrivate::ServerEvent;
using BPrivate::WindowPrivate;

// These hooks start as NULL, and the calls in this file test the pointer first, so a window also
// works when nothing has installed them.
bool (*BPrivate::InterfaceHooks::menuShortcut)(BWindow*, BMenuBar*, BMessage*) = NULL;
bool (*BPrivate::InterfaceHooks::defaultButton)(BWindow*, BButton*, BMessage*) = NULL;
void (*BPrivate::InterfaceHooks::viewScrolled)(BView*, BPoint) = NULL;
void (*BPrivate::InterfaceHooks::viewDetached)(BView*) = NULL;
bool (*BPrivate::InterfaceHooks::inputFilter)(BWindow*, BMessage*) = NULL;

namespace {

// Internal messages of a window.
enum {
	// Its case in DispatchMessage does nothing: handling a message ends in _Flush() anyway, so the
	// arrival of this one is enough.
	kMsgFlush = '_FLS',
	// Posted by Show(), so that the first frame is drawn by the window's thread and not by the
	// caller.
	kMsgShow = '_SHW'
};

const uint32 kInputMessages[] = {B_MOUSE_DOWN, B_MOUSE_UP, B_MOUSE_MOVED, B_KEY_DOWN, B_KEY_UP,
	B_MOUSE_WHEEL_CHANGED};

// Splits the older single window type into a look and a feel. A type without a case, such as
// B_TITLED_WINDOW, becomes a normal titled window. Type() maps the pairs back.
void
look_and_feel(window_type type, window_look* look, window_feel* feel)
{
	switch (type) {
		case B_DOCUMENT_WINDOW:
			*look = B_DOCUMENT_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
		case B_MODAL_WINDOW:
			*look = B_MODAL_WINDOW_LOOK;
			*feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_FLOATING_WINDOW:
			*look = B_FLOATING_WINDOW_LOOK;
			*feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		case B_BORDERED_WINDOW:
			*look = B_BORDERED_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
		default:
			*look = B_TITLED_WINDOW_LOOK;
			*feel = B_NORMAL_WINDOW_FEEL;
			break;
	}
}

// A dropped file's path as a ref: its folder and leaf name.
status_t
ref_for_path(const char* path, entry_ref* ref)
{
	// With a NULL buffer realpath allocates the result, hence the free() below. It also resolves
	// symbolic links and fails when the path does not exist.
	char* absolute = realpath(path, NULL);
	if (absolute == NULL)
		return B_ENTRY_NOT_FOUND;
	std::string full(absolute);
	free(absolute);
	size_t slash = full.rfind('/');
	// "/home/a.txt" has its last slash at 5 and gives "/home" and "a.txt". For "/a.txt" the slash
	// is at 0 and substr would give an empty folder, so the root is named outright. The path "/"
	// leaves no leaf and is refused.
	std::string folder = slash == 0 ? "/" : full.substr(0, slash);
	std::string leaf = full.substr(slash + 1);
	if (leaf.empty())
		return B_BAD_VALUE;
	// The ref identifies the folder by device and inode, so the folder is examined here and not
	// the file.
	struct stat info;
	if (stat(folder.c_str(), &info) != 0)
		return B_ENTRY_NOT_FOUND;
	*ref = entry_ref(info.st_dev, info.st_ino, leaf.c_str());
	return ref->set_directory_path(folder.c_str());
}

// Turns a Be length, the distance from the first to the last pixel, into a pixel count. 99 gives
// 100, and 99.5 rounds to 100 and gives 101. A negative length such as -5 comes out as -4 and is
// raised to 1, so a native window has at least one pixel.
int32
pixels(float length)
{
	int32 n = (int32)floorf(length + 0.5f) + 1;
	return n > 0 ? n : 1;
}

} // namespace

// #pragma mark - construction

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	uint32 workspace)
	: BLooper(title, B_DISPLAY_PRIORITY), fData(NULL), fTopView(NULL)
{
	window_look look;
	window_feel feel;
	look_and_feel(type, &look, &feel);
	_Init(frame, title, look, feel, flags);
	// Set after _Init(), which allocates fData.
	fData->workspaces = workspace;
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel,
	uint32 flags, uint32 workspace)
	: BLooper(title, B_DISPLAY_PRIORITY), fData(NULL), fTopView(NULL)
{
	_Init(frame, title, look, feel, flags);
	fData->workspaces = workspace;
}

// Shared by both constructors. The window enters the registry last, when its data and top view are
// in place.
void
BWindow::_Init(BRect frame, const char* title, window_look look, window_feel feel,
	uint32 flags)
{
	fData = new Data;
	fData->title = title ? title : "";
	// Edges are kept on whole pixels: a left of 10.5 becomes 11. A frame turned inside out
	// collapses to length 0 below, which pixels() still counts as one pixel.
	frame.left = roundf(frame.left);
	frame.top = roundf(frame.top);
	frame.right = roundf(frame.right);
	frame.bottom = roundf(frame.bottom);
	if (frame.right < frame.left)
		frame.right = frame.left;
	if (frame.bottom < frame.top)
		frame.bottom = frame.top;
	fData->frame = frame;
	fData->look = look;
	fData->feel = feel;
	fData->flags = flags;
	// Starting from the initial frame keeps FrameMoved() and FrameResized() quiet when the server
	// first reports the geometry the window already has.
	fData->lastNotifiedPosition = frame.LeftTop();
	fData->lastNotifiedSize = BPoint(frame.Width(), frame.Height());

	// The top view covers the window from (0, 0), so its coordinates are the window's own. It
	// stays internal: FindView(BPoint) returns NULL in its place.
	fTopView = new BView(frame.OffsetToCopy(0, 0), "top view", B_FOLLOW_ALL, B_WILL_DRAW);
	fTopView->_Attach(this);
	BPrivate::window_registry_add(this);
}

// The order matters. The window leaves the registry first, then the pulse thread and the native
// window go, as both hold pointers to this object, then the views, and last the data that all of
// them use.
BWindow::~BWindow()
{
	BPrivate::window_registry_remove(this);
	_StopPulse();
	_DestroyNative();
	if (fTopView) {
		fTopView->_CallAllDetached();
		fTopView->_Detach();
		delete fTopView;
		fTopView = NULL;
	}
	// The window owns the messages given to AddShortcut(), while the targets belong to others.
	for (BPrivate::Shortcut& shortcut : fData->shortcuts)
		delete shortcut.message;
	delete fData->dragMessage;
	delete fData->dragBitmap;
	if (fData->surface)
		cairo_surface_destroy(fData->surface);
	delete fData;
}

// May be called repeatedly: Quit() calls it and the destructor does so again, when the id of -1
// ends it at once. The sink is deleted after the native window that was created with it.
void
BWindow::_DestroyNative()
{
	if (fData->nativeId < 0)
		return;
	DisplayServer* server = DisplayServer::Get();
	if (server)
		server->DestroyWindow(fData->nativeId);
	fData->nativeId = -1;
	delete fData->sink;
	fData->sink = NULL;
}

// Creates the native window on demand from the stored title, frame, look, feel and flags. A
// missing display server is remembered in nativeFailed, so later calls give up without asking
// again.
bool
BWindow::_EnsureNative()
{
	if (fData->nativeId >= 0)
		return true;
	if (fData->nativeFailed)
		return false;
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL) {
		fData->nativeFailed = true;
		return false;
	}
	BPrivate::WindowParams params;
	params.title = fData->title;
	params.x = (int32)fData->frame.left;
	params.y = (int32)fData->frame.top;
	params.width = pixels(fData->frame.Width());
	params.height = pixels(fData->frame.Height());
	params.decorated = fData->look != B_NO_BORDER_WINDOW_LOOK
		&& fData->look != B_BORDERED_WINDOW_LOOK;
	// One fixed axis still leaves the window resizable: with B_NOT_H_RESIZABLE alone the masked
	// value differs from the pair. _ApplySizeLimits() then holds that axis. B_NOT_RESIZABLE or
	// both axis flags turn resizing off.
	params.resizable = !(fData->flags & B_NOT_RESIZABLE)
		&& (fData->flags & (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE))
			!= (B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE);
	switch (fData->feel) {
		case B_MODAL_APP_WINDOW_FEEL:
		case B_MODAL_SUBSET_WINDOW_FEEL:
		case B_MODAL_ALL_WINDOW_FEEL:
			params.role = BPrivate::kRoleModal;
			break;
		case B_FLOATING_APP_WINDOW_FEEL:
		case B_FLOATING_SUBSET_WINDOW_FEEL:
		case B_FLOATING_ALL_WINDOW_FEEL:
			params.role = BPrivate::kRoleFloating;
			break;
		default:
			// Borderless windows that never take the focus are pop-ups (menus).
			if (fData->look == B_NO_BORDER_WINDOW_LOOK && (fData->flags & B_AVOID_FOCUS))
				params.role = BPrivate::kRoleMenu;
			break;
	}
	fData->sink = new BPrivate::WindowSink(this);
	fData->nativeId = server->CreateWindow(params, fData->sink);
	// Has to follow the creation, because it does nothing while nativeId is negative.
	_ApplySizeLimits();
	return true;
}

// #pragma mark - looper

void
BWindow::Quit()
{
	// Any thread may call this, so the lock is taken if the caller lacks it. When locking fails
	// there is no window left to quit.
	if (!IsLocked()) {
		if (!Lock())
			return;
	}
	// DispatchMessage() reads this after a handler has run and then skips the closing update and
	// flush. Show() reads it too and does not start the thread of a window that is quitting.
	fData->quitting = true;
	// The pulse thread posts to this window, so it ends before the looper does.
	_StopPulse();
	// The window leaves the screen now, even if its thread still finishes a message.
	_DestroyNative();
	BLooper::Quit();
}

bool
BWindow::QuitRequested()
{
	return BLooper::QuitRequested();
}

void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}
void BWindow::WorkspacesChanged(uint32, uint32) {}
void BWindow::ScreenChanged(BRect, color_space) {}
void BWindow::MenusBeginning() {}
void BWindow::MenusEnded() {}
void BWindow::Minimize(bool) {}

void
BWindow::Zoom(BPoint origin, float width, float height)
{
	// Both calls round their values and ResizeTo() also applies the size limits, so the final
	// frame can differ from the one asked for.
	MoveTo(origin);
	ResizeTo(width, height);
}

// #pragma mark - showing

void
BWindow::Show()
{
	if (!Lock())
		return;
	// Read before the flag is set, because Run() below belongs to the first Show() alone. It
	// starts the thread even when no native window could be made.
	bool first = !fData->everShown;
	fData->everShown = true;
	// Hide() and Show() nest. After two Hide() calls on a visible window the level is 2, the first
	// Show() brings it to 1 and shows nothing, and the second reaches 0.
	bool shown = --fData->showLevel == 0;
	bool native = shown && _EnsureNative();
	// Without a native window the count is taken back, so IsHidden() keeps telling the truth.
	if (shown && !native)
		fData->showLevel++;
	if (native) {
		// Does nothing if the pulse thread already runs, as after a Hide() and Show().
		_StartPulse();
		// The window thread draws the first frame, then the window appears, so it never
		// shows garbage.
		PostMessage(kMsgShow, this);
	}
	Unlock();
	// The first Show() starts the window's thread, which unlocks the lock the constructor
	// took.
	if (first && !fData->quitting)
		Run();
}

void
BWindow::Hide()
{
	if (!Lock())
		return;
	// Only the step from 0 to 1 takes the window off the screen. Clearing onScreen makes _Update()
	// discard dirty areas, which is harmless since kMsgShow invalidates the whole window.
	if (fData->showLevel++ == 0)
		fData->onScreen = false;
	if (fData->showLevel == 1 && fData->nativeId >= 0) {
		if (DisplayServer* server = DisplayServer::Get())
			server->ShowWindow(fData->nativeId, false);
	}
	Unlock();
}

bool
BWindow::IsHidden() const
{
	return fData->showLevel > 0;
}

bool
BWindow::IsMinimized() const
{
	return false;
}

void
BWindow::Activate(bool active)
{
	// Asks the server only. The active flag changes later, when B_WINDOW_ACTIVATED is dispatched.
	// Deactivating is ignored.
	if (!active || IsHidden() || fData->nativeId < 0)
		return;
	if (DisplayServer* server = DisplayServer::Get())
		server->ActivateWindow(fData->nativeId);
}

bool
BWindow::IsActive() const
{
	return fData->active;
}

bool
BWindow::IsFront() const
{
	// Stacking order is not tracked here, so the active window counts as the front one.
	return fData->active;
}

// #pragma mark - views

void
BWindow::AddChild(BView* child, BView* before)
{
	// Children of the window are really children of the top view, and the child methods below
	// forward to it likewise.
	fTopView->AddChild(child, before);
}

bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

BView*
BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}

BView*
BWindow::FindView(BPoint point) const
{
	// The point is in window coordinates. A hit on the bare top view is reported as NULL, so
	// callers do not get hold of the internal view.
	BView* view = _ViewAt(point);
	return view == fTopView ? NULL : view;
}

BView*
BWindow::_ViewAt(BPoint where) const
{
	// The deepest visible view whose visible part holds the point; later siblings lie on
	// top of earlier ones.
	BView* found = fTopView;
	// Goes down one level per round. The result starts as the top view and is therefore not NULL
	// even for a point outside the window, which _MouseEvent() relies on when it uses the view
	// unchecked.
	BView* parent = fTopView;
	for (;;) {
		BView* hit = NULL;
		// There is no break at the first match: with two overlapping siblings under the point, the
		// later one overwrites the hit.
		for (BView* child = parent->fFirstChild; child; child = child->fNextSibling) {
			if (child->fHideLevel > 0)
				continue;
			BRect visible = child->_VisibleInWindow();
			if (visible.IsValid() && visible.Contains(where))
				hit = child;
		}
		if (hit == NULL)
			return found;
		found = parent = hit;
	}
}

BView*
BWindow::CurrentFocus() const
{
	return fData->focus;
}

BView*
BWindow::LastMouseMovedView() const
{
	return fData->mouseView;
}

// #pragma mark - geometry

BRect
BWindow::Bounds() const
{
	// A window 400 pixels wide has bounds from 0 to 399.
	return BRect(0, 0, fData->frame.Width(), fData->frame.Height());
}

BRect
BWindow::Frame() const
{
	return fData->frame;
}

void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fData->frame.left + dx, fData->frame.top + dy);
}

void
BWindow::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}

void
BWindow::MoveTo(float x, float y)
{
	// Rounded before the comparison, so a move by a fraction that rounds to the present position
	// sends nothing.
	x = roundf(x);
	y = roundf(y);
	if (x == fData->frame.left && y == fData->frame.top)
		return;
	// The frame changes at once, without waiting for the server, so Frame() and the coordinate
	// conversions are right directly after the call.
	fData->frame.OffsetTo(x, y);
	if (fData->nativeId >= 0) {
		if (DisplayServer* server = DisplayServer::Get())
			server->MoveWindow(fData->nativeId, (int32)x, (int32)y);
	}
	// FrameMoved() is not called here but when this message is dispatched on the window's thread.
	// If the server reports the same move as well, lastNotifiedPosition keeps the hook from
	// running twice.
	BMessage moved(B_WINDOW_MOVED);
	moved.AddInt64("when", system_time());
	moved.AddPoint("where", BPoint(x, y));
	PostMessage(&moved);
}

void
BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fData->frame.Width() + dx, fData->frame.Height() + dy);
}

void
BWindow::ResizeTo(float width, float height)
{
	width = roundf(width);
	height = roundf(height);
	if (width < fData->minWidth)
		width = fData->minWidth;
	if (width > fData->maxWidth)
		width = fData->maxWidth;
	if (height < fData->minHeight)
		height = fData->minHeight;
	if (height > fData->maxHeight)
		height = fData->maxHeight;
	// An unchanged size, also one that the limits brought back to the present size, ends here
	// without a server call or a message.
	if (!_Resized(width, height))
		return;
	if (fData->nativeId >= 0) {
		if (DisplayServer* server = DisplayServer::Get())
			server->ResizeWindow(fData->nativeId, pixels(width), pixels(height));
	}
	// The views have been laid out already by _Resized(). This message brings the FrameResized()
	// call on the window's thread.
	BMessage resized(B_WINDOW_RESIZED);
	resized.AddInt64("when", system_time());
	resized.AddInt32("width", (int32)width);
	resized.AddInt32("height", (int32)height);
	PostMessage(&resized);
}

// Takes over a new size: frame, surface, top view and dirty area. It does not tell the server,
// since it serves both ResizeTo() and sizes the server reported. Returns false if nothing changed.
bool
BWindow::_Resized(float width, float height)
{
	float dx = width - fData->frame.Width();
	float dy = height - fData->frame.Height();
	if (dx == 0 && dy == 0)
		return false;
	fData->frame.right += dx;
	fData->frame.bottom += dy;
	// The surface has the old size. It is dropped together with the painter's tie to it, and
	// _Update() asks WindowPrivate::Surface() for one when it next draws.
	if (fData->surface) {
		cairo_surface_destroy(fData->surface);
		fData->surface = NULL;
		fData->painter.Detach();
		fData->painterView = NULL;
	}
	WindowPrivate::ClipChanged(this);
	// The top view keeps its origin and grows by the difference.
	fTopView->_MoveFrame(0, 0, dx, dy);
	// Nothing of the old picture survives the change of surface, so the whole window is redrawn.
	WindowPrivate::Invalidate(this, Bounds());
	return true;
}

void
BWindow::CenterOnScreen()
{
	// These sizes stand in when there is no server to ask.
	int32 width = 1280, height = 1024;
	if (DisplayServer* server = DisplayServer::Get())
		server->GetScreenSize(width, height);
	// For a screen 1280 wide and a frame width of 399, which is 400 pixels, (1279 - 399) * 0.5
	// gives a left edge of 440 and leaves 440 pixels on the right as well.
	MoveTo((int32)((width - 1 - fData->frame.Width()) * 0.5f),
		(int32)((height - 1 - fData->frame.Height()) * 0.5f));
}

// Stores the limits and hands them to the server. The present size is not changed here; ResizeTo()
// and a reported resize apply the limits.
void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
	fData->minWidth = minWidth;
	fData->maxWidth = maxWidth;
	fData->minHeight = minHeight;
	fData->maxHeight = maxHeight;
	_ApplySizeLimits();
}

void
BWindow::_ApplySizeLimits()
{
	if (fData->nativeId < 0)
		return;
	// A maximum of 32767 or more means unlimited and is passed as 0.
	int32 maxW = fData->maxWidth >= 32767 ? 0 : pixels(fData->maxWidth);
	int32 maxH = fData->maxHeight >= 32767 ? 0 : pixels(fData->maxHeight);
	// An axis the user may not resize gets its present size as the maximum. The B_WINDOW_RESIZED
	// case holds such an axis too.
	if (fData->flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE))
		maxW = pixels(fData->frame.Width());
	if (fData->flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE))
		maxH = pixels(fData->frame.Height());
	// Zero stands for no limit only if both are zero. With a maximum width of 399 and no maximum
	// height the server gets 400 and 32767, not 400 and 0.
	if (maxW && !maxH)
		maxH = 32767;
	if (maxH && !maxW)
		maxW = 32767;
	if (DisplayServer* server = DisplayServer::Get()) {
		server->SetSizeLimits(fData->nativeId, pixels(fData->minWidth),
			pixels(fData->minHeight), maxW, maxH);
	}
}

void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight, float* maxHeight)
{
	// A NULL pointer skips that value.
	if (minWidth)
		*minWidth = fData->minWidth;
	if (maxWidth)
		*maxWidth = fData->maxWidth;
	if (minHeight)
		*minHeight = fData->minHeight;
	if (maxHeight)
		*maxHeight = fData->maxHeight;
}

void
BWindow::SetZoomLimits(float, float)
{
}

// Window and screen coordinates differ by the frame's left top corner alone. The conversions use
// the stored frame and need no answer from the server.
void
BWindow::ConvertToScreen(BPoint* point) const
{
	*point += fData->frame.LeftTop();
}

BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	return point + fData->frame.LeftTop();
}

void
BWindow::ConvertFromScreen(BPoint* point) const
{
	*point -= fData->frame.LeftTop();
}

BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fData->frame.LeftTop();
}

void
BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fData->frame.LeftTop());
}

BRect
BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fData->frame.LeftTop());
}

void
BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fData->frame.left, -fData->frame.top);
}

BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fData->frame.left, -fData->frame.top);
}

// #pragma mark - attributes

void
BWindow::SetTitle(const char* title)
{
	// NULL counts as an empty title. The looper's name follows the title, and the native window is
	// told if it exists; otherwise _EnsureNative() passes the title on later.
	fData->title = title ? title : "";
	SetName(fData->title.c_str());
	if (fData->nativeId >= 0) {
		if (DisplayServer* server = DisplayServer::Get())
			server->SetTitle(fData->nativeId, fData->title.c_str());
	}
}

const char*
BWindow::Title() const
{
	// The pointer goes into the stored string, so the next SetTitle() can invalidate it.
	return fData->title.c_str();
}

// The reverse of look_and_feel(). A pair that no type stands for, such as a titled look with a
// floating feel, is reported as B_UNTYPED_WINDOW.
window_type
BWindow::Type() const
{
	if (fData->feel == B_MODAL_APP_WINDOW_FEEL && fData->look == B_MODAL_WINDOW_LOOK)
		return B_MODAL_WINDOW;
	if (fData->feel == B_FLOATING_APP_WINDOW_FEEL && fData->look == B_FLOATING_WINDOW_LOOK)
		return B_FLOATING_WINDOW;
	if (fData->feel != B_NORMAL_WINDOW_FEEL)
		return B_UNTYPED_WINDOW;
	switch (fData->look) {
		case B_TITLED_WINDOW_LOOK:
			return B_TITLED_WINDOW;
		case B_DOCUMENT_WINDOW_LOOK:
			return B_DOCUMENT_WINDOW;
		case B_BORDERED_WINDOW_LOOK:
			return B_BORDERED_WINDOW;
		default:
			return B_UNTYPED_WINDOW;
	}
}

status_t
BWindow::SetType(window_type type)
{
	// Look and feel are stored here and read by _EnsureNative() when it creates the native window.
	look_and_feel(type, &fData->look, &fData->feel);
	return B_OK;
}

window_look
BWindow::Look() const
{
	return fData->look;
}

status_t
BWindow::SetLook(window_look look)
{
	fData->look = look;
	return B_OK;
}

window_feel
BWindow::Feel() const
{
	return fData->feel;
}

status_t
BWindow::SetFeel(window_feel feel)
{
	fData->feel = feel;
	return B_OK;
}

uint32
BWindow::Flags() const
{
	return fData->flags;
}

status_t
BWindow::SetFlags(uint32 flags)
{
	// The size limits depend on the resize flags and are sent again. Flags such as B_NOT_CLOSABLE
	// and B_CLOSE_ON_ESCAPE are looked up when an event needs them, so they hold from now on.
	fData->flags = flags;
	_ApplySizeLimits();
	return B_OK;
}

uint32
BWindow::Workspaces() const
{
	return fData->workspaces;
}

void
BWindow::SetWorkspaces(uint32 workspaces)
{
	fData->workspaces = workspaces;
}

bool
BWindow::IsModal() const
{
	return fData->feel == B_MODAL_APP_WINDOW_FEEL || fData->feel == B_MODAL_SUBSET_WINDOW_FEEL
		|| fData->feel == B_MODAL_ALL_WINDOW_FEEL;
}

bool
BWindow::IsFloating() const
{
	return fData->feel == B_FLOATING_APP_WINDOW_FEEL
		|| fData->feel == B_FLOATING_SUBSET_WINDOW_FEEL
		|| fData->feel == B_FLOATING_ALL_WINDOW_FEEL;
}

// #pragma mark - pulse

void
BWindow::SetPulseRate(bigtime_t rate)
{
	// A rate of 0 pauses the pulse. The thread stays and waits for another rate.
	if (rate < 0)
		rate = 0;
	{
		// Changed under the lock, so the pulse thread cannot check the old rate and then miss the
		// wake-up below before it starts waiting.
		std::lock_guard<std::mutex> lock(fData->pulseLock);
		fData->pulseRate = rate;
	}
	fData->pulseWake.notify_all();
	if (rate > 0 && fData->everShown && !fData->pulseThread.joinable())
		_StartPulse();
}

bigtime_t
BWindow::PulseRate() const
{
	return fData->pulseRate;
}

// Starts the thread that posts B_PULSE. It does not call views itself; DispatchMessage() does that
// on the window's thread. Its pointers to the window and the data rely on _StopPulse() being
// called before either goes.
void
BWindow::_StartPulse()
{
	if (fData->pulseThread.joinable())
		return;
	fData->pulseStop = false;
	Data* data = fData;
	BWindow* self = this;
	fData->pulseThread = std::thread([data, self] {
		std::unique_lock<std::mutex> lock(data->pulseLock);
		bigtime_t next = system_time() + data->pulseRate;
		while (!data->pulseStop) {
			// With the pulse off there is no next beat to wait for, so it sleeps until
			// SetPulseRate() or _StopPulse() wakes it and then plans afresh.
			if (data->pulseRate <= 0) {
				data->pulseWake.wait(lock);
				next = system_time() + data->pulseRate;
				continue;
			}
			bigtime_t now = system_time();
			// A faster rate takes effect now, not after the beat the old rate planned.
			next = std::min(next, now + data->pulseRate);
			if (now < next) {
				// The wait may end early through a new rate, a stop request or a spurious wake-up.
				// Going round again checks all of these before a pulse is sent.
				data->pulseWake.wait_for(lock, std::chrono::microseconds(next - now));
				continue;
			}
			// Counting from the planned beat avoids drift: at a rate of 500000, a beat planned for
			// 1000000 and handled at 1000100 is followed by 1500000. Handled at 1700000, that time
			// is already past, so the next is 2200000 and the missed beats are not made up.
			next += data->pulseRate;
			if (next < now)
				next = now + data->pulseRate;
			// One pulse in the queue at a time; a busy window skips beats.
			if (!data->pulseQueued.exchange(true)) {
				// The lock is released while posting, so a post that takes long does not hold up
				// SetPulseRate() or _StopPulse().
				lock.unlock();
				// The B_PULSE case clears the flag when the message arrives. If posting failed
				// none will arrive, and leaving the flag set would end the pulse for good.
				if (self->PostMessage(B_PULSE) != B_OK)
					data->pulseQueued = false;
				lock.lock();
			}
		}
	});
}

void
BWindow::_StopPulse()
{
	if (!fData->pulseThread.joinable())
		return;
	{
		// Set under the lock for the same reason as the rate: otherwise the thread could go to
		// sleep just after the notification and the join would hang.
		std::lock_guard<std::mutex> lock(fData->pulseLock);
		fData->pulseStop = true;
	}
	fData->pulseWake.notify_all();
	// A thread cannot join itself, so if the pulse thread gets here it is detached instead.
	if (fData->pulseThread.get_id() == std::this_thread::get_id())
		fData->pulseThread.detach();
	else
		fData->pulseThread.join();
}

// Walks the tree depth first. A view without B_PULSE_NEEDED is skipped but its children are still
// visited.
static void
pulse_views(BView* view)
{
	for (BView* child = view->ChildAt(0); child; child = child->NextSibling()) {
		if (child->Flags() & B_PULSE_NEEDED)
			child->Pulse();
		pulse_views(child);
	}
}

// The same walk, but each view below the given one is told, whatever its flags.
static void
activate_views(BView* view, bool active)
{
	for (BView* child = view->ChildAt(0); child; child = child->NextSibling()) {
		child->WindowActivated(active);
		activate_views(child, active);
	}
}

// #pragma mark - updates

void
BWindow::UpdateIfNeeded()
{
	// Views draw on their window's thread only.
	if (Thread() >= 0 && find_thread(NULL) != Thread())
		return;
	// The inUpdate test stops a Draw() that calls this from starting an update within the update.
	if (!fData->dirty.CountRects() || fData->inUpdate)
		return;
	_Update();
	_Flush();
}

bool
BWindow::NeedsUpdate() const
{
	return fData->dirty.CountRects() > 0;
}

void
BWindow::Flush() const
{
	const_cast<BWindow*>(this)->_Flush();
}

void
BWindow::Sync() const
{
	// The frame is submitted first, so the server's Sync() comes after it.
	const_cast<BWindow*>(this)->_Flush();
	if (fData->nativeId >= 0) {
		if (DisplayServer* server = DisplayServer::Get())
			server->Sync();
	}
}

void
BWindow::DisableUpdates()
{
	// Counts nested calls. Drawing continues meanwhile, but _Flush() just collects the touched
	// areas, and the last EnableUpdates() submits them in one frame. A surplus EnableUpdates() is
	// ignored.
	fData->updatesDisabled++;
}

void
BWindow::EnableUpdates()
{
	if (fData->updatesDisabled > 0 && --fData->updatesDisabled == 0)
		_Flush();
}

void
BWindow::BeginViewTransaction()
{
	DisableUpdates();
}

void
BWindow::EndViewTransaction()
{
	EnableUpdates();
}

void
BWindow::_Update()
{
	// Copied and emptied before drawing, so an area that a view invalidates from its Draw() stays
	// marked for the next update and is not wiped out at the end of this one.
	BRegion region = fData->dirty;
	fData->dirty.MakeEmpty();
	// Cleared as early as possible, so new dirty areas can post another _UPDATE_.
	fData->updatePending = false;
	// Off screen nothing is drawn; showing the window redraws all of it.
	if (!fData->onScreen)
		return;
	if (WindowPrivate::Surface(this) == NULL)
		return;
	fData->inUpdate = true;
	fData->updateRegion = region;
	// Called both when the update region is set and when it is gone, as the clipping in force
	// changes at both points.
	WindowPrivate::ClipChanged(this);
	_DrawTree(fTopView, region);
	fData->inUpdate = false;
	fData->updateRegion.MakeEmpty();
	WindowPrivate::ClipChanged(this);
}

void
BWindow::_DrawTree(BView* view, const BRegion& region)
{
	// Leaving here skips the whole subtree, since children of a hidden view do not show either.
	if (view->fHideLevel > 0)
		return;
	BRect visible = view->_VisibleInWindow();
	if (!visible.IsValid() || !region.Intersects(visible))
		return;
	BPrivate::Painter* painter = WindowPrivate::PainterFor(this, view);
	BRect updateRect;
	if (painter) {
		// The painter's clipping is in window coordinates, while Draw() expects the view's own.
		// With a clip starting at 110 and a view offset of 100 the update rect starts at 10.
		BRect clip = painter->Clipping().Frame();
		if (clip.IsValid()) {
			updateRect = clip.OffsetByCopy(-view->_WindowOffset().x,
				-view->_WindowOffset().y);
			BPrivate::ViewState& state = view->fState->Current();
			state.viewColor = view->fViewColor;
			// Filled where the update is, not through view coordinates that may be floats
			// a pixel off far down a long text.
			if (view->fViewColor != B_TRANSPARENT_COLOR) {
				rgb_color color = view->fViewColor;
				// Made opaque, so the background replaces the old pixels and does not blend with
				// them.
				color.alpha = 255;
				painter->FillTargetRect(clip, color);
			}
			// A view without this flag still gets its background filled above.
			if (view->fFlags & B_WILL_DRAW)
				view->Draw(updateRect);
		}
	}
	// Siblings drawn later paint over an earlier one where they overlap (an opaque view fills
	// all it shows; a transparent one leaves that to its children). An earlier sibling that they
	// cover in all of the update would draw only what is painted over again.
	auto covered_later = [](BView* child, const BRegion& region) {
		// Holds the part of the child that still shows in the update; each later opaque sibling
		// takes its area away. If a child shows 0 to 99 and two siblings cover 0 to 49 and 50 to
		// 99, neither hides it alone, but after the second nothing is left and the child is
		// skipped.
		BRegion left;
		bool started = false;
		auto covers = [&](BView* later) {
			if (later->fHideLevel > 0 || later->fViewColor == B_TRANSPARENT_COLOR)
				return false;
			BRect area = later->_VisibleInWindow();
			if (!area.IsValid())
				return false;
			// Building the region costs more than comparing frames, so it waits until a sibling
			// that could cover something turns up.
			if (!started) {
				started = true;
				left.Set(child->_VisibleInWindow());
				left.IntersectWith(&region);
			}
			left.Exclude(area);
			return left.CountRects() == 0;
		};
		// Siblings share the parent's coordinates: most never overlap, and cost no more.
		for (BView* later = child->fNextSibling; later; later = later->fNextSibling) {
			if (later->fHideLevel > 0 || !later->fFrame.Intersects(child->fFrame))
				continue;
			if (later->fViewColor != B_TRANSPARENT_COLOR) {
				if (covers(later))
					return true;
				continue;
			}
			// Looks one level into a transparent sibling. Opaque views deeper down are not
			// counted, which costs some needless drawing but does not change the picture.
			for (BView* inner = later->fFirstChild; inner; inner = inner->fNextSibling) {
				if (covers(inner))
					return true;
			}
		}
		return false;
	};
	for (BView* child = view->fFirstChild; child; child = child->fNextSibling) {
		if (!covered_later(child, region))
			_DrawTree(child, region);
	}
	// Needs both flags, and an update rect that was set above because the view had something to
	// draw.
	if ((view->fFlags & (B_WILL_DRAW | B_DRAW_ON_CHILDREN))
			== (B_WILL_DRAW | B_DRAW_ON_CHILDREN)
		&& updateRect.IsValid()) {
		// The children have used PainterFor() in between, so the painter is fetched again for this
		// view.
		if (WindowPrivate::PainterFor(this, view))
			view->DrawAfterChildren(updateRect);
	}
}

void
BWindow::_Flush()
{
	fData->flushPending = false;
	if (fData->surface == NULL)
		return;
	// Collected before the checks below, so what is painted while updates are disabled is
	// remembered in the touched region.
	BRect drawn = fData->painter.TakeDirtyBounds();
	if (drawn.IsValid())
		fData->touched.Include(drawn);
	if (fData->updatesDisabled > 0 || fData->nativeId < 0 || !fData->touched.CountRects())
		return;
	DisplayServer* server = DisplayServer::Get();
	if (server == NULL)
		return;
	// Pending drawing has to reach the image before its bytes are read directly below.
	fData->painter.Flush();
	cairo_surface_flush(fData->surface);
	std::vector<BPrivate::IntRect> rects;
	int32 count = fData->touched.CountRects();
	rects.reserve(count);
	int32 scale = fData->scale;
	for (int32 i = 0; i < count; i++) {
		// The edges are inclusive, hence the + 1. At a scale of 2 the columns 10 to 19 become x =
		// 20 and a width of 20.
		clipping_rect r = fData->touched.RectAtInt(i);
		rects.push_back(BPrivate::IntRect{r.left * scale, r.top * scale,
			(r.right - r.left + 1) * scale, (r.bottom - r.top + 1) * scale});
	}
	fData->touched.MakeEmpty();
	// The whole image is handed over, with the rectangles saying which parts have changed.
	server->SubmitFrame(fData->nativeId, cairo_image_surface_get_data(fData->surface),
		cairo_image_surface_get_stride(fData->surface),
		cairo_image_surface_get_width(fData->surface),
		cairo_image_surface_get_height(fData->surface), rects);
}

// #pragma mark - shortcuts and menus

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message)
{
	AddShortcut(key, modifiers, message, this);
}

void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message, BHandler* target)
{
	if (message == NULL)
		return;
	// Letters are stored in lower case and Command is always added, while modifiers outside the
	// four are dropped. RemoveShortcut(), HasShortcut() and _HandleShortcut() bring keys to the
	// same form and must stay in step, or a shortcut would not be found. 'S' with no modifiers is
	// stored as 's' with Command.
	if (key >= 'A' && key <= 'Z')
		key = key - 'A' + 'a';
	modifiers = (modifiers | B_COMMAND_KEY)
		& (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	// A key combination has one entry at most: adding it again deletes the earlier message. From
	// here on the window owns the new one.
	RemoveShortcut(key, modifiers);
	fData->shortcuts.push_back(BPrivate::Shortcut{key, modifiers, message, target});
}

void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	if (key >= 'A' && key <= 'Z')
		key = key - 'A' + 'a';
	modifiers = (modifiers | B_COMMAND_KEY)
		& (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	for (auto it = fData->shortcuts.begin(); it != fData->shortcuts.end(); ++it) {
		if (it->key == key && it->modifiers == modifiers) {
			delete it->message;
			fData->shortcuts.erase(it);
			// Stops at once, because erase() has invalidated the iterator and no second match can
			// exist.
			return;
		}
	}
}

bool
BWindow::HasShortcut(uint32 key, uint32 modifiers)
{
	if (key >= 'A' && key <= 'Z')
		key = key - 'A' + 'a';
	modifiers = (modifiers | B_COMMAND_KEY)
		& (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	for (const BPrivate::Shortcut& shortcut : fData->shortcuts) {
		// Looks at added shortcuts alone. The built-in ones in _HandleShortcut(), such as
		// Command-Q, are not reported.
		if (shortcut.key == key && shortcut.modifiers == modifiers)
			return true;
	}
	return false;
}

void
BWindow::SetKeyMenuBar(BMenuBar* bar)
{
	fData->keyMenuBar = bar;
}

BMenuBar*
BWindow::KeyMenuBar() const
{
	return fData->keyMenuBar;
}

void
BWindow::SetDefaultButton(BButton* button)
{
	BButton* old = fData->defaultButton;
	fData->defaultButton = button;
	// Both buttons change their look.
	if (old != button) {
		if (old)
			old->Invalidate();
		if (button)
			button->Invalidate();
	}
}

BButton*
BWindow::DefaultButton() const
{
	return fData->defaultButton;
}

// Returns true if the key was used up. The key menu bar is asked first, then the added shortcuts,
// then the built-in ones, so a window can give Command-W a meaning of its own.
bool
BWindow::_HandleShortcut(BMessage* message)
{
	int32 modifiers = 0, rawChar = 0, keyCode = 0;
	message->FindInt32("modifiers", &modifiers);
	message->FindInt32("key", &keyCode);
	// F10 opens the menu bar, as on the Linux desktops.
	bool menuKey = keyCode == B_F10_KEY
		&& !(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY | B_SHIFT_KEY));
	if (!(modifiers & B_COMMAND_KEY) && !menuKey)
		return false;
	if (BPrivate::InterfaceHooks::menuShortcut && fData->keyMenuBar
		&& BPrivate::InterfaceHooks::menuShortcut(this, fData->keyMenuBar, message))
		return true;
	// A message without "raw_char" falls back to the first byte of its text.
	if (message->FindInt32("raw_char", &rawChar) != B_OK) {
		const char* bytes = NULL;
		if (message->FindString("bytes", &bytes) == B_OK && bytes)
			rawChar = (uint8)bytes[0];
	}
	uint32 key = (uint32)rawChar;
	if (key >= 'A' && key <= 'Z')
		key = key - 'A' + 'a';
	// Lock keys and the like are masked out, and the rest has to match exactly: Command-Shift-S
	// does not trigger a shortcut for Command-S.
	uint32 mask = (uint32)modifiers & (B_COMMAND_KEY | B_SHIFT_KEY | B_CONTROL_KEY | B_OPTION_KEY);
	for (const BPrivate::Shortcut& shortcut : fData->shortcuts) {
		if (shortcut.key == key && shortcut.modifiers == mask) {
			// Posting copies the message, so the shortcut keeps its own for the next use.
			PostMessage(shortcut.message, shortcut.target);
			return true;
		}
	}
	// The shortcuts every window has.
	if (mask == B_COMMAND_KEY) {
		// With no application, a window that may not be closed, or no focus view, the key is not
		// used up and goes on to the normal key handling.
		switch (key) {
			case 'q':
				if (BLooper* app = be_app) {
					app->PostMessage(B_QUIT_REQUESTED);
					return true;
				}
				break;
			case 'w':
				if (!(fData->flags & B_NOT_CLOSABLE)) {
					PostMessage(B_QUIT_REQUESTED, this);
					return true;
				}
				break;
			case 'x':
			case 'c':
			case 'v':
			case 'a':
				if (fData->focus) {
					static const uint32 kCodes[] = {B_CUT, B_COPY, B_PASTE, B_SELECT_ALL};
					int index = key == 'x' ? 0 : key == 'c' ? 1 : key == 'v' ? 2 : 3;
					PostMessage(kCodes[index], fData->focus);
					return true;
				}
				break;
		}
	}
	return false;
}

// #pragma mark - dispatching

void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL)
		return;
	// True if the message is for the window as a whole, which then picks the view. A message sent
	// to a particular view or other handler keeps that target.
	bool routed = handler == NULL || handler == this;
	bool filtered = false;
	switch (message->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
		case B_MOUSE_WHEEL_CHANGED:
		case B_KEY_DOWN:
		case B_KEY_UP:
			// While a menu is open it takes the input of every window.
			filtered = routed && BPrivate::InterfaceHooks::inputFilter
				&& BPrivate::InterfaceHooks::inputFilter(this, message);
			break;
	}
	if (!filtered)
		filtered = BTextView::Data::DispatchPrivate(handler, message);
	// This guards the whole switch below. A filtered message skips it but still reaches the update
	// and flush at the end.
	if (!filtered)
	switch (message->what) {
		case _UPDATE_:
			_Update();
			break;
		case kMsgFlush:
			break;
		case kMsgShow:
			// The window may have been hidden again or lost its native window since Show() posted
			// this.
			if (IsHidden() || fData->nativeId < 0)
				break;
			// Must come before the update, because _Update() draws nothing while this is false.
			// The server shows the window after that first frame.
			fData->onScreen = true;
			WindowPrivate::Invalidate(this, Bounds());
			UpdateIfNeeded();
			if (DisplayServer* server = DisplayServer::Get())
				server->ShowWindow(fData->nativeId, true);
			break;
		case BPrivate::kMsgIdleProbe: {
			// Judged here, while whatever earlier messages posted is still queued.
			bool busy = fData->updatePending || IsMessageWaiting()
				|| fData->dirty.CountRects() > 0;
			// Flushed before the answer, so whoever asked finds the drawing done so far already
			// submitted.
			_Flush();
			BMessage reply(B_REPLY);
			reply.AddBool("busy", busy);
			message->SendReply(&reply);
			break;
		}
		case B_PULSE:
			// Cleared before the views run, so the next beat can queue up during a slow Pulse().
			fData->pulseQueued = false;
			if (!IsHidden())
				pulse_views(fTopView);
			break;
		case B_WINDOW_ACTIVATED: {
			bool active = false;
			message->FindBool("active", &active);
			if (routed) {
				// A repeated report of the same state does not call the hooks again.
				if (active == fData->active)
					break;
				fData->active = active;
				WindowActivated(active);
				activate_views(fTopView, active);
			} else {
				BLooper::DispatchMessage(message, handler);
			}
			break;
		}
		case B_WINDOW_MOVED: {
			BPoint where;
			if (message->FindPoint("where", &where) != B_OK)
				break;
			// For a move by MoveTo() the frame usually has this position already; for a move by
			// the user it is news.
			fData->frame.OffsetTo(where);
			if (where != fData->lastNotifiedPosition) {
				fData->lastNotifiedPosition = where;
				FrameMoved(where);
			}
			break;
		}
		case B_WINDOW_RESIZED: {
			int32 width = 0, height = 0;
			if (message->FindInt32("width", &width) != B_OK
				|| message->FindInt32("height", &height) != B_OK)
				break;
			// A size the window has not taken yet came from the user. The size limits bound
			// it even where the window manager ignored them: the window goes back inside.
			float w = (float)width, h = (float)height;
			float limitedW = std::max(fData->minWidth, std::min(fData->maxWidth, w));
			float limitedH = std::max(fData->minHeight, std::min(fData->maxHeight, h));
			// On a fixed axis the present size wins over whatever was reported.
			if (fData->flags & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE))
				limitedW = fData->frame.Width();
			if (fData->flags & (B_NOT_RESIZABLE | B_NOT_V_RESIZABLE))
				limitedH = fData->frame.Height();
			_Resized(limitedW, limitedH);
			// With a maximum width of 399, a drag to 499 is limited to 399 and the native window
			// is set back to 400 pixels.
			if ((limitedW != w || limitedH != h) && fData->nativeId >= 0) {
				if (DisplayServer* server = DisplayServer::Get())
					server->ResizeWindow(fData->nativeId, pixels(limitedW), pixels(limitedH));
			}
			BPoint size(fData->frame.Width(), fData->frame.Height());
			// Compared with the last notified size and not with the frame: ResizeTo() has changed
			// the frame beforehand, and its message must still lead to FrameResized().
			if (size != fData->lastNotifiedSize) {
				fData->lastNotifiedSize = size;
				FrameResized(size.x, size.y);
			}
			break;
		}
		case B_QUIT_REQUESTED:
			// Posted without a target it reaches the focus view, yet means the window.
			if (!routed && handler != PreferredHandler()) {
				BLooper::DispatchMessage(message, handler);
				break;
			}
			if (QuitRequested()) {
				if (fData->flags & B_QUIT_ON_WINDOW_CLOSE) {
					if (BLooper* app = be_app)
						app->PostMessage(B_QUIT_REQUESTED);
				}
				// A sender waiting for the outcome gets its answer before Quit(), since nothing
				// can be sent from here afterwards.
				if (message->IsSourceWaiting()) {
					BMessage reply(B_REPLY);
					reply.AddBool("result", true);
					message->SendReply(&reply);
				}
				Quit();
				// Returns instead of leaving the switch, because the code after it reads fData and
				// Quit() ends the window.
				return;
			}
			if (message->IsSourceWaiting()) {
				BMessage reply(B_REPLY);
				reply.AddBool("result", false);
				message->SendReply(&reply);
			}
			break;
		case B_KEY_DOWN:
			// A key for the window goes through shortcuts, default button and focus in _KeyDown().
			// One sent to a particular view goes straight there.
			if (routed)
				_KeyDown(message);
			else if (BView* view = dynamic_cast<BView*>(handler))
				_KeyToView(view, message, true);
			else
				BLooper::DispatchMessage(message, handler);
			break;
		case B_MODIFIERS_CHANGED:
			if (routed) {
				if (fData->focus)
					fData->focus->MessageReceived(message);
			} else {
				BLooper::DispatchMessage(message, handler);
			}
			break;
		case B_KEY_UP:
			if (routed) {
				if (fData->focus)
					_KeyToView(fData->focus, message, false);
			} else if (BView* view = dynamic_cast<BView*>(handler)) {
				_KeyToView(view, message, false);
			} else {
				BLooper::DispatchMessage(message, handler);
			}
			break;
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
		case B_MOUSE_WHEEL_CHANGED:
			// A view given as the handler becomes the target in _MouseEvent(). Otherwise the
			// pointer position decides.
			if (routed || dynamic_cast<BView*>(handler))
				_MouseEvent(message, routed ? NULL : dynamic_cast<BView*>(handler));
			else
				BLooper::DispatchMessage(message, handler);
			break;
		default:
			if (message->HasPoint("be:drop_point")) {
				// Posting copies a message without its delivery state; the drop point
				// (a dragged message's or the server's file drop) travels as fields until here.
				BPoint dropPoint;
				BPoint dropOffset;
				message->FindPoint("be:drop_point", &dropPoint);
				message->FindPoint("be:drop_offset", &dropOffset);
				// The fields are removed once read, so the receiver sees the dragged message
				// without them and uses WasDropped() and DropPoint().
				message->RemoveName("be:drop_point");
				message->RemoveName("be:drop_offset");
				BPrivate::MessagePrivate(message).SetDropped(dropPoint, dropOffset);
			}
			if (routed && message->WasDropped()) {
				// Drop points are in screen coordinates. A drop that hits no view but the top view
				// goes to the window itself.
				BPoint where = ConvertFromScreen(message->DropPoint());
				BView* view = _ViewAt(where);
				if (view == fTopView)
					BLooper::DispatchMessage(message, this);
				else
					view->MessageReceived(message);
			} else {
				BLooper::DispatchMessage(message, handler);
			}
			break;
	}
	// What this message drew goes to the screen now.
	if (!fData->quitting) {
		// At most one _UPDATE_ is queued. Posting it, instead of drawing now, lets messages
		// already waiting add their dirty areas to the same update.
		if (fData->dirty.CountRects() && !fData->updatePending) {
			fData->updatePending = true;
			PostMessage(_UPDATE_);
		}
		_Flush();
	}
}

void
BWindow::_KeyDown(BMessage* message)
{
	// Shortcuts come before everything else, so a view in focus does not see a key that one of
	// them used.
	if (_HandleShortcut(message))
		return;
	int32 key = 0;
	if (message->FindInt32("key", &key) == B_OK && key == B_PRINT_KEY) {
		// Print Screen saves the window as a PNG, for bug reports.
		_Flush();
		if (DisplayServer* server = DisplayServer::Get())
			server->Sync();
		std::string path;
		if (BPrivate::save_window_screenshot(this, fData->title, &path) == B_OK)
			fprintf(stderr, "window saved as %s\n", path.c_str());
		return;
	}
	const char* bytes = NULL;
	message->FindString("bytes", &bytes);
	if (bytes && bytes[0] == B_ENTER && bytes[1] == 0 && fData->defaultButton
		&& BPrivate::InterfaceHooks::defaultButton) {
		// A text field in focus takes its Enter first (its control is invoked), then the
		// default button is clicked.
		BTextControl* field = fData->focus
			? dynamic_cast<BTextControl*>(fData->focus->fParent) : NULL;
		// Checks that the focus is this control's own text view and not some other child of it.
		bool inField = field && static_cast<BView*>(field->TextView()) == fData->focus;
		if (inField)
			_KeyToView(fData->focus, message, true);
		if (BPrivate::InterfaceHooks::defaultButton(this, fData->defaultButton, message))
			return;
		// The field has had its Enter above. Going on would deliver the same key to it a second
		// time.
		if (inField)
			return;
	}
	// Handled before the focus view, which therefore does not see Escape in a window with this
	// flag.
	if (bytes && bytes[0] == B_ESCAPE && bytes[1] == 0 && (fData->flags & B_CLOSE_ON_ESCAPE)) {
		PostMessage(B_QUIT_REQUESTED, this);
		return;
	}
	if (fData->focus) {
		_KeyToView(fData->focus, message, true);
		return;
	}
	// Without a focus view Tab still enters the window's navigation.
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if (bytes && bytes[0] == B_TAB && bytes[1] == 0
		&& !(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)))
		WindowPrivate::Navigate(this, NULL, (modifiers & B_SHIFT_KEY) != 0);
}

void
BWindow::_KeyToView(BView* view, BMessage* message, bool down)
{
	const char* bytes = NULL;
	// Messages that carry a single "byte" and no string are accepted too. With neither, the key is
	// dropped.
	if (message->FindString("bytes", &bytes) != B_OK || bytes == NULL) {
		int8 byte = 0;
		if (message->FindInt8("byte", &byte) != B_OK)
			return;
		static char single[2];
		single[0] = (char)byte;
		single[1] = 0;
		bytes = single;
	}
	if (down)
		view->KeyDown(bytes, (int32)strlen(bytes));
	else
		view->KeyUp(bytes, (int32)strlen(bytes));
}

void
BWindow::_SendMouseMoved(BView* view, BMessage* message, BPoint windowWhere, uint32 transit)
{
	BPoint local = windowWhere - view->_WindowOffset();
	// One pointer event may pass the same message to several views in turn, so the transit and the
	// local point of the previous view are replaced here.
	message->RemoveName("be:transit");
	message->AddInt32("be:transit", (int32)transit);
	message->ReplacePoint("where", local);
	if (!message->HasPoint("be:view_where"))
		message->AddPoint("be:view_where", local);
	else
		message->ReplacePoint("be:view_where", local);
	// While a drag is under way every view the pointer crosses sees the dragged message.
	view->MouseMoved(local, transit, fData->dragMessage);
}

void
BWindow::_MouseEvent(BMessage* message, BView* target)
{
	BPoint where;
	// A drag from another window of the program passing over this one.
	BMessage foreignDrag;
	bool foreign = message->what == B_MOUSE_MOVED && fData->dragMessage == NULL
		&& message->FindMessage("be:drag_message", &foreignDrag) == B_OK;
	// The message from the other window is borrowed as this window's drag for one nested call, in
	// which the test above is false and the move is handled normally. The pointer is reset before
	// foreignDrag goes out of scope.
	if (foreign) {
		BPoint screenWhere;
		message->FindPoint("screen_where", &screenWhere);
		// The sending window knows nothing of this one's origin and gives a screen point, from
		// which the window point is worked out anew.
		message->RemoveName("be:window_where");
		message->AddPoint("be:window_where", ConvertFromScreen(screenWhere));
		fData->dragMessage = &foreignDrag;
		_MouseEvent(message, target);
		fData->dragMessage = NULL;
		return;
	}
	// Events from the server bring this field along. For others "where" is taken in the target's
	// coordinates and shifted to the window's, and without any point the last known pointer
	// position serves.
	if (message->FindPoint("be:window_where", &where) != B_OK) {
		if (message->FindPoint("where", &where) != B_OK)
			where = fData->mouseWhere;
		if (target)
			where += target->_WindowOffset();
		// Kept in the message because "where" is about to be replaced by a point local to the
		// view.
		message->AddPoint("be:window_where", where);
	}
	bool exited = message->HasBool("be:window_exited");

	switch (message->what) {
		case B_MOUSE_DOWN: {
			BView* view = target ? target : _ViewAt(where);
			// From now until the button is released this view receives the moves, wherever the
			// pointer goes.
			fData->mouseDownView = view;
			fData->mouseDownExited = false;
			BPoint local = where - view->_WindowOffset();
			message->ReplacePoint("where", local);
			// True only while MouseDown() runs.
			fData->mouseDownUnread = true;
			view->MouseDown(local);
			fData->mouseDownUnread = false;
			break;
		}
		case B_MOUSE_UP: {
			// The drop comes before MouseUp(), so the drag is over when the view's hook runs.
			if (fData->dragMessage != NULL)
				_Drop(where);
			// The release goes to the view that took the press, even with the pointer elsewhere.
			// If that view has left the window meanwhile, the one under the pointer gets it.
			BView* view = target ? target : fData->mouseDownView;
			if (view == NULL || view->fWindow != this)
				view = _ViewAt(where);
			fData->mouseDownView = NULL;
			BPoint local = where - view->_WindowOffset();
			message->ReplacePoint("where", local);
			view->MouseUp(local);
			break;
		}
		case B_MOUSE_WHEEL_CHANGED: {
			// The wheel acts on the view under the pointer, not on the one in focus.
			BView* view = target ? target : _ViewAt(where);
			if (view == fTopView)
				BLooper::DispatchMessage(message, this);
			else
				view->MessageReceived(message);
			break;
		}
		case B_MOUSE_MOVED: {
			// Applies to a drag begun in this window; one that came from another window carries
			// the field. When _DragOver() returns false the views have been told already.
			if (fData->dragMessage != NULL && !message->HasMessage("be:drag_message")
				&& !_DragOver(message, where, exited))
				break;
			BView* hit = exited ? NULL : (target ? target : _ViewAt(where));
			BView* grab = fData->mouseDownView;
			if (grab && grab->fWindow == this && fData->dragMessage == NULL) {
				// The view that took the mouse-down follows the pointer everywhere.
				BRect visible = grab->_VisibleInWindow();
				bool inside = !exited && visible.IsValid() && visible.Contains(where);
				uint32 transit;
				if (inside) {
					// Leaving a pressed button gives B_EXITED_VIEW once and then B_OUTSIDE_VIEW;
					// coming back gives B_ENTERED_VIEW and then B_INSIDE_VIEW.
					transit = fData->mouseView == grab ? B_INSIDE_VIEW : B_ENTERED_VIEW;
					fData->mouseView = grab;
				} else {
					transit = fData->mouseView == grab ? B_EXITED_VIEW : B_OUTSIDE_VIEW;
					// Must not stay the grabbing view while the pointer is outside it, or the next
					// move would count as leaving once more.
					fData->mouseView = hit == grab ? NULL : hit;
				}
				_SendMouseMoved(grab, message, where, transit);
				break;
			}
			BView* last = fData->mouseView;
			// The view may have been removed since the last move, so it is not told that the
			// pointer left.
			if (last && last->fWindow != this)
				last = NULL;
			if (last != hit) {
				// The old view hears of the exit before the new one hears of the entry.
				if (last)
					_SendMouseMoved(last, message, where, B_EXITED_VIEW);
				fData->mouseView = hit;
				if (hit)
					_SendMouseMoved(hit, message, where, B_ENTERED_VIEW);
			} else if (hit) {
				_SendMouseMoved(hit, message, where, B_INSIDE_VIEW);
			}
			// Views that asked for every pointer event hear about moves outside them too.
			_SendOutside(fTopView, message, where, hit, last);
			break;
		}
	}
}

bool
BWindow::_DragOver(BMessage* message, BPoint where, bool exited)
{
	// Over another of the program's windows, the drag is that window's to show; this one's
	// views see the pointer leave.
	BPoint screenWhere = ConvertToScreen(where);
	BMessenger over = exited ? BMessenger() : BPrivate::WindowPrivate::WindowAt(screenWhere, this);
	BLooper* overLooper = NULL;
	over.Target(&overLooper);
	bool here = overLooper == this;
	// Stays an invalid messenger both over this window and over none of the program's windows.
	BMessenger elsewhere = here ? BMessenger() : over;
	// The window the drag has just left is told once, so that its views can take back any drop
	// feedback.
	if (fData->dragOver.IsValid() && !(fData->dragOver == elsewhere))
		_SendDragMoved(fData->dragOver, screenWhere, true);
	fData->dragOver = elsewhere;
	if (here)
		return true;
	if (BView* last = fData->mouseView) {
		if (last->fWindow == this)
			_SendMouseMoved(last, message, where, B_EXITED_VIEW);
		// Cleared so the exit is sent once and coming back counts as entering.
		fData->mouseView = NULL;
	}
	if (elsewhere.IsValid())
		_SendDragMoved(elsewhere, screenWhere, false);
	return false;
}

void
BWindow::_SendDragMoved(BMessenger target, BPoint screenWhere, bool exited)
{
	BMessage moved(B_MOUSE_MOVED);
	moved.AddInt64("when", system_time());
	// A screen point, since the receiver has another origin. Its _MouseEvent() recognises the
	// attached drag message and converts the point.
	moved.AddPoint("screen_where", screenWhere);
	moved.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	moved.AddMessage("be:drag_message", fData->dragMessage);
	if (exited)
		moved.AddBool("be:window_exited", true);
	// The timeout of 0 keeps the drag from blocking on a busy window; a move that does not fit in
	// its queue is lost.
	target.SendMessage(&moved, (BHandler*)NULL, 0);
}

void
BWindow::_Drop(BPoint where)
{
	// The dragged message goes to the view beneath the pointer, in whichever of the
	// application's windows is there; released elsewhere it is dropped on the floor.
	BMessage* message = fData->dragMessage;
	BBitmap* bitmap = fData->dragBitmap;
	BMessenger replyTo = fData->dragReplyTo;
	BPoint screenWhere = ConvertToScreen(where);
	// The window last hovered sees the drag leave before the drop itself arrives.
	if (fData->dragOver.IsValid())
		_SendDragMoved(fData->dragOver, screenWhere, true);
	// The drag state is cleared before anything is delivered; the local copies carry on with it.
	fData->dragOver = BMessenger();
	fData->dragMessage = NULL;
	fData->dragBitmap = NULL;
	fData->dragReplyTo = BMessenger();
	BMessenger target = BPrivate::WindowPrivate::WindowAt(screenWhere, this);
	if (target.IsValid()) {
		// Old drop fields from an earlier journey of the message would otherwise be read in place
		// of the new ones. DispatchMessage() of the receiving window turns them into the drop
		// state.
		message->RemoveName("be:drop_point");
		message->RemoveName("be:drop_offset");
		message->AddPoint("be:drop_point", screenWhere);
		message->AddPoint("be:drop_offset", fData->dragOffset);
		target.SendMessage(message, replyTo, 0);
	}
	// Message and bitmap belong to the window, and sending copies the message, so both are deleted
	// whether or not a target was found.
	delete message;
	delete bitmap;
}

void
BWindow::_SendOutside(BView* view, BMessage* message, BPoint where, BView* hit, BView* last)
{
	for (BView* child = view->fFirstChild; child; child = child->fNextSibling) {
		// The views now and previously under the pointer have had this event already. Their
		// children are still visited.
		if ((child->fEventMask & B_POINTER_EVENTS) && child != hit && child != last)
			_SendMouseMoved(child, message, where, B_OUTSIDE_VIEW);
		_SendOutside(child, message, where, hit, last);
	}
}

// #pragma mark - WindowSink

void
BPrivate::WindowSink::HandleServerEvent(const ServerEvent& event)
{
	// Translates the event and posts it, without calling a view or hook, so those run on the
	// window's own thread.
	BWindow* window = fWindow;
	BWindow::Data* data = window->fData;
	BMessage message;
	message.AddInt64("when", event.when);
	BPoint where(event.x, event.y);
	switch (event.type) {
		case kEventMouseDown:
		case kEventMouseUp:
		case kEventMouseMoved:
		case kEventMouseExited:
		case kEventWheel: {
			{
				// Position and buttons are stored as the event comes in, ahead of the queued
				// message, under a lock because other code shares them.
				std::lock_guard<std::mutex> lock(data->mouseLock);
				data->mouseWhere = where;
				data->mouseButtons = event.buttons;
			}
			// Leaving the window has no message of its own. It becomes a mouse move marked with
			// "be:window_exited" below.
			message.what = event.type == kEventMouseDown ? B_MOUSE_DOWN
				: event.type == kEventMouseUp			 ? B_MOUSE_UP
				: event.type == kEventWheel				 ? B_MOUSE_WHEEL_CHANGED
														 : B_MOUSE_MOVED;
			message.AddPoint("where", where);
			message.AddPoint("be:window_where", where);
			message.AddPoint("screen_where", BPoint(event.screenX, event.screenY));
			message.AddInt32("modifiers", (int32)event.modifiers);
			message.AddInt32("buttons", (int32)event.buttons);
			if (event.type == kEventMouseDown)
				message.AddInt32("clicks", event.clicks > 0 ? event.clicks : 1);
			if (event.type == kEventMouseExited)
				message.AddBool("be:window_exited", true);
			if (event.type == kEventWheel) {
				message.AddFloat("be:wheel_delta_x", event.deltaX);
				message.AddFloat("be:wheel_delta_y", event.deltaY);
			}
			break;
		}
		case kEventKeyDown:
		case kEventKeyUp:
			message.what = event.type == kEventKeyDown ? B_KEY_DOWN : B_KEY_UP;
			message.AddInt32("modifiers", (int32)event.modifiers);
			message.AddInt32("key", event.key);
			message.AddInt32("raw_char", event.rawChar);
			for (size_t i = 0; i < event.bytes.size(); i++) {
				// Be keeps each byte of the character too.
				message.AddInt8("byte", (int8)event.bytes[i]);
			}
			message.AddString("bytes", event.bytes.c_str());
			if (event.type == kEventKeyDown && event.repeat > 0)
				message.AddInt32("be:key_repeat", event.repeat);
			break;
		case kEventModifiersChanged: {
			message.what = B_MODIFIERS_CHANGED;
			message.AddInt32("modifiers", (int32)event.modifiers);
			// Reads the previous state, which is replaced near the end of this method.
			message.AddInt32("be:old_modifiers", (int32)data->lastModifiers);
			break;
		}
		case kEventActivated:
			message.what = B_WINDOW_ACTIVATED;
			message.AddBool("active", event.active);
			break;
		case kEventCloseRequested:
			// Dropped here, so a window that may not be closed does not even see the request.
			if (data->flags & B_NOT_CLOSABLE)
				return;
			message.what = B_QUIT_REQUESTED;
			break;
		case kEventMoved:
			message.what = B_WINDOW_MOVED;
			message.AddPoint("where", where);
			break;
		case kEventResized:
			message.what = B_WINDOW_RESIZED;
			// The opposite of pixels(): 400 pixels become a length of 399.
			message.AddInt32("width", event.width - 1);
			message.AddInt32("height", event.height - 1);
			break;
		case kEventFileDropped: {
			message.what = B_SIMPLE_DATA;
			entry_ref ref;
			// The path travels in the event's bytes. If it no longer exists, the drop is ignored.
			if (ref_for_path(event.bytes.c_str(), &ref) != B_OK)
				return;
			message.AddRef("refs", &ref);
			message.AddString("be:path", event.bytes.c_str());
			// The field makes DispatchMessage() treat this as a drop and send it to the view at
			// that screen point.
			message.AddPoint("be:drop_point", BPoint(event.screenX, event.screenY));
			break;
		}
		default:
			return;
	}
	// Only events that put modifiers in their message update the record; others, such as a move or
	// an activation, leave it alone.
	if (message.HasInt32("modifiers"))
		data->lastModifiers = event.modifiers;
	// Aimed at the window itself, which routes input to its views. Counted only once it is
	// queued, so that an idle probe sent after seeing the count lands behind it.
	window->PostMessage(&message, window);
	data->serverMessages++;
}
