#include <View.h>

#include <AppDefs.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Region.h>
#include <Window.h>
#include <Cursor.h>
#include <Bitmap.h>
#include <Picture.h>
#include <Polygon.h>
#include <Shape.h>

#include "interface/ArchiveFields.h"
#include "interface/Painter.h"
#include "interface/WindowPrivate.h"
#include "interface/drawing/PictureData.h"
#include "interface/drawing/ShapeData.h"

#include <memory>
#include <string>
#include <vector>

#include <cmath>
#include <cstring>

using BPrivate::WindowPrivate;

namespace {

// How one edge moves when the parent grows by `delta` along that axis.
float
edge_shift(uint32 rule, float delta)
{
	switch (rule) {
		case _VIEW_RIGHT_:
		case _VIEW_BOTTOM_:
			return delta;
		case _VIEW_CENTER_:
			return delta / 2;
	}
	return 0;
}

} // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	: BHandler(name),
	  fFrame(frame),
	  fScroll(0, 0),
	  fResizingMode(resizingMode),
	  fFlags(flags),
	  fHideLevel(0),
	  fParent(NULL),
	  fFirstChild(NULL),
	  fNextSibling(NULL),
	  fPreviousSibling(NULL),
	  fWindow(NULL),
	  fState(NULL),
	  fViewColor(make_color(255, 255, 255, 255)),
	  fUserClip(NULL),
	  fCursor(NULL),
	  fLineArray(-1),
	  fEventMask(0),
	  fEventOptions(0),
	  fScrollView(NULL),
	  fPicture(NULL)
{
	// Integer frames keep the pixel model exact unless the view asks for subpixels.
	if (!(flags & B_SUBPIXEL_PRECISE)) {
		fFrame.left = roundf(fFrame.left);
		fFrame.top = roundf(fFrame.top);
		fFrame.right = roundf(fFrame.right);
		fFrame.bottom = roundf(fFrame.bottom);
	}
	_InitState();
}

BView::BView(BMessage* archive)
	: BView(BPrivate::ArchiveFrame(archive), BPrivate::ArchiveString(archive, "_name"),
		  (uint32)BPrivate::ArchiveInt32(archive, "_resize_mode", B_FOLLOW_LEFT | B_FOLLOW_TOP),
		  (uint32)BPrivate::ArchiveInt32(archive, "_flags", B_WILL_DRAW))
{
	rgb_color color;
	if (BPrivate::ArchiveColor(archive, "_color", &color))
		fViewColor = color;
	BMessage child;
	for (int32 i = 0; archive != NULL && archive->FindMessage("_views", i, &child) == B_OK; i++) {
		BArchivable* object = instantiate_object(&child);
		BView* view = dynamic_cast<BView*>(object);
		if (view != NULL)
			AddChild(view);
		else
			delete object;
	}
}

BArchivable*
BView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BView"))
		return NULL;
	return new BView(archive);
}

status_t
BView::Archive(BMessage* into, bool deep) const
{
	status_t status = BHandler::Archive(into, deep);
	if (status == B_OK)
		status = into->AddRect("_frame", fFrame);
	if (status == B_OK)
		status = into->AddInt32("_resize_mode", (int32)fResizingMode);
	if (status == B_OK)
		status = into->AddInt32("_flags", (int32)fFlags);
	if (status == B_OK)
		status = BPrivate::ArchiveAddColor(into, "_color", fViewColor);
	for (BView* child = fFirstChild; deep && status == B_OK && child != NULL;
		 child = child->fNextSibling) {
		BMessage childArchive;
		status = child->Archive(&childArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_views", &childArchive);
	}
	return status;
}

BView::~BView()
{
	if (fParent || fWindow)
		RemoveSelf();
	while (BView* child = fFirstChild) {
		RemoveChild(child);
		delete child;
	}
	delete fUserClip;
	delete fCursor;
	_FreeState();
}

// #pragma mark - tree

void
BView::AddChild(BView* child, BView* before)
{
	if (child == NULL || child->fParent != NULL || child == this)
		return;
	if (before != NULL && before->fParent != this)
		before = NULL;

	child->fParent = this;
	if (before == NULL) {
		BView* last = fFirstChild;
		while (last && last->fNextSibling)
			last = last->fNextSibling;
		child->fPreviousSibling = last;
		child->fNextSibling = NULL;
		if (last)
			last->fNextSibling = child;
		else
			fFirstChild = child;
	} else {
		child->fNextSibling = before;
		child->fPreviousSibling = before->fPreviousSibling;
		if (before->fPreviousSibling)
			before->fPreviousSibling->fNextSibling = child;
		else
			fFirstChild = child;
		before->fPreviousSibling = child;
	}

	if (fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		child->_Attach(fWindow);
		child->_CallAllAttached();
		child->Invalidate();
	}
}

bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	if (child->fWindow) {
		BRect area = child->_VisibleInWindow();
		BWindow* window = child->fWindow;
		child->_CallAllDetached();
		child->_Detach();
		if (area.IsValid())
			WindowPrivate::Invalidate(window, area);
	}
	if (child->fPreviousSibling)
		child->fPreviousSibling->fNextSibling = child->fNextSibling;
	else
		fFirstChild = child->fNextSibling;
	if (child->fNextSibling)
		child->fNextSibling->fPreviousSibling = child->fPreviousSibling;
	child->fParent = NULL;
	child->fNextSibling = child->fPreviousSibling = NULL;
	return true;
}

bool
BView::RemoveSelf()
{
	if (fParent)
		return fParent->RemoveChild(this);
	return false;
}

int32
BView::CountChildren() const
{
	int32 count = 0;
	for (BView* child = fFirstChild; child; child = child->fNextSibling)
		count++;
	return count;
}

BView*
BView::ChildAt(int32 index) const
{
	if (index < 0)
		return NULL;
	BView* child = fFirstChild;
	while (child && index-- > 0)
		child = child->fNextSibling;
	return child;
}

