// BMenuField: a label and a pop-up menu that shows its marked item.
#ifndef _MENU_FIELD_H
#define _MENU_FIELD_H

#include <Menu.h>

class BMenuBar;
class BMenuItem;

class BMenuField : public BView {
public:
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	BMenuField(BRect frame, const char* name, const char* label, BMenu* menu, bool fixedSize,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BMenuField();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);
	virtual void FrameResized(float width, float height);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void WindowActivated(bool active);

	BMenu* Menu() const { return fMenu; }
	BMenuBar* MenuBar() const { return fMenuBar; }
	// The item whose label is what the field shows.
	BMenuItem* MenuItem() const;

	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetEnabled(bool on);
	bool IsEnabled() const { return fEnabled; }
	virtual void SetAlignment(alignment label);
	alignment Alignment() const { return fAlign; }
	virtual void SetDivider(float xCoordinate);
	float Divider() const { return fDivider; }

private:
	void _Init(const char* label, BMenu* menu, bool fixedSize);
	void _Layout();

	char* fLabel;
	BMenu* fMenu;
	BMenuBar* fMenuBar;
	float fDivider;
	alignment fAlign;
	bool fEnabled;
	bool fFixedSize;
};

#endif // _MENU_FIELD_H
