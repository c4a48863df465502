// BScreen: the screen a window is on; here always the main screen.
#ifndef _SCREEN_H
#define _SCREEN_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BWindow;

class BScreen {
public:
	BScreen(screen_id id = B_MAIN_SCREEN_ID);
	BScreen(BWindow* window);
	~BScreen();

	// False when there is no display to ask.
	bool IsValid();
	status_t SetToNext();
	// The screen in screen coordinates: (0, 0, width - 1, height - 1).
	BRect Frame();
	color_space ColorSpace();
	screen_id ID();
	rgb_color DesktopColor();

private:
	bool fValid;
	int32 fWidth;
	int32 fHeight;
};

#endif // _SCREEN_H
