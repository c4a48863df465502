// The settings window's font-size field: a pop-up of whole sizes, the chosen one marked and
// shown in the field.
#ifndef KELM_KELM_FONT_SIZE_H
#define KELM_KELM_FONT_SIZE_H

#include <MenuField.h>

class BPopUpMenu;

class KelmFontSize : public BMenuField
{
public:
	// One item per size from the smaller bound to the larger, both included.
	KelmFontSize(BRect frame, int16 from, int16 to);

	// Marks the item of that size; none when the menu has no such size.
	void SetFontSize(int32 size);
	// The size the field shows; 0 when it shows no number.
	void GetFontSize(int32* size);

	BPopUpMenu* PopUp() const { return fPopUp; }

private:
	static BPopUpMenu* BuildMenu(int16 from, int16 to);

	BPopUpMenu* fPopUp;
};

#endif // KELM_KELM_FONT_SIZE_H
