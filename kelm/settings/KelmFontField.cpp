#include "settings/KelmFontField.h"

#include <string.h>

#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>

#include "app/Commands.h"

KelmFontField::KelmFontField(BRect frame)
    : BMenuField(frame, "KelmFontField", "Font", BuildMenu()), fPopUp(NULL)
{
	fPopUp = static_cast<BPopUpMenu*>(Menu());
}

BPopUpMenu* KelmFontField::BuildMenu()
{
	BPopUpMenu* menu = new BPopUpMenu("", true, true, B_ITEMS_IN_COLUMN);
	int32 count = count_font_families();
	for (int32 i = 0; i < count; i++) {
		font_family family;
		if (get_font_family(i, &family) != B_OK)
			continue;
		menu->AddItem(new BMenuItem(family, new BMessage(FIELD_FONT_OR_FIND_CHANGED)));
	}
	return menu;
}

void KelmFontField::SetFontFamily(const char* family)
{
	if (BMenuItem* marked = fPopUp->FindMarked())
		marked->SetMarked(false);
	BMenuItem* match = NULL;
	for (int32 i = 0; family != NULL && i < fPopUp->CountItems(); i++) {
		BMenuItem* item = fPopUp->ItemAt(i);
		if (strcmp(item->Label(), family) == 0) {
			match = item;
			break;
		}
	}
	if (match != NULL)
		match->SetMarked(true);
	// Marking shows the item; with none marked the field shows nothing.
	MenuItem()->SetLabel(match != NULL ? match->Label() : "");
}

void KelmFontField::GetFontFamily(font_family* family)
{
	const char* shown = MenuItem() != NULL ? MenuItem()->Label() : "";
	// A longer label is cut to the buffer's size rather than overrunning it.
	strncpy(*family, shown != NULL ? shown : "", sizeof(font_family) - 1);
	(*family)[sizeof(font_family) - 1] = '\0';
}
