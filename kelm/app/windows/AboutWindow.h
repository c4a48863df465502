// The About box: icon, application name with its version right behind it, copyright line and
// a read-only credits text.
#ifndef KELM_ABOUT_WINDOW_H
#define KELM_ABOUT_WINDOW_H

#include <Window.h>

class AboutView;
class BBitmap;
class BStringView;
class BTextView;

class AboutWindow : public BWindow
{
public:
	AboutWindow(const char* title);
	virtual ~AboutWindow();

	virtual bool QuitRequested();

	// Also places the version right behind the name, on its baseline.
	void SetApplicationName(const char* name);
	void SetVersionNumber(const char* version);
	void SetCopyrightString(const char* copyright);
	void SetText(const char* text);
	void SetIcon(BBitmap* icon);

private:
	AboutView* fAboutView;
	BStringView* fApplicationName;
	BStringView* fVersionNumber;
	BStringView* fCopyright;
	BTextView* fText;
};

#endif // KELM_ABOUT_WINDOW_H
