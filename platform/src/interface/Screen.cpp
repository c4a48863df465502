#include <Screen.h>

#include "server/DisplayServer.h"

using BPrivate::DisplayServer;

BScreen::BScreen(screen_id id)
	: fValid(false), fWidth(1280), fHeight(1024)
{
	if (id.id != 0)
		return;
	if (!DisplayServer::CanStart())
		return;
	if (DisplayServer* server = DisplayServer::Get()) {
		server->GetScreenSize(fWidth, fHeight);
		fValid = fWidth > 0 && fHeight > 0;
	}
}

BScreen::BScreen(BWindow*)
	: BScreen(B_MAIN_SCREEN_ID)
{
}

BScreen::~BScreen() {}

bool
BScreen::IsValid()
{
	return fValid;
}

status_t
BScreen::SetToNext()
{
	// One screen only.
	return B_ERROR;
}

BRect
BScreen::Frame()
{
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}

color_space
BScreen::ColorSpace()
{
	return fValid ? B_RGB32 : B_NO_COLOR_SPACE;
}

screen_id
BScreen::ID()
{
	return B_MAIN_SCREEN_ID;
}

rgb_color
BScreen::DesktopColor()
{
	return make_color(51, 102, 152, 255);
}