BView*
BView::NextSibling() const
{
	return fNextSibling;
}

BView*
BView::PreviousSibling() const
{
	return fPreviousSibling;
}

BView*
BView::Parent() const
{
	// The window's own top view stays out of sight.
	if (fParent && fWindow && fParent == fWindow->fTopView)
		return NULL;
	return fParent;
}

BWindow*
BView::Window() const
{
	return fWindow;
}

BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	for (BView* child = fFirstChild; child; child = child->fNextSibling) {
		if (child->Name() && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}

void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	window->AddHandler(this);
	if (fParent && fParent != window->fTopView)
		SetNextHandler(fParent);
	else
		SetNextHandler(window);
	AttachedToWindow();
	for (BView* child = fFirstChild; child; child = child->fNextSibling)
		child->_Attach(window);
}

void
BView::_CallAllAttached()
{
	for (BView* child = fFirstChild; child; child = child->fNextSibling)
		child->_CallAllAttached();
	AllAttached();
}

void
BView::_CallAllDetached()
{
	for (BView* child = fFirstChild; child; child = child->fNextSibling)
		child->_CallAllDetached();
	AllDetached();
}

void
BView::_Detach()
{
	DetachedFromWindow();
	for (BView* child = fFirstChild; child; child = child->fNextSibling)
		child->_Detach();
	if (BPrivate::InterfaceHooks::viewDetached)
		BPrivate::InterfaceHooks::viewDetached(this);
	WindowPrivate::ViewRemoved(fWindow, this);
	fWindow->RemoveHandler(this);
	fWindow = NULL;
}

// #pragma mark - hooks

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawAfterChildren(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyUp(const char*, int32) {}
void BView::Pulse() {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::WindowActivated(bool) {}

void
BView::TargetedByScrollView(BScrollView* scrollView)
{
	fScrollView = scrollView;
}

void
BView::GetPreferredSize(float* width, float* height)
{
	if (width)
		*width = fFrame.Width();
	if (height)
		*height = fFrame.Height();
}

void
BView::ResizeToPreferred()
{
	float width, height;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void
BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fWindow == NULL || numBytes != 1)
		return;
	// Tab moves the focus between navigable views; Shift-Tab goes back.
	if (bytes[0] == B_TAB) {
		int32 modifiers = 0;
		if (BMessage* message = fWindow->CurrentMessage())
			message->FindInt32("modifiers", &modifiers);
		if (!(modifiers & (B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY)))
			WindowPrivate::Navigate(fWindow, this, (modifiers & B_SHIFT_KEY) != 0);
		else if (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY))
			WindowPrivate::NavigateJump(fWindow, this, (modifiers & B_SHIFT_KEY) != 0);
	}
}

void
BView::MessageReceived(BMessage* message)
{
	// Wheel turns nobody handled go up the tree, where a scroll view may take them.
	if (message->what == B_MOUSE_WHEEL_CHANGED && fParent && fWindow
		&& fParent != fWindow->fTopView) {
		fParent->MessageReceived(message);
		return;
	}
	BHandler::MessageReceived(message);
}

void
BView::MakeFocus(bool focus)
{
	if (fWindow == NULL)
		return;
	if (focus) {
		BView* old = fWindow->CurrentFocus();
		if (old == this)
			return;
		if (old)
			old->MakeFocus(false);
		WindowPrivate::SetFocus(fWindow, this);
	} else if (fWindow->CurrentFocus() == this) {
		WindowPrivate::SetFocus(fWindow, NULL);
	}
}

bool
BView::IsFocus() const
{
	return fWindow && fWindow->CurrentFocus() == this;
}

void
BView::SetFlags(uint32 flags)
{
	fFlags = flags;
}

uint32
BView::Flags() const
{
	return fFlags;
}

void
BView::SetResizingMode(uint32 mode)
{
	fResizingMode = mode;
}

uint32
BView::ResizingMode() const
{
	return fResizingMode;
}

void
BView::Show()
{
	if (--fHideLevel == 0 && fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		Invalidate();
	}
}

void
BView::Hide()
{
	if (fHideLevel++ == 0 && fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		BRect area = _VisibleInWindow();
		if (fWindow->CurrentFocus() && (fWindow->CurrentFocus() == this
				|| fWindow->CurrentFocus()->_IsDescendantOf(this)))
			fWindow->CurrentFocus()->MakeFocus(false);
		if (area.IsValid())
			WindowPrivate::Invalidate(fWindow, area);
	}
}

bool
BView::IsHidden(const BView* lookingFrom) const
{
	for (const BView* view = this; view && view != lookingFrom; view = view->fParent) {
		if (view->fHideLevel > 0)
			return true;
	}
	return false;
}

bool
BView::IsHidden() const
{
	if (IsHidden(NULL))
		return true;
	return fWindow && fWindow->IsHidden();
}

bool
BView::IsPrinting() const
{
	BPrivate::Painter* painter = NULL;
	BPoint offset;
	BRegion clip;
	return BPrivate::InterfaceHooks::drawRedirect
		&& BPrivate::InterfaceHooks::drawRedirect(fWindow, const_cast<BView*>(this), &painter,
			&offset, &clip);
}

bool
BView::_IsDescendantOf(const BView* ancestor) const
{
	for (const BView* view = fParent; view; view = view->fParent) {
		if (view == ancestor)
			return true;
	}
	return false;
}

// #pragma mark - geometry

BRect
BView::Bounds() const
{
	return BRect(fScroll.x, fScroll.y, fScroll.x + fFrame.Width(),
		fScroll.y + fFrame.Height());
}

BRect
BView::Frame() const
{
	return fFrame;
}

BPoint
BView::_WindowOffset() const
{
	double x, y;
	_WindowOffset(&x, &y);
	return BPoint((float)x, (float)y);
}

void
BView::_WindowOffset(double* x, double* y) const
{
	*x = 0;
	*y = 0;
	for (const BView* view = this; view; view = view->fParent) {
		*x += (double)view->fFrame.left - view->fScroll.x;
		*y += (double)view->fFrame.top - view->fScroll.y;
	}
}

