// BAlert: a modal window with an icon, a message and one to three buttons laid out right to
// left; the rightmost is the default. Go() waits for the answer or reports it to an invoker.
#ifndef _ALERT_H
#define _ALERT_H

#include <Window.h>

class BButton;
class BInvoker;

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT
};

enum button_spacing {
	B_EVEN_SPACING = 0,
	B_OFFSET_SPACING
};

namespace BPrivate {
class AlertView;
struct AlertWait;
}

class BAlert : public BWindow {
public:
	BAlert(const char* title, const char* text, const char* button1, const char* button2 = NULL,
		const char* button3 = NULL, button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	BAlert(const char* title, const char* text, const char* button1, const char* button2,
		const char* button3, button_width width, button_spacing spacing,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// A key (B_ESCAPE, or a character) that presses the button at `index`.
	void SetShortcut(int32 index, char key);
	char Shortcut(int32 index) const;

	// Shows the alert and waits; returns the index of the button chosen (0 is the first), or
	// -1 when the alert could not run. On a window's thread that window keeps working.
	int32 Go();
	// Shows the alert and returns; the invoker's message gets "which" (the index).
	status_t Go(BInvoker* invoker);

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual bool QuitRequested();

	BButton* ButtonAt(int32 index) const;
	const char* Text() const;
	void SetText(const char* text);
	alert_type Type() const { return fType; }

	static BPoint AlertPosition(float width, float height);

private:
	void _Init(const char* text, const char* button1, const char* button2, const char* button3,
		button_width width, button_spacing spacing, alert_type type);
	void _Layout();
	void _Chosen(int32 index);

	BPrivate::AlertView* fView;
	BButton* fButtons[3];
	char fKeys[3];
	int32 fButtonCount;
	alert_type fType;
	button_width fButtonWidth;
	button_spacing fSpacing;
	BPrivate::AlertWait* fWait;
	BInvoker* fInvoker;
};

#endif // _ALERT_H
