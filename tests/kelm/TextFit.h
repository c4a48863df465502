// The texts of a window that their frames cut: labels, field texts, menu titles, string
// views and read-only texts, each measured in its own font against the room it is drawn in.
#ifndef TESTS_KELM_TEXT_FIT_H
#define TESTS_KELM_TEXT_FIT_H

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include "interface/ControlLook.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include <string>
#include <vector>

namespace text_fit {

inline void
check(std::vector<std::string>& cut, BView* view, const char* what, const char* text,
	float room)
{
	if (text == NULL || text[0] == 0)
		return;
	float width = view->StringWidth(text);
	if (width > room + 0.5f) {
		char line[512];
		snprintf(line, sizeof(line), "%s \"%s\" in \"%s\": \"%s\" is %.1f wide, room %.1f",
			what, view->Name() ? view->Name() : "", view->Window()->Title(), text, width, room);
		cut.push_back(line);
	}
}

inline void
walk(std::vector<std::string>& cut, BView* view)
{
	BRect bounds = view->Bounds();
	float width = bounds.Width() + 1; // pixels across
	if (BButton* button = dynamic_cast<BButton*>(view)) {
		// The face inside the default ring and the frame line.
		float inset = BPrivate::ControlLook::DefaultButtonInset() + 1;
		check(cut, view, "button", button->Label(), width - 2 * inset);
	} else if (BCheckBox* box = dynamic_cast<BCheckBox*>(view)) {
		check(cut, view, "check box", box->Label(), width - 19);
	} else if (BRadioButton* radio = dynamic_cast<BRadioButton*>(view)) {
		check(cut, view, "radio button", radio->Label(), width - 19);
	} else if (BTextControl* field = dynamic_cast<BTextControl*>(view)) {
		check(cut, view, "text field label", field->Label(), field->Divider() - 1);
		BTextView* text = field->TextView();
		check(cut, text, "text field text", text->Text(), text->Bounds().Width() + 1);
		return;
	} else if (BMenuField* menuField = dynamic_cast<BMenuField*>(view)) {
		check(cut, view, "menu field label", menuField->Label(),
			menuField->Label() && menuField->Label()[0] ? menuField->Divider() - 1 : width);
		BMenuBar* bar = menuField->MenuBar();
		if (bar != NULL && bar->ItemAt(0) != NULL) {
			// The box keeps 8 on the left and 16 on the right for its arrow.
			check(cut, bar, "menu field choice", bar->ItemAt(0)->Label(),
				bar->Bounds().Width() - 24);
		}
		return;
	} else if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view)) {
		for (int32 i = 0; i < bar->CountItems(); i++) {
			BMenuItem* item = bar->ItemAt(i);
			if (item->Frame().right > bounds.right)
				check(cut, bar, "menu title", item->Label(), 0);
		}
	} else if (BStringView* string = dynamic_cast<BStringView*>(view)) {
		check(cut, view, "string view", string->Text(), width);
	} else if (BBox* frame = dynamic_cast<BBox*>(view)) {
		check(cut, view, "box label", frame->Label(), width - 9 - 6);
	} else if (BTextView* text = dynamic_cast<BTextView*>(view)) {
		// A read-only text outside a scroll view must show whole: its lines inside the
		// view, none wider than the text rectangle.
		bool scrolls = dynamic_cast<BScrollView*>(view->Parent()) != NULL;
		if (!text->IsEditable() && !scrolls && text->TextLength() > 0) {
			int32 lines = text->CountLines();
			BRect rect = text->TextRect();
			float bottom = rect.top + text->TextHeight(0, lines - 1) - 1;
			float widest = 0;
			for (int32 i = 0; i < lines; i++)
				widest = std::max(widest, text->LineWidth(i));
			float room = std::min(rect.right, bounds.right) - rect.left + 1;
			if (bottom > bounds.bottom || widest > room) {
				char line[512];
				snprintf(line, sizeof(line),
					"text view \"%s\" in \"%s\": lines to %.0f below %.0f, or %.0f wide",
					view->Name(), view->Window()->Title(), bottom, bounds.bottom, widest);
				cut.push_back(line);
			}
		}
		return;
	}
	for (int32 i = 0; i < view->CountChildren(); i++)
		walk(cut, view->ChildAt(i));
}

} // namespace text_fit

// The window must be locked.
inline std::vector<std::string>
cut_texts(BWindow* window)
{
	std::vector<std::string> cut;
	for (int32 i = 0; i < window->CountChildren(); i++)
		text_fit::walk(cut, window->ChildAt(i));
	return cut;
}

#endif