BRect
BView::_VisibleInWindow() const
{
	// The view's rectangle in window coordinates, cut by every ancestor.
	// From the frames, in doubles: bounds scrolled far down are floats a pixel off.
	auto inWindow = [](const BView* view) {
		double x, y;
		view->_WindowOffset(&x, &y);
		x += view->fScroll.x;
		y += view->fScroll.y;
		return BRect((float)x, (float)y, (float)(x + view->fFrame.Width()),
			(float)(y + view->fFrame.Height()));
	};
	BRect visible = inWindow(this);
	for (const BView* view = fParent; view; view = view->fParent)
		visible = visible & inWindow(view);
	return visible;
}

void
BView::_MoveFrame(float dx, float dy, float dw, float dh)
{
	if (dx == 0 && dy == 0 && dw == 0 && dh == 0)
		return;
	BRect before = fWindow ? _VisibleInWindow() : BRect();
	fFrame.left += dx;
	fFrame.top += dy;
	fFrame.right += dx + dw;
	fFrame.bottom += dy + dh;
	if (dw != 0 || dh != 0) {
		for (BView* child = fFirstChild; child; child = child->fNextSibling)
			child->_ParentResized(dw, dh);
	}
	if (fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		if (before.IsValid())
			WindowPrivate::Invalidate(fWindow, before);
		BRect after = _VisibleInWindow();
		if (after.IsValid())
			WindowPrivate::Invalidate(fWindow, after);
		if ((dx != 0 || dy != 0) && (fFlags & B_FRAME_EVENTS))
			FrameMoved(fFrame.LeftTop());
		if ((dw != 0 || dh != 0) && (fFlags & B_FRAME_EVENTS))
			FrameResized(fFrame.Width(), fFrame.Height());
	}
}

void
BView::_ParentResized(float dx, float dy)
{
	uint32 mode = fResizingMode;
	float left = edge_shift((mode >> 12) & 0xf, dx);
	float right = edge_shift((mode >> 4) & 0xf, dx);
	float top = edge_shift((mode >> 8) & 0xf, dy);
	float bottom = edge_shift(mode & 0xf, dy);
	if (!(fFlags & B_SUBPIXEL_PRECISE)) {
		left = floorf(left);
		right = floorf(right);
		top = floorf(top);
		bottom = floorf(bottom);
	}
	_MoveFrame(left, top, right - left, bottom - top);
}

void
BView::MoveBy(float dx, float dy)
{
	_MoveFrame(dx, dy, 0, 0);
}

void
BView::MoveTo(BPoint where)
{
	MoveBy(where.x - fFrame.left, where.y - fFrame.top);
}

void
BView::MoveTo(float x, float y)
{
	MoveTo(BPoint(x, y));
}

void
BView::ResizeBy(float dx, float dy)
{
	_MoveFrame(0, 0, dx, dy);
}

void
BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

void
BView::ScrollTo(BPoint where)
{
	if (where == fScroll)
		return;
	fScroll = where;
	if (fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		Invalidate();
		if (BPrivate::InterfaceHooks::viewScrolled)
			BPrivate::InterfaceHooks::viewScrolled(this, where);
	}
}

void
BView::ScrollBy(float dx, float dy)
{
	ScrollTo(BPoint(fScroll.x + dx, fScroll.y + dy));
}

void
BView::ConvertToParent(BPoint* point) const
{
	*point += fFrame.LeftTop() - fScroll;
}

BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}

void
BView::ConvertFromParent(BPoint* point) const
{
	*point -= fFrame.LeftTop() - fScroll;
}

BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}

void
BView::ConvertToParent(BRect* rect) const
{
	rect->OffsetBy(fFrame.LeftTop() - fScroll);
}

BRect
BView::ConvertToParent(BRect rect) const
{
	ConvertToParent(&rect);
	return rect;
}

void
BView::ConvertFromParent(BRect* rect) const
{
	rect->OffsetBy(fScroll - fFrame.LeftTop());
}

BRect
BView::ConvertFromParent(BRect rect) const
{
	ConvertFromParent(&rect);
	return rect;
}

void
BView::ConvertToScreen(BPoint* point) const
{
	*point += _WindowOffset();
	if (fWindow)
		fWindow->ConvertToScreen(point);
}

BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}

void
BView::ConvertFromScreen(BPoint* point) const
{
	if (fWindow)
		fWindow->ConvertFromScreen(point);
	*point -= _WindowOffset();
}

BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}

void
BView::ConvertToScreen(BRect* rect) const
{
	BPoint leftTop = rect->LeftTop();
	ConvertToScreen(&leftTop);
	rect->OffsetTo(leftTop);
}

BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}

void
BView::ConvertFromScreen(BRect* rect) const
{
	BPoint leftTop = rect->LeftTop();
	ConvertFromScreen(&leftTop);
	rect->OffsetTo(leftTop);
}

BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}

// #pragma mark - input

void
BView::GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue)
{
	BPoint where(0, 0);
	uint32 state = 0;
	if (fWindow && checkMessageQueue
		&& (WindowPrivate::TakeMouseDownState(fWindow, &where, &state)
			|| _MouseFromQueue(&where, &state))) {
		if (location)
			*location = ConvertFromScreen(where);
		if (buttons)
			*buttons = state;
		return;
	}
	if (fWindow)
		WindowPrivate::GetMouse(fWindow, &where, &state);
	if (location)
		*location = where - _WindowOffset();
	if (buttons)
		*buttons = state;
}

