#include "updater/FancyBox.h"

#include <Window.h>

FancyBox::FancyBox()
	: BView(BRect(0, 0, 10, 10), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
{
}

void
FancyBox::AttachedToWindow()
{
	BRect bounds = Window()->Bounds();
	ResizeTo(bounds.Width(), bounds.Height());
	SetViewColor(216, 216, 216, 255);
}

void
FancyBox::Draw(BRect)
{
	BRect bounds = Bounds();
	SetHighColor(255, 255, 255, 255);
	StrokeLine(bounds.LeftTop(), bounds.RightTop(), B_SOLID_HIGH);
	StrokeLine(bounds.LeftBottom(), bounds.LeftTop(), B_SOLID_HIGH);
	SetHighColor(64, 64, 64, 255);
	StrokeLine(bounds.RightTop(), bounds.RightBottom(), B_SOLID_HIGH);
	StrokeLine(bounds.LeftBottom(), bounds.RightBottom(), B_SOLID_HIGH);
}
