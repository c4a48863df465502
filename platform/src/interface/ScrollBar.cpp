#include <ScrollBar.h>

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/WindowPrivate.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <mutex>
#include <thread>

using BPrivate::ControlLook;

namespace {

const uint32 kMsgRepeat = '_srp';
const bigtime_t kRepeatDelay = 300000;
const bigtime_t kRepeatInterval = 50000;
const float kMinThumb = 14;

// Which bars follow which view's scrolling. Touched only with the views' window locked,
// but bars and targets may live in different windows' trees, so it has its own lock.
std::mutex sBarsLock;
// Never destroyed, like the window list: windows may still be deleted during exit.
std::multimap<BView*, BScrollBar*>& sBars = *new std::multimap<BView*, BScrollBar*>;

void
register_bar(BView* target, BScrollBar* bar)
{
	std::lock_guard<std::mutex> lock(sBarsLock);
	sBars.emplace(target, bar);
}

void
unregister_bar(BScrollBar* bar)
{
	std::lock_guard<std::mutex> lock(sBarsLock);
	for (auto it = sBars.begin(); it != sBars.end();) {
		if (it->second == bar)
			it = sBars.erase(it);
		else
			++it;
	}
}

} // namespace

struct ScrollBarAccess {
	static void ViewScrolled(BView* view, BPoint origin)
	{
		std::vector<BScrollBar*> bars;
		{
			std::lock_guard<std::mutex> lock(sBarsLock);
			auto range = sBars.equal_range(view);
			for (auto it = range.first; it != range.second; ++it)
				bars.push_back(it->second);
		}
		for (BScrollBar* bar : bars)
			bar->_TargetScrolled(origin);
	}

	static void ViewDetached(BView* view)
	{
		std::lock_guard<std::mutex> lock(sBarsLock);
		for (auto it = sBars.begin(); it != sBars.end();) {
			if (it->first == view) {
				it->second->fTarget = NULL;
				it = sBars.erase(it);
			} else {
				++it;
			}
		}
	}
};

namespace {
struct InstallHooks {
	InstallHooks()
	{
		BPrivate::InterfaceHooks::viewScrolled = ScrollBarAccess::ViewScrolled;
		BPrivate::InterfaceHooks::viewDetached = ScrollBarAccess::ViewDetached;
	}
} sInstallHooks;
} // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	orientation direction)
	: BView(frame, name,
		  direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
								  : B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
		  B_WILL_DRAW | B_FRAME_EVENTS),
	  fTarget(NULL), fTargetName(NULL), fMin(min), fMax(max < min ? min : max), fValue(min),
	  fProportion(0), fSmallStep(1), fLargeStep(10), fOrientation(direction), fPressed(kNone),
	  fDragOffset(0), fRepeatGeneration(0), fInValueChanged(false)
{
	SetViewColor(B_TRANSPARENT_COLOR);
	SetTarget(target);
}

BScrollBar::~BScrollBar()
{
	_StopRepeat();
	unregister_bar(this);
	free(fTargetName);
}

void
BScrollBar::AttachedToWindow()
{
	if (fTarget == NULL && fTargetName && Window()) {
		if (BView* view = Window()->FindView(fTargetName))
			SetTarget(view);
	}
}

void
BScrollBar::DetachedFromWindow()
{
	_StopRepeat();
}

BRect
BScrollBar::_TroughFrame() const
{
	BRect bounds = Bounds();
	if (fOrientation == B_VERTICAL) {
		float arrow = bounds.Width() + 1;
		return BRect(bounds.left, bounds.top + arrow, bounds.right, bounds.bottom - arrow);
	}
	float arrow = bounds.Height() + 1;
	return BRect(bounds.left + arrow, bounds.top, bounds.right - arrow, bounds.bottom);
}

BRect
BScrollBar::_ThumbFrame() const
{
	BRect trough = _TroughFrame();
	if (fMax <= fMin)
		return BRect();
	float length = fOrientation == B_VERTICAL ? trough.Height() + 1 : trough.Width() + 1;
	float proportion = fProportion > 0 ? fProportion : 0.1f;
	float thumb = floorf(length * proportion);
	if (thumb < kMinThumb)
		thumb = kMinThumb;
	if (thumb > length)
		thumb = length;
	float offset = floorf((length - thumb) * (fValue - fMin) / (fMax - fMin));
	if (fOrientation == B_VERTICAL)
		return BRect(trough.left, trough.top + offset, trough.right, trough.top + offset + thumb - 1);
	return BRect(trough.left + offset, trough.top, trough.left + offset + thumb - 1, trough.bottom);
}