bool
BView::_MouseFromQueue(BPoint* where, uint32* buttons)
{
	// Tracking loops see the pointer move by move: the oldest queued move is taken out of
	// the queue; a queued press or release is looked at but stays for its own dispatch.
	BMessageQueue* queue = fWindow->MessageQueue();
	if (queue == NULL || !queue->Lock())
		return false;
	BMessage* found = NULL;
	bool remove = false;
	for (int32 i = 0; BMessage* message = queue->FindMessage(i); i++) {
		if (message->what == B_MOUSE_MOVED || message->what == B_MOUSE_UP
			|| message->what == B_MOUSE_DOWN) {
			found = message;
			remove = message->what == B_MOUSE_MOVED;
			break;
		}
	}
	BPoint screen;
	int32 state = 0;
	bool ok = found && found->FindPoint("screen_where", &screen) == B_OK;
	if (ok) {
		found->FindInt32("buttons", &state);
		if (found->what == B_MOUSE_UP)
			state = 0;
		if (remove)
			queue->RemoveMessage(found);
	}
	queue->Unlock();
	if (!ok)
		return false;
	if (remove)
		delete found;
	*where = screen;
	*buttons = (uint32)state;
	return true;
}

status_t
BView::SetEventMask(uint32 mask, uint32 options)
{
	fEventMask = mask;
	fEventOptions = options;
	return B_OK;
}

uint32
BView::EventMask()
{
	return fEventMask;
}

status_t
BView::SetMouseEventMask(uint32 mask, uint32 options)
{
	// The view that took the mouse-down already gets every pointer event until mouse-up;
	// the mask only widens that to keyboard events, which go to the focus anyway.
	(void)mask;
	(void)options;
	return fWindow ? B_OK : B_NO_INIT;
}

// #pragma mark - updates

void
BView::Invalidate()
{
	if (fWindow == NULL)
		return;
	BRect area = _VisibleInWindow();
	if (area.IsValid())
		WindowPrivate::Invalidate(fWindow, area);
}

void
BView::Invalidate(BRect rect)
{
	if (fWindow == NULL || !rect.IsValid())
		return;
	// Antialiased edges reach into the pixels around fractional rectangles.
	rect.left = floorf(rect.left);
	rect.top = floorf(rect.top);
	rect.right = ceilf(rect.right);
	rect.bottom = ceilf(rect.bottom);
	rect.OffsetBy(_WindowOffset());
	rect = rect & _VisibleInWindow();
	if (rect.IsValid())
		WindowPrivate::Invalidate(fWindow, rect);
}

void
BView::Invalidate(const BRegion* region)
{
	if (region == NULL)
		return;
	for (int32 i = 0; i < region->CountRects(); i++)
		Invalidate(region->RectAt(i));
}

void
BView::Flush() const
{
	if (fWindow)
		fWindow->Flush();
}

void
BView::Sync() const
{
	if (fWindow)
		fWindow->Sync();
}

void
BView::SetViewCursor(const BCursor* cursor, bool sync)
{
	(void)sync;
	delete fCursor;
	fCursor = cursor ? new BCursor(*cursor) : NULL;
	if (fWindow && fWindow->LastMouseMovedView() == this)
		BPrivate::set_app_cursor(fCursor ? (const void*)fCursor : B_CURSOR_SYSTEM_DEFAULT);
}

// #pragma mark - drawing state

void
BView::_InitState()
{
	fState = new BPrivate::ViewStateStack();
}

void
BView::_FreeState()
{
	delete fState;
	fState = NULL;
}

BPrivate::Painter*
BView::_BeginDrawing()
{
	if (fWindow == NULL)
		return NULL;
	return WindowPrivate::PainterFor(fWindow, this);
}

void
BView::_EndDrawing()
{
	if (WindowPrivate::Offscreen(fWindow) != NULL) {
		// A bitmap's views: the pixels go into the bitmap at once.
		if (BPrivate::Painter* painter = WindowPrivate::PainterFor(fWindow, this))
			BPrivate::offscreen_drawn(fWindow, painter->TakeDirtyBounds());
		return;
	}
	if (!WindowPrivate::InUpdate(fWindow))
		WindowPrivate::ScheduleFlush(fWindow);
}

void
BView::SetViewColor(rgb_color color)
{
	if (fViewColor == color)
		return;
	fViewColor = color;
	fState->Current().viewColor = color;
	if (fWindow) {
		WindowPrivate::ClipChanged(fWindow);
		if (fParent)
			fParent->Invalidate(fFrame);
		Invalidate();
	}
}

void
BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
	SetViewColor(make_color(r, g, b, a));
}

rgb_color
BView::ViewColor() const
{
	return fViewColor;
}

void
BView::SetViewUIColor(color_which which, float tint)
{
	SetViewColor(tint_color(ui_color(which), tint));
}

void
BView::SetHighColor(rgb_color color)
{
	fState->Current().highColor = color;
}

void
BView::SetHighColor(uchar r, uchar g, uchar b, uchar a)
{
	SetHighColor(make_color(r, g, b, a));
}

rgb_color
BView::HighColor() const
{
	return fState->Current().highColor;
}

void
BView::SetHighUIColor(color_which which, float tint)
{
	SetHighColor(tint_color(ui_color(which), tint));
}

void
BView::SetLowColor(rgb_color color)
{
	fState->Current().lowColor = color;
}

void
BView::SetLowColor(uchar r, uchar g, uchar b, uchar a)
{
	SetLowColor(make_color(r, g, b, a));
}

rgb_color
BView::LowColor() const
{
	return fState->Current().lowColor;
}

void
BView::SetLowUIColor(color_which which, float tint)
{
	SetLowColor(tint_color(ui_color(which), tint));
}

void
BView::SetDrawingMode(drawing_mode mode)
{
	fState->Current().drawingMode = mode;
}

drawing_mode
BView::DrawingMode() const
{
	return fState->Current().drawingMode;
}

void
BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	fState->Current().alphaSource = srcAlpha;
	fState->Current().alphaFunction = alphaFunc;
}

void
BView::SetPenSize(float size)
{
	fState->Current().penSize = size;
}

float
BView::PenSize() const
{
	return fState->Current().penSize;
}

void
BView::MovePenTo(BPoint where)
{
	fState->Current().penLocation = where;
}

void
BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}

void
BView::MovePenBy(float dx, float dy)
{
	fState->Current().penLocation += BPoint(dx, dy);
}

