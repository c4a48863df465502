#include "app/windows/KelmSplashScreen.h"

#include <Screen.h>
#include <TranslationUtils.h>

#include "app/windows/BitmapView.h"

KelmSplashScreen::KelmSplashScreen(BRect frame)
    : BWindow(frame, "SplashScreen", B_MODAL_WINDOW, B_NOT_MOVABLE, B_CURRENT_WORKSPACE)
{
	BRect screen = BScreen().Frame();
	BRect bounds = Bounds();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));

	// Without the picture the window shows its plain background for the same time.
	BBitmap* picture = BTranslationUtils::GetBitmap("splashscreen");
	AddChild(
	    new BitmapView(picture, Bounds(), "BitmapView", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
}

KelmSplashScreen::~KelmSplashScreen() {}

bool KelmSplashScreen::QuitRequested()
{
	return true;
}
