#include <MenuBar.h>

#include <MenuField.h>
#include <MenuItem.h>
#include <Window.h>

#include "interface/ControlLook.h"
#include "interface/MenuTracker.h"

using BPrivate::ControlLook;
using BPrivate::MenuTracker;

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
	bool resizeToFit)
	: BMenu(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS, layout, resizeToFit),
	  fBorder(B_BORDER_FRAME)
{
	SetViewUIColor(B_MENU_BACKGROUND_COLOR);
	if (resizeToFit) {
		float width, height;
		GetPreferredSize(&width, &height);
		ResizeTo(frame.Width(), height);
	}
}

BMenuBar::~BMenuBar()
{
	if (Window() && Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(NULL);
}

void
BMenuBar::AttachedToWindow()
{
	BMenu::AttachedToWindow();
	if (_ResizeToFit()) {
		float width, height;
		GetPreferredSize(&width, &height);
		ResizeTo(Bounds().Width(), height);
	}
	// The first real menu bar of a window becomes its key menu bar.
	if (Window()->KeyMenuBar() == NULL && dynamic_cast<BMenuField*>(Parent()) == NULL)
		Window()->SetKeyMenuBar(this);
}

void
BMenuBar::DetachedFromWindow()
{
	if (Window()->KeyMenuBar() == this)
		Window()->SetKeyMenuBar(NULL);
	BMenu::DetachedFromWindow();
}

void
BMenuBar::Draw(BRect updateRect)
{
	ControlLook::DrawMenuBarBackground(this, Bounds());
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		if (item->Frame().Intersects(updateRect))
			item->Draw();
	}
}

void
BMenuBar::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	MenuTracker::StartFromBar(this, where, false);
}

void
BMenuBar::FrameResized(float, float)
{
	Invalidate();
}

void
BMenuBar::SetBorder(menu_bar_border border)
{
	fBorder = border;
	Invalidate();
}
