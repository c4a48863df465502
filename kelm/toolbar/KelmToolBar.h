// The strip of eleven image buttons under an editor window's menu bar, in four groups: file,
// printing, editing, building. A secondary click on its background offers "Hide Toolbar".
#ifndef KELM_KELM_TOOL_BAR_H
#define KELM_KELM_TOOL_BAR_H

#include <View.h>

class BBitmap;
class BMenuItem;
class BPopUpMenu;
class ImageButton;

class KelmToolBar : public BView
{
public:
	KelmToolBar(BRect frame, BMessage* settings);
	virtual ~KelmToolBar();

	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void InitByMsg(BMessage* settings);

	enum { kButtonCount = 11 };

	ImageButton* ButtonAt(int32 index) const { return fButtons[index]; }
	BPopUpMenu* PopUp() const { return fPopUp; }

private:
	BBitmap* fBitmaps[kButtonCount];
	ImageButton* fButtons[kButtonCount];
	BPopUpMenu* fPopUp;
	BMenuItem* fHideItem;
};

#endif // KELM_KELM_TOOL_BAR_H