void
BScrollBar::Draw(BRect)
{
	BRect bounds = Bounds();
	bool disabled = fMax <= fMin;
	uint32 off = disabled ? ControlLook::kDisabled : 0;
	BRect trough = _TroughFrame();
	ControlLook::DrawScrollTrough(this, trough, fOrientation, off);
	if (fOrientation == B_VERTICAL) {
		float arrow = bounds.Width();
		ControlLook::DrawScrollArrow(this, BRect(bounds.left, bounds.top, bounds.right, bounds.top + arrow),
			ControlLook::kUp, off | (fPressed == kArrowDecrement ? ControlLook::kPressed : 0));
		ControlLook::DrawScrollArrow(this,
			BRect(bounds.left, bounds.bottom - arrow, bounds.right, bounds.bottom),
			ControlLook::kDown, off | (fPressed == kArrowIncrement ? ControlLook::kPressed : 0));
	} else {
		float arrow = bounds.Height();
		ControlLook::DrawScrollArrow(this,
			BRect(bounds.left, bounds.top, bounds.left + arrow, bounds.bottom), ControlLook::kLeft,
			off | (fPressed == kArrowDecrement ? ControlLook::kPressed : 0));
		ControlLook::DrawScrollArrow(this,
			BRect(bounds.right - arrow, bounds.top, bounds.right, bounds.bottom),
			ControlLook::kRight, off | (fPressed == kArrowIncrement ? ControlLook::kPressed : 0));
	}
	if (!disabled)
		ControlLook::DrawScrollThumb(this, _ThumbFrame(), fOrientation,
			fPressed == kThumb ? ControlLook::kPressed : 0);
}

void
BScrollBar::FrameResized(float, float)
{
	Invalidate();
}

BScrollBar::part
BScrollBar::_PartAt(BPoint where) const
{
	BRect bounds = Bounds();
	if (!bounds.Contains(where))
		return kNone;
	BRect trough = _TroughFrame();
	float pos = fOrientation == B_VERTICAL ? where.y : where.x;
	float start = fOrientation == B_VERTICAL ? trough.top : trough.left;
	float end = fOrientation == B_VERTICAL ? trough.bottom : trough.right;
	if (pos < start)
		return kArrowDecrement;
	if (pos > end)
		return kArrowIncrement;
	if (fMax <= fMin)
		return kNone;
	BRect thumb = _ThumbFrame();
	float thumbStart = fOrientation == B_VERTICAL ? thumb.top : thumb.left;
	float thumbEnd = fOrientation == B_VERTICAL ? thumb.bottom : thumb.right;
	if (pos < thumbStart)
		return kPageDecrement;
	if (pos > thumbEnd)
		return kPageIncrement;
	return kThumb;
}

void
BScrollBar::_Step(part which)
{
	switch (which) {
		case kArrowDecrement:
			SetValue(fValue - fSmallStep);
			break;
		case kArrowIncrement:
			SetValue(fValue + fSmallStep);
			break;
		case kPageDecrement:
			// Paging stops once the thumb reaches the pointer.
			if (_PartAt(fMouse) == kPageDecrement)
				SetValue(fValue - fLargeStep);
			break;
		case kPageIncrement:
			if (_PartAt(fMouse) == kPageIncrement)
				SetValue(fValue + fLargeStep);
			break;
		default:
			break;
	}
}

void
BScrollBar::MouseDown(BPoint where)
{
	if (fMax <= fMin)
		return;
	fMouse = where;
	fPressed = _PartAt(where);
	if (fPressed == kNone)
		return;
	SetMouseEventMask(B_POINTER_EVENTS, B_NO_POINTER_HISTORY);
	if (fPressed == kThumb) {
		BRect thumb = _ThumbFrame();
		fDragOffset = fOrientation == B_VERTICAL ? where.y - thumb.top : where.x - thumb.left;
	} else {
		_Step(fPressed);
		_StartRepeat();
	}
	Invalidate();
}

void
BScrollBar::MouseMoved(BPoint where, uint32, const BMessage*)
{
	fMouse = where;
	if (fPressed != kThumb)
		return;
	BRect trough = _TroughFrame();
	BRect thumb = _ThumbFrame();
	float length = fOrientation == B_VERTICAL ? trough.Height() + 1 : trough.Width() + 1;
	float thumbLength = fOrientation == B_VERTICAL ? thumb.Height() + 1 : thumb.Width() + 1;
	float room = length - thumbLength;
	if (room <= 0)
		return;
	float pos = (fOrientation == B_VERTICAL ? where.y - trough.top : where.x - trough.left)
		- fDragOffset;
	SetValue(fMin + (fMax - fMin) * pos / room);
}