BPoint
BView::PenLocation() const
{
	return fState->Current().penLocation;
}

void
BView::SetOrigin(BPoint where)
{
	fState->Current().origin = where;
}

void
BView::SetOrigin(float x, float y)
{
	SetOrigin(BPoint(x, y));
}

BPoint
BView::Origin() const
{
	return fState->Current().origin;
}

void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	BFont& current = fState->Current().font;
	if (mask == B_FONT_ALL) {
		current = *font;
		return;
	}
	if (mask & B_FONT_FAMILY_AND_STYLE)
		current.SetFamilyAndStyle(font->FamilyAndStyle());
	if (mask & B_FONT_SIZE)
		current.SetSize(font->Size());
	if (mask & B_FONT_SHEAR)
		current.SetShear(font->Shear());
	if (mask & B_FONT_ROTATION)
		current.SetRotation(font->Rotation());
	if (mask & B_FONT_SPACING)
		current.SetSpacing(font->Spacing());
	if (mask & B_FONT_ENCODING)
		current.SetEncoding(font->Encoding());
	if (mask & B_FONT_FACE)
		current.SetFace(font->Face());
	if (mask & B_FONT_FLAGS)
		current.SetFlags(font->Flags());
	if (mask & B_FONT_FALSE_BOLD_WIDTH)
		current.SetFalseBoldWidth(font->FalseBoldWidth());
}

void
BView::GetFont(BFont* font) const
{
	if (font)
		*font = fState->Current().font;
}

void
BView::SetFontSize(float size)
{
	fState->Current().font.SetSize(size);
}

void
BView::GetFontHeight(font_height* height) const
{
	fState->Current().font.GetHeight(height);
}

float
BView::StringWidth(const char* string) const
{
	return fState->Current().font.StringWidth(string);
}

float
BView::StringWidth(const char* string, int32 length) const
{
	return fState->Current().font.StringWidth(string, length);
}

void
BView::PushState()
{
	fState->Push();
	if (fWindow)
		WindowPrivate::ClipChanged(fWindow);
}

void
BView::PopState()
{
	fState->Pop();
	// The clipping saved with the state comes back with it.
	const BPrivate::ViewState& state = fState->Current();
	delete fUserClip;
	fUserClip = state.hasClipping ? new BRegion(state.clipping) : NULL;
	if (fWindow)
		WindowPrivate::ClipChanged(fWindow);
}

void
BView::ConstrainClippingRegion(BRegion* region)
{
	delete fUserClip;
	fUserClip = region ? new BRegion(*region) : NULL;
	BPrivate::ViewState& state = fState->Current();
	state.hasClipping = region != NULL;
	state.clipping = region ? *region : BRegion();
	if (fWindow)
		WindowPrivate::ClipChanged(fWindow);
}

void
BView::ClipToRect(BRect rect)
{
	BRegion region(rect);
	if (fUserClip)
		region.IntersectWith(fUserClip);
	ConstrainClippingRegion(&region);
}

void
BView::GetClippingRegion(BRegion* region) const
{
	if (region == NULL)
		return;
	region->MakeEmpty();
	if (fWindow == NULL)
		return;
	BPrivate::Painter* painter = WindowPrivate::PainterFor(fWindow, const_cast<BView*>(this));
	if (painter == NULL)
		return;
	*region = painter->Clipping();
	BPoint offset = _WindowOffset();
	region->OffsetBy(-(int32)offset.x, -(int32)offset.y);
}

// #pragma mark - drawing

// Each drawing call: the same call of the painter.
#define DRAW(call)                                        \
	do {                                                  \
		BPrivate::Painter* painter = _BeginDrawing();     \
		if (painter == NULL)                              \
			return;                                       \
		painter->call;                                    \
		_EndDrawing();                                    \
	} while (0)

// While a picture is being recorded, the call goes into it (as `op`, built only then).
#define RECORD(op)                                                                     \
	do {                                                                               \
		if (fPicture != NULL) {                                                        \
			BPrivate::PictureOp op_(op);                                               \
			if (BPrivate::PictureAccess::Record(this, std::move(op_)))                 \
				return;                                                                \
		}                                                                              \
	} while (0)

using BPrivate::PictureOp;

void
BView::StrokeLine(BPoint toPoint, pattern p)
{
	StrokeLine(PenLocation(), toPoint, p);
}

void
BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	if (fPicture != NULL
		&& BPrivate::PictureAccess::Record(
			this, PictureOp(BPrivate::kPictureStrokeLine, p).Add(start).Add(end))) {
		// Recorded, the line still leaves the pen at its end, as drawing it would.
		fState->Current().penLocation = end;
		return;
	}
	DRAW(StrokeLine(start, end, p));
}

void
BView::BeginLineArray(int32 count)
{
	fLineArray = count;
}

void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	if (fLineArray <= 0)
		return;
	fLineArray--;
	BPrivate::ViewState& state = fState->Current();
	rgb_color high = state.highColor;
	BPoint pen = state.penLocation;
	state.highColor = color;
	StrokeLine(start, end, B_SOLID_HIGH);
	fState->Current().highColor = high;
	fState->Current().penLocation = pen;
}

void
BView::EndLineArray()
{
	fLineArray = -1;
}

void
BView::StrokeRect(BRect rect, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeRect, p).Add(rect));
	DRAW(StrokeRect(rect, p));
}

void
BView::FillRect(BRect rect, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillRect, p).Add(rect));
	DRAW(FillRect(rect, p));
}

void
BView::FillRegion(BRegion* region, pattern p)
{
	if (region == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureFillRegion, p);
		for (int32 i = 0; i < region->CountRects(); i++)
			op.Add(region->RectAt(i));
		RECORD(std::move(op));
	}
	DRAW(FillRegion(region, p));
}

void
BView::InvertRect(BRect rect)
{
	RECORD(PictureOp(BPrivate::kPictureInvertRect, B_SOLID_HIGH).Add(rect));
	DRAW(InvertRect(rect));
}

