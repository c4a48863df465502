// The picture window shown for a moment while Kelm starts.
#ifndef KELM_SPLASH_SCREEN_H
#define KELM_SPLASH_SCREEN_H

#include <Window.h>

class KelmSplashScreen : public BWindow
{
public:
	KelmSplashScreen(BRect frame);
	virtual ~KelmSplashScreen();

	virtual bool QuitRequested();
};

#endif // KELM_SPLASH_SCREEN_H