void
BScrollBar::MouseUp(BPoint)
{
	_StopRepeat();
	if (fPressed != kNone) {
		fPressed = kNone;
		Invalidate();
	}
}

void
BScrollBar::_StartRepeat()
{
	int32 generation = ++fRepeatGeneration;
	BMessenger self(this);
	std::thread([self, generation]() {
		snooze(kRepeatDelay);
		for (;;) {
			BMessage repeat(kMsgRepeat);
			repeat.AddInt32("generation", generation);
			if (self.SendMessage(&repeat) != B_OK)
				return;
			snooze(kRepeatInterval);
			// The bar tells the thread to stop by answering nothing: it checks the generation
			// and the thread ends when the bar's window is gone or after the button is up.
			BLooper* looper = NULL;
			BScrollBar* bar = dynamic_cast<BScrollBar*>(self.Target(&looper));
			if (bar == NULL || looper == NULL || !looper->Lock())
				return;
			bool stop = bar->fRepeatGeneration != generation || bar->fPressed == kNone
				|| bar->fPressed == kThumb;
			looper->Unlock();
			if (stop)
				return;
		}
	}).detach();
}

void
BScrollBar::_StopRepeat()
{
	fRepeatGeneration++;
}

void
BScrollBar::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgRepeat: {
			int32 generation = 0;
			message->FindInt32("generation", &generation);
			if (generation == fRepeatGeneration && fPressed != kNone && fPressed != kThumb)
				_Step(fPressed);
			break;
		}
		case B_MOUSE_WHEEL_CHANGED: {
			float dx = 0, dy = 0;
			message->FindFloat("be:wheel_delta_x", &dx);
			message->FindFloat("be:wheel_delta_y", &dy);
			float delta = fOrientation == B_VERTICAL ? (dy != 0 ? dy : dx) : (dx != 0 ? dx : dy);
			SetValue(fValue + delta * fSmallStep * 3);
			break;
		}
		default:
			BView::MessageReceived(message);
			break;
	}
}

void
BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == NULL)
		return;
	BPoint origin = fTarget->Bounds().LeftTop();
	if (fOrientation == B_VERTICAL)
		origin.y = newValue;
	else
		origin.x = newValue;
	fTarget->ScrollTo(origin);
}

void
BScrollBar::SetValue(float value)
{
	if (value > fMax)
		value = fMax;
	if (value < fMin)
		value = fMin;
	value = roundf(value);
	if (value == fValue)
		return;
	fValue = value;
	Invalidate();
	fInValueChanged = true;
	ValueChanged(fValue);
	fInValueChanged = false;
}

void
BScrollBar::_TargetScrolled(BPoint origin)
{
	if (fInValueChanged)
		return;
	float value = fOrientation == B_VERTICAL ? origin.y : origin.x;
	if (value == fValue)
		return;
	// The target moved by itself: the thumb follows without scrolling it again.
	fValue = value < fMin ? fMin : value > fMax ? fMax : value;
	Invalidate();
}

void
BScrollBar::SetProportion(float proportion)
{
	if (proportion < 0)
		proportion = 0;
	if (proportion > 1)
		proportion = 1;
	fProportion = proportion;
	Invalidate();
}

void
BScrollBar::SetRange(float min, float max)
{
	if (max < min)
		max = min;
	fMin = min;
	fMax = max;
	if (fValue < fMin || fValue > fMax)
		SetValue(fValue < fMin ? fMin : fMax);
	Invalidate();
}

void
BScrollBar::GetRange(float* min, float* max) const
{
	if (min)
		*min = fMin;
	if (max)
		*max = fMax;
}

void
BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = smallStep;
	fLargeStep = largeStep;
}

void
BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	if (smallStep)
		*smallStep = fSmallStep;
	if (largeStep)
		*largeStep = fLargeStep;
}

void
BScrollBar::SetTarget(BView* target)
{
	unregister_bar(this);
	fTarget = target;
	if (fTarget) {
		register_bar(fTarget, this);
		float value = fOrientation == B_VERTICAL ? fTarget->Bounds().top : fTarget->Bounds().left;
		fValue = value < fMin ? fMin : value > fMax ? fMax : value;
	}
}

void
BScrollBar::SetTarget(const char* targetName)
{
	free(fTargetName);
	fTargetName = targetName ? strdup(targetName) : NULL;
	if (Window() && fTargetName) {
		if (BView* view = Window()->FindView(fTargetName))
			SetTarget(view);
	}
}

void
BScrollBar::SetOrientation(orientation direction)
{
	fOrientation = direction;
	Invalidate();
}