void
BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeRoundRect, p).Add(rect).Add(xRadius).Add(yRadius));
	DRAW(StrokeRoundRect(rect, xRadius, yRadius, p));
}

void
BView::FillRoundRect(BRect rect, float xRadius, float yRadius, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillRoundRect, p).Add(rect).Add(xRadius).Add(yRadius));
	DRAW(FillRoundRect(rect, xRadius, yRadius, p));
}

void
BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeEllipseAt, p).Add(center).Add(xRadius).Add(yRadius));
	DRAW(StrokeEllipse(center, xRadius, yRadius, p));
}

void
BView::StrokeEllipse(BRect rect, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeEllipse, p).Add(rect));
	DRAW(StrokeEllipse(rect, p));
}

void
BView::FillEllipse(BPoint center, float xRadius, float yRadius, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillEllipseAt, p).Add(center).Add(xRadius).Add(yRadius));
	DRAW(FillEllipse(center, xRadius, yRadius, p));
}

void
BView::FillEllipse(BRect rect, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillEllipse, p).Add(rect));
	DRAW(FillEllipse(rect, p));
}

void
BView::StrokeArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeArc, p).Add(rect).Add(startAngle).Add(arcAngle));
	DRAW(StrokeArc(rect, startAngle, arcAngle, p));
}

void
BView::FillArc(BRect rect, float startAngle, float arcAngle, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillArc, p).Add(rect).Add(startAngle).Add(arcAngle));
	DRAW(FillArc(rect, startAngle, arcAngle, p));
}

void
BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeTriangle, p).Add(p1).Add(p2).Add(p3));
	DRAW(StrokeTriangle(p1, p2, p3, p));
}

void
BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillTriangle, p).Add(p1).Add(p2).Add(p3));
	DRAW(FillTriangle(p1, p2, p3, p));
}

void
BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
	if (points == NULL || count <= 0)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureStrokePolygon, p);
		op.closed = closed;
		for (int32 i = 0; i < count; i++)
			op.Add(points[i]);
		RECORD(std::move(op));
	}
	DRAW(StrokePolygon(points, count, closed, p));
}

void
BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
	if (points == NULL || count <= 0)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureFillPolygon, p);
		for (int32 i = 0; i < count; i++)
			op.Add(points[i]);
		RECORD(std::move(op));
	}
	DRAW(FillPolygon(points, count, p));
}

void
BView::StrokePolygon(const BPoint* points, int32 count, BRect, bool closed, pattern p)
{
	StrokePolygon(points, count, closed, p);
}

void
BView::FillPolygon(const BPoint* points, int32 count, BRect, pattern p)
{
	FillPolygon(points, count, p);
}

void
BView::StrokePolygon(const BPolygon* polygon, bool closed, pattern p)
{
	if (polygon != NULL)
		StrokePolygon(polygon->Points(), polygon->CountPoints(), closed, p);
}

void
BView::FillPolygon(const BPolygon* polygon, pattern p)
{
	if (polygon != NULL)
		FillPolygon(polygon->Points(), polygon->CountPoints(), p);
}

void
BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureStrokeArcAt, p)
			.Add(center).Add(xRadius).Add(yRadius).Add(startAngle).Add(arcAngle));
	DRAW(StrokeArc(center, xRadius, yRadius, startAngle, arcAngle, p));
}

void
BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle, float arcAngle,
	pattern p)
{
	RECORD(PictureOp(BPrivate::kPictureFillArcAt, p)
			.Add(center).Add(xRadius).Add(yRadius).Add(startAngle).Add(arcAngle));
	DRAW(FillArc(center, xRadius, yRadius, startAngle, arcAngle, p));
}

void
BView::StrokeBezier(BPoint* controlPoints, pattern p)
{
	if (controlPoints == NULL)
		return;
	RECORD(PictureOp(BPrivate::kPictureStrokeBezier, p)
			.Add(controlPoints[0]).Add(controlPoints[1]).Add(controlPoints[2])
			.Add(controlPoints[3]));
	DRAW(StrokeBezier(controlPoints, p));
}

void
BView::FillBezier(BPoint* controlPoints, pattern p)
{
	if (controlPoints == NULL)
		return;
	RECORD(PictureOp(BPrivate::kPictureFillBezier, p)
			.Add(controlPoints[0]).Add(controlPoints[1]).Add(controlPoints[2])
			.Add(controlPoints[3]));
	DRAW(FillBezier(controlPoints, p));
}

void
BView::StrokeShape(BShape* shape, pattern p)
{
	if (shape == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureStrokeShape, p);
		op.shape = std::make_shared<BShape>(*shape);
		RECORD(std::move(op));
	}
	const std::vector<BPrivate::Painter::PathOp>& ops = BPrivate::ShapeAccess::Ops(shape);
	BPrivate::Painter* painter = _BeginDrawing();
	if (painter == NULL)
		return;
	painter->StrokePath(ops.data(), (int32)ops.size(), p);
	_EndDrawing();
}

void
BView::FillShape(BShape* shape, pattern p)
{
	if (shape == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureFillShape, p);
		op.shape = std::make_shared<BShape>(*shape);
		RECORD(std::move(op));
	}
	const std::vector<BPrivate::Painter::PathOp>& ops = BPrivate::ShapeAccess::Ops(shape);
	BPrivate::Painter* painter = _BeginDrawing();
	if (painter == NULL)
		return;
	painter->FillPath(ops.data(), (int32)ops.size(), p);
	_EndDrawing();
}

void
BView::DrawString(const char* string, escapement_delta* delta)
{
	DrawString(string, string ? (int32)strlen(string) : 0, delta);
}

void
BView::DrawString(const char* string, BPoint location, escapement_delta* delta)
{
	DrawString(string, string ? (int32)strlen(string) : 0, location, delta);
}

