// BControl: a view the user operates (button, check box, text control): a label, a value,
// an enabled state, and a message it sends to its target when invoked.
#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <View.h>

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
	B_CONTROL_PARTIALLY_ON = 2
};

class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode, uint32 flags);
	virtual ~BControl();
	// Archives add "_label", "_msg", "_val" and "_disable" to the view's fields.
	BControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void MakeFocus(bool focus = true);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MessageReceived(BMessage* message);
	virtual void WindowActivated(bool active);

	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetValue(int32 value);
	int32 Value() const { return fValue; }
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const { return fEnabled; }

	// Adds "when", "source" (this control) and "be:value" to the message it sends.
	virtual status_t Invoke(BMessage* message = NULL);

protected:
	bool IsFocusChanging() const { return fFocusChanging; }
	bool IsTracking() const { return fTracking; }
	void SetTracking(bool state) { fTracking = state; }
	void SetValueNoUpdate(int32 value) { fValue = value; }

	// A press on a control that acts when released over itself: the mouse is kept, and
	// *inside follows whether the pointer is over the bounds (redrawing when that changes).
	void _BeginPress(BPoint where, bool* inside);
	void _TrackPress(BPoint where, bool* inside);
	// Ends the press: false when none was under way; *releasedInside tells where it ended.
	bool _EndPress(BPoint where, bool* inside, bool* releasedInside);

private:
	char* fLabel;
	int32 fValue;
	bool fEnabled;
	bool fFocusChanging;
	bool fTracking;
	bool fWasNavigable;
};

#endif // _CONTROL_H
