#include "settings/KelmFontSize.h"

#include <stdio.h>
#include <string.h>

#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>

#include "app/Commands.h"

KelmFontSize::KelmFontSize(BRect frame, int16 from, int16 to)
    : BMenuField(frame, "KelmFontSize", "Size", BuildMenu(from, to)), fPopUp(NULL)
{
	fPopUp = static_cast<BPopUpMenu*>(Menu());
}

BPopUpMenu* KelmFontSize::BuildMenu(int16 from, int16 to)
{
	if (from > to) {
		int16 swap = from;
		from = to;
		to = swap;
	}
	BPopUpMenu* menu = new BPopUpMenu("", true, true, B_ITEMS_IN_COLUMN);
	// Counted in int32 so that a bound of 32767 ends the loop.
	for (int32 size = from; size <= to; size++) {
		char label[16];
		snprintf(label, sizeof(label), "%i", (int)size);
		menu->AddItem(new BMenuItem(label, new BMessage(SETTINGS_FONT_SIZE_CHANGED)));
	}
	return menu;
}

void KelmFontSize::SetFontSize(int32 size)
{
	if (BMenuItem* marked = fPopUp->FindMarked())
		marked->SetMarked(false);
	char label[16];
	snprintf(label, sizeof(label), "%li", (long)size);
	BMenuItem* match = NULL;
	for (int32 i = 0; i < fPopUp->CountItems(); i++) {
		BMenuItem* item = fPopUp->ItemAt(i);
		if (strcmp(item->Label(), label) == 0) {
			match = item;
			break;
		}
	}
	if (match != NULL)
		match->SetMarked(true);
	MenuItem()->SetLabel(match != NULL ? match->Label() : "");
}

void KelmFontSize::GetFontSize(int32* size)
{
	const char* shown = MenuItem() != NULL ? MenuItem()->Label() : "";
	long value = 0;
	if (shown == NULL || sscanf(shown, "%ld", &value) != 1) {
		value = 0;
		// An empty field is no size at all; any other text is a fault worth a line.
		if (shown != NULL && shown[0] != '\0')
			printf("KelmFontSIze GetFontSize not OK\n");
	}
	*size = (int32)value;
}