void
BView::DrawString(const char* string, int32 length, escapement_delta* delta)
{
	(void)delta;
	if (string == NULL || length <= 0)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureDrawString, B_SOLID_HIGH);
		op.text.assign(string, strnlen(string, length));
		std::string text = op.text;
		if (BPrivate::PictureAccess::Record(this, std::move(op))) {
			// The pen moves as if drawn.
			MovePenBy(StringWidth(text.c_str(), (int32)text.size()), 0);
			return;
		}
	}
	BPrivate::Painter* painter = _BeginDrawing();
	if (painter == NULL) {
		// The pen still moves, as if drawn.
		MovePenBy(StringWidth(string, length), 0);
		return;
	}
	painter->DrawString(string, length);
	_EndDrawing();
}

void
BView::DrawString(const char* string, int32 length, BPoint location,
	escapement_delta* delta)
{
	MovePenTo(location);
	DrawString(string, length, delta);
}

void
BView::DrawChar(char c)
{
	char string[2] = {c, 0};
	DrawString(string, 1);
}

void
BView::DrawChar(char c, BPoint location)
{
	MovePenTo(location);
	DrawChar(c);
}

void
BView::DrawBitmap(const BBitmap* bitmap)
{
	DrawBitmap(bitmap, PenLocation());
}

void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureDrawBitmapAt, B_SOLID_HIGH);
		op.Add(where);
		op.bitmap = std::make_shared<BBitmap>(*bitmap, (uint32)0);
		RECORD(std::move(op));
	}
	DRAW(DrawBitmap(bitmap, where));
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect destRect)
{
	if (bitmap == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureDrawBitmapIn, B_SOLID_HIGH);
		op.Add(destRect);
		op.bitmap = std::make_shared<BBitmap>(*bitmap, (uint32)0);
		RECORD(std::move(op));
	}
	DRAW(DrawBitmap(bitmap, destRect));
}

void
BView::DrawBitmap(const BBitmap* bitmap, BRect sourceRect, BRect destRect)
{
	if (bitmap == NULL)
		return;
	if (fPicture != NULL) {
		PictureOp op(BPrivate::kPictureDrawBitmapFromTo, B_SOLID_HIGH);
		op.Add(sourceRect).Add(destRect);
		op.bitmap = std::make_shared<BBitmap>(*bitmap, (uint32)0);
		RECORD(std::move(op));
	}
	DRAW(DrawBitmap(bitmap, sourceRect, destRect));
}

// Drawing is synchronous here already; the asynchronous forms only skip no wait.
void
BView::DrawBitmapAsync(const BBitmap* bitmap)
{
	DrawBitmap(bitmap);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where)
{
	DrawBitmap(bitmap, where);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect destRect)
{
	DrawBitmap(bitmap, destRect);
}

void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect sourceRect, BRect destRect)
{
	DrawBitmap(bitmap, sourceRect, destRect);
}

// #pragma mark - pictures

bool
BPrivate::PictureAccess::Record(BView* view, PictureOp op)
{
	if (view->fPicture == NULL)
		return false;
	op.state = view->fState->Current();
	Data(view->fPicture)->ops.push_back(std::move(op));
	return true;
}

void
BPrivate::PictureAccess::Play(BView* view, const PictureOp& op)
{
	// The values were counted for the kind when recorded or read.
	const pattern& p = op.fill;
	switch (op.kind) {
		case kPictureStrokeLine:
			view->StrokeLine(op.PointAt(0), op.PointAt(2), p);
			break;
		case kPictureStrokeRect:
			view->StrokeRect(op.RectAt(0), p);
			break;
		case kPictureFillRect:
			view->FillRect(op.RectAt(0), p);
			break;
		case kPictureFillRegion: {
			BRegion region;
			for (size_t i = 0; i + 3 < op.values.size(); i += 4)
				region.Include(op.RectAt(i));
			view->FillRegion(&region, p);
			break;
		}
		case kPictureInvertRect:
			view->InvertRect(op.RectAt(0));
			break;
		case kPictureStrokeRoundRect:
			view->StrokeRoundRect(op.RectAt(0), op.values[4], op.values[5], p);
			break;
		case kPictureFillRoundRect:
			view->FillRoundRect(op.RectAt(0), op.values[4], op.values[5], p);
			break;
		case kPictureStrokeEllipse:
			view->StrokeEllipse(op.RectAt(0), p);
			break;
		case kPictureFillEllipse:
			view->FillEllipse(op.RectAt(0), p);
			break;
		case kPictureStrokeEllipseAt:
			view->StrokeEllipse(op.PointAt(0), op.values[2], op.values[3], p);
			break;
		case kPictureFillEllipseAt:
			view->FillEllipse(op.PointAt(0), op.values[2], op.values[3], p);
			break;
		case kPictureStrokeArc:
			view->StrokeArc(op.RectAt(0), op.values[4], op.values[5], p);
			break;
		case kPictureFillArc:
			view->FillArc(op.RectAt(0), op.values[4], op.values[5], p);
			break;
		case kPictureStrokeArcAt:
			view->StrokeArc(op.PointAt(0), op.values[2], op.values[3], op.values[4],
				op.values[5], p);
			break;
		case kPictureFillArcAt:
			view->FillArc(op.PointAt(0), op.values[2], op.values[3], op.values[4],
				op.values[5], p);
			break;
		case kPictureStrokeTriangle:
			view->StrokeTriangle(op.PointAt(0), op.PointAt(2), op.PointAt(4), p);
			break;
		case kPictureFillTriangle:
			view->FillTriangle(op.PointAt(0), op.PointAt(2), op.PointAt(4), p);
			break;
		case kPictureStrokePolygon:
		case kPictureFillPolygon: {
			std::vector<BPoint> points;
			for (size_t i = 0; i + 1 < op.values.size(); i += 2)
				points.push_back(op.PointAt(i));
			if (op.kind == kPictureStrokePolygon)
				view->StrokePolygon(points.data(), (int32)points.size(), op.closed, p);
			else
				view->FillPolygon(points.data(), (int32)points.size(), p);
			break;
		}
		case kPictureStrokeBezier:
		case kPictureFillBezier: {
			BPoint points[4] = {op.PointAt(0), op.PointAt(2), op.PointAt(4), op.PointAt(6)};
			if (op.kind == kPictureStrokeBezier)
				view->StrokeBezier(points, p);
			else
				view->FillBezier(points, p);
			break;
		}
		case kPictureStrokeShape:
			if (op.shape != NULL)
				view->StrokeShape(const_cast<BShape*>(op.shape.get()), p);
			break;
		case kPictureFillShape:
			if (op.shape != NULL)
				view->FillShape(const_cast<BShape*>(op.shape.get()), p);
			break;
		case kPictureDrawString:
			view->DrawString(op.text.c_str(), (int32)op.text.size());
			break;
		case kPictureDrawBitmapAt:
			view->DrawBitmap(op.bitmap.get(), op.PointAt(0));
			break;
		case kPictureDrawBitmapIn:
			view->DrawBitmap(op.bitmap.get(), op.RectAt(0));
			break;
		case kPictureDrawBitmapFromTo:
			view->DrawBitmap(op.bitmap.get(), op.RectAt(0), op.RectAt(4));
			break;
		case kPictureOpKindEnd:
			break;
	}
}

