#include <ScrollView.h>

#include <AppDefs.h>
#include <Message.h>
#include <Window.h>

#include "interface/ArchiveFields.h"
#include "interface/ControlLook.h"

using BPrivate::ControlLook;

float
BScrollView::_BorderSize(border_style border)
{
	return border == B_FANCY_BORDER ? 2 : border == B_PLAIN_BORDER ? 1 : 0;
}

BRect
BScrollView::_ComputeFrame(BView* target, bool horizontal, bool vertical, border_style border)
{
	BRect frame = target ? target->Frame() : BRect(0, 0, 50, 50);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	float size = _BorderSize(border);
	frame.InsetBy(-size, -size);
	return frame;
}

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
	bool horizontal, bool vertical, border_style border)
	: BView(_ComputeFrame(target, horizontal, vertical, border), name, resizingMode,
		  flags | B_WILL_DRAW | B_FRAME_EVENTS),
	  fTarget(target), fHorizontal(NULL), fVertical(NULL), fBorder(border), fHighlighted(false)
{
	SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
	float size = _BorderSize(border);
	BRect bounds = Bounds();
	if (fTarget) {
		fTarget->MoveTo(size, size);
		AddChild(fTarget);
		fTarget->TargetedByScrollView(this);
	}
	if (vertical) {
		BRect frame(bounds.right - size - B_V_SCROLL_BAR_WIDTH + 1, size, bounds.right - size,
			bounds.bottom - size - (horizontal ? B_H_SCROLL_BAR_HEIGHT : 0));
		fVertical = new BScrollBar(frame, "_VSB_", fTarget, 0, 0, B_VERTICAL);
		AddChild(fVertical);
	}
	if (horizontal) {
		BRect frame(size, bounds.bottom - size - B_H_SCROLL_BAR_HEIGHT + 1,
			bounds.right - size - (vertical ? B_V_SCROLL_BAR_WIDTH : 0), bounds.bottom - size);
		fHorizontal = new BScrollBar(frame, "_HSB_", fTarget, 0, 0, B_HORIZONTAL);
		AddChild(fHorizontal);
	}
}

BScrollView::~BScrollView() {}

namespace {

BView*
archived_target(BMessage* archive)
{
	BMessage targetArchive;
	if (archive == NULL || archive->FindMessage("_target", &targetArchive) != B_OK)
		return NULL;
	BArchivable* object = instantiate_object(&targetArchive);
	BView* view = dynamic_cast<BView*>(object);
	if (view == NULL)
		delete object;
	return view;
}

border_style
archived_border(BMessage* archive)
{
	int32 border = BPrivate::ArchiveInt32(archive, "_style", B_FANCY_BORDER);
	return border == B_PLAIN_BORDER || border == B_NO_BORDER ? (border_style)border
															   : B_FANCY_BORDER;
}

} // namespace

BScrollView::BScrollView(BMessage* archive)
	: BScrollView(BPrivate::ArchiveString(archive, "_name"), archived_target(archive),
		  (uint32)BPrivate::ArchiveInt32(archive, "_resize_mode", B_FOLLOW_LEFT | B_FOLLOW_TOP),
		  (uint32)BPrivate::ArchiveInt32(archive, "_flags", 0),
		  BPrivate::ArchiveBool(archive, "_hbar", false),
		  BPrivate::ArchiveBool(archive, "_vbar", false), archived_border(archive))
{
	BRect frame = BPrivate::ArchiveFrame(archive);
	if (frame.IsValid())
		MoveTo(frame.LeftTop());
	SetBorderHighlighted(BPrivate::ArchiveBool(archive, "_highlight", false));
}

BArchivable*
BScrollView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "BScrollView"))
		return NULL;
	return new BScrollView(archive);
}

status_t
BScrollView::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, false);
	if (status == B_OK)
		status = into->AddInt32("_style", fBorder);
	if (status == B_OK && fHorizontal != NULL)
		status = into->AddBool("_hbar", true);
	if (status == B_OK && fVertical != NULL)
		status = into->AddBool("_vbar", true);
	if (status == B_OK && fHighlighted)
		status = into->AddBool("_highlight", true);
	if (status == B_OK && deep && fTarget != NULL) {
		BMessage targetArchive;
		status = fTarget->Archive(&targetArchive, true);
		if (status == B_OK)
			status = into->AddMessage("_target", &targetArchive);
	}
	return status;
}

void
BScrollView::AttachedToWindow()
{
	if (Parent() && Parent()->ViewColor() != B_TRANSPARENT_COLOR)
		SetViewColor(Parent()->ViewColor());
}

void
BScrollView::Draw(BRect)
{
	BRect bounds = Bounds();
	if (fBorder == B_FANCY_BORDER) {
		ControlLook::DrawBevel(this, bounds, true, ui_color(B_PANEL_BACKGROUND_COLOR));
		BRect inner = bounds.InsetByCopy(1, 1);
		SetHighColor(fHighlighted ? ControlLook::Focus() : make_color(108, 108, 108));
		StrokeRect(inner);
	} else if (fBorder == B_PLAIN_BORDER) {
		SetHighColor(fHighlighted ? ControlLook::Focus() : make_color(120, 120, 120));
		StrokeRect(bounds);
	}
	// The corner between two bars.
	if (fHorizontal && fVertical) {
		float size = _BorderSize(fBorder);
		BRect corner(fVertical->Frame().left, fHorizontal->Frame().top, bounds.right - size,
			bounds.bottom - size);
		SetHighColor(216, 216, 216);
		FillRect(corner);
	}
}

void
BScrollView::FrameResized(float, float)
{
	Invalidate();
}

void
BScrollView::MessageReceived(BMessage* message)
{
	if (message->what == B_MOUSE_WHEEL_CHANGED) {
		float dx = 0, dy = 0;
		message->FindFloat("be:wheel_delta_x", &dx);
		message->FindFloat("be:wheel_delta_y", &dy);
		BScrollBar* bar = dy != 0 ? (fVertical ? fVertical : fHorizontal)
								  : (fHorizontal ? fHorizontal : fVertical);
		if (bar)
			bar->MessageReceived(message);
		return;
	}
	BView::MessageReceived(message);
}

void
BScrollView::MakeFocus(bool focus)
{
	if (fTarget)
		fTarget->MakeFocus(focus);
	else
		BView::MakeFocus(focus);
}

void
BScrollView::GetPreferredSize(float* width, float* height)
{
	BRect frame = _ComputeFrame(fTarget, fHorizontal != NULL, fVertical != NULL, fBorder);
	if (width)
		*width = frame.Width();
	if (height)
		*height = frame.Height();
}

BScrollBar*
BScrollView::ScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVertical : fHorizontal;
}

void
BScrollView::SetBorder(border_style border)
{
	float delta = _BorderSize(border) - _BorderSize(fBorder);
	fBorder = border;
	if (delta != 0) {
		if (fTarget)
			fTarget->MoveBy(delta, delta);
		if (fTarget)
			fTarget->ResizeBy(-2 * delta, -2 * delta);
	}
	Invalidate();
}

status_t
BScrollView::SetBorderHighlighted(bool state)
{
	if (state == fHighlighted)
		return B_OK;
	fHighlighted = state;
	Invalidate();
	return B_OK;
}

void
BScrollView::SetTarget(BView* target)
{
	fTarget = target;
	if (fVertical)
		fVertical->SetTarget(target);
	if (fHorizontal)
		fHorizontal->SetTarget(target);
	if (target)
		target->TargetedByScrollView(this);
}
