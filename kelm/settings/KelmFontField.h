// The settings window's font-family field: a pop-up of every installed family, the chosen one
// marked and shown in the field.
#ifndef KELM_KELM_FONT_FIELD_H
#define KELM_KELM_FONT_FIELD_H

#include <Font.h>
#include <MenuField.h>

class BPopUpMenu;

class KelmFontField : public BMenuField
{
public:
	KelmFontField(BRect frame);

	// Marks the item of that family; none when no family of that name is installed.
	void SetFontFamily(const char* family);
	// The family the field shows; the empty text when it shows none.
	void GetFontFamily(font_family* family);

	BPopUpMenu* PopUp() const { return fPopUp; }

private:
	static BPopUpMenu* BuildMenu();

	BPopUpMenu* fPopUp;
};

#endif // KELM_KELM_FONT_FIELD_H