void
BView::BeginPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	BPrivate::PictureAccess::Data(picture)->ops.clear();
	AppendToPicture(picture);
}

void
BView::AppendToPicture(BPicture* picture)
{
	if (picture == NULL || picture == fPicture)
		return;
	// A recording started inside another one goes on once the inner one ends.
	BPrivate::PictureAccess::Data(picture)->outer = fPicture;
	fPicture = picture;
}

BPicture*
BView::EndPicture()
{
	BPicture* picture = fPicture;
	if (picture != NULL) {
		BPrivate::PictureData* data = BPrivate::PictureAccess::Data(picture);
		fPicture = data->outer;
		data->outer = NULL;
	}
	return picture;
}

void
BView::DrawPicture(const BPicture* picture)
{
	DrawPicture(picture, PenLocation());
}

void
BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == NULL || picture == fPicture)
		return;
	// Each call runs in the state it was recorded in, moved by `where` and kept within the
	// clipping the view has now.
	const BPrivate::PictureData* data = BPrivate::PictureAccess::Data(picture);
	BPrivate::ViewState saved = fState->Current();
	std::vector<BPrivate::PictureOp> ops = data->ops;
	for (const BPrivate::PictureOp& op : ops) {
		BPrivate::ViewState& state = fState->Current();
		state = op.state;
		state.origin = saved.origin + where + op.state.origin;
		state.hasClipping = saved.hasClipping;
		state.clipping = saved.clipping;
		BPrivate::PictureAccess::Play(this, op);
	}
	fState->Current() = saved;
}

void
BView::DrawPictureAsync(const BPicture* picture)
{
	DrawPicture(picture);
}

void
BView::DrawPictureAsync(const BPicture* picture, BPoint where)
{
	DrawPicture(picture, where);
}

void
BView::ClipToPicture(BPicture* picture, BPoint where, bool)
{
	_ClipToPicture(picture, where, false);
}

void
BView::ClipToInversePicture(BPicture* picture, BPoint where, bool)
{
	_ClipToPicture(picture, where, true);
}

void
BView::_ClipToPicture(BPicture* picture, BPoint where, bool inverse)
{
	if (picture == NULL)
		return;
	// The picture is drawn into a mask the size of the view; its pixels become the region.
	BRect bounds = Bounds();
	BBitmap mask(bounds.OffsetToCopy(0, 0), B_RGBA32, true);
	if (mask.InitCheck() != B_OK)
		return;
	BView* canvas = new BView(mask.Bounds(), "mask", B_FOLLOW_NONE, 0);
	mask.AddChild(canvas);
	if (mask.Lock()) {
		canvas->DrawPicture(picture, where - bounds.LeftTop());
		mask.Unlock();
	}
	BRegion region;
	const uint8* bits = (const uint8*)mask.Bits();
	int32 width = mask.Bounds().IntegerWidth() + 1;
	int32 height = mask.Bounds().IntegerHeight() + 1;
	for (int32 y = 0; y < height; y++) {
		const uint8* row = bits + (size_t)y * mask.BytesPerRow();
		int32 x = 0;
		while (x < width) {
			while (x < width && (row[x * 4 + 3] >= 128) == inverse)
				x++;
			int32 start = x;
			while (x < width && (row[x * 4 + 3] >= 128) != inverse)
				x++;
			if (x > start) {
				region.Include(BRect(bounds.left + start, bounds.top + y, bounds.left + x - 1,
					bounds.top + y));
			}
		}
	}
	if (fUserClip != NULL)
		region.IntersectWith(fUserClip);
	ConstrainClippingRegion(&region);
}

// #pragma mark - drag and drop

void
BView::DragMessage(BMessage* message, BRect dragRect, BHandler* replyTo)
{
	if (message == NULL || Window() == NULL)
		return;
	// The pointer's place within the dragged rectangle is where the drop lands relative to it.
	BPoint where;
	BMessage* current = Window()->CurrentMessage();
	if (current == NULL || current->what != B_MOUSE_DOWN
		|| current->FindPoint("where", &where) != B_OK) {
		uint32 buttons = 0;
		GetMouse(&where, &buttons, false);
	}
	WindowPrivate::StartDrag(this, message, NULL, where - dragRect.LeftTop(), replyTo);
}

void
BView::DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset, BHandler* replyTo)
{
	DragMessage(message, bitmap, B_OP_COPY, offset, replyTo);
}

void
BView::DragMessage(BMessage* message, BBitmap* bitmap, drawing_mode, BPoint offset,
	BHandler* replyTo)
{
	if (message == NULL || Window() == NULL) {
		delete bitmap;
		return;
	}
	WindowPrivate::StartDrag(this, message, bitmap, offset, replyTo);
}
