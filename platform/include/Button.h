// BButton: a push button; the window's default button is pressed by Enter.
#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();
	BButton(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetLabel(const char* label);
	virtual void SetValue(int32 value);
	virtual status_t Invoke(BMessage* message = NULL);

	virtual void MakeDefault(bool flag);
	bool IsDefault() const;

private:
	friend struct ButtonAccess;
	// Draws pressed for a moment, then invokes (Enter and space do this).
	void _Press();
	BRect _ButtonFrame() const;

	bool fDefault;
	bool fKeyDown;
};

#endif // _BUTTON_H
