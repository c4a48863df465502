#include "settings/KelmSetting.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Messenger.h>
#include <TextControl.h>
#include <View.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmWindow.h"
#include "settings/KelmFontField.h"
#include "settings/KelmFontSize.h"

namespace {

const float kLeft = 10;
const float kRight = 160;
const float kDivider = 60;
const float kMargin = 10;
const float kButtonGap = 5;

// The Line-Length text is read through a buffer of this size; longer texts are cut.
const size_t kLineLengthBuffer = 32;

// Gives `view` its natural height, keeping its left, top and right edges.
void KeepNaturalHeight(BView* view)
{
	float width, height;
	view->GetPreferredSize(&width, &height);
	view->ResizeTo(kRight - kLeft, height);
}

} // namespace

KelmSetting::KelmSetting(BRect anchor, BMessage* settings, BMessage* defaults)
    : BWindow(BRect(anchor.left + 16, anchor.top + 40, anchor.left + 365, anchor.top + 159),
              "Kelm Settings", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE),
      fCurrent(*settings), fDefault(*defaults), fLineLength(NULL), fApply(NULL), fRevert(NULL),
      fDefaultButton(NULL), fCancel(NULL), fFontField(NULL), fSizeField(NULL), fHiddenToolbar(NULL),
      fBackground(NULL)
{
	Log("KelmSetting constructor");
	fCurrent.PrintToStream();
	fDefault.PrintToStream();

	fBackground = new BView(Bounds(), "", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fBackground->SetViewColor(216, 216, 216);
	AddChild(fBackground);

	fLineLength = new BTextControl(BRect(kLeft, 10, kRight, 30), "", "Line-Length:", "", NULL);
	fLineLength->SetModificationMessage(new BMessage(SETTINGS_LINE_LENGTH_CHANGED));
	fLineLength->SetDivider(kDivider);
	fBackground->AddChild(fLineLength);
	KeepNaturalHeight(fLineLength);

	fFontField = new KelmFontField(BRect(kLeft, 35, kRight, 55));
	fFontField->SetDivider(kDivider);
	fBackground->AddChild(fFontField);
	KeepNaturalHeight(fFontField);

	fSizeField = new KelmFontSize(BRect(kLeft, 60, kRight, 80), 6, 24);
	fSizeField->SetDivider(kDivider);
	fBackground->AddChild(fSizeField);
	KeepNaturalHeight(fSizeField);

	// Drawn and clickable, but left out of keyboard navigation.
	fHiddenToolbar = new BCheckBox(BRect(kLeft, 85, kRight, 105), "radio", "Hidden Toolbar",
	                               new BMessage(SETTINGS_HIDDEN_TOOLBAR_CHANGED),
	                               B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fHiddenToolbar->SetEnabled(true);
	fBackground->AddChild(fHiddenToolbar);
	KeepNaturalHeight(fHiddenToolbar);

	fApply = new BButton(BRect(0, 0, 10, 10), "", "Apply", new BMessage(SETTINGS_APPLY));
	fRevert =
	    new BButton(BRect(0, 0, 10, 10), "", "Revert", new BMessage(DIALOG_REVERT_OR_REPLACE));
	fDefaultButton =
	    new BButton(BRect(0, 0, 10, 10), "", "Default", new BMessage(SETTINGS_DEFAULT));
	fCancel = new BButton(BRect(0, 0, 10, 10), "", "Cancel", new BMessage(DIALOG_CANCEL));

	BButton* buttons[] = {fApply, fRevert, fDefaultButton, fCancel};
	float width = 0, height = 0;
	for (BButton* button : buttons) {
		fBackground->AddChild(button);
		float w, h;
		button->GetPreferredSize(&w, &h);
		if (w > width)
			width = w;
		height = h;
	}
	float x = Bounds().right - width - kMargin;
	float top = kMargin;
	for (BButton* button : buttons) {
		button->ResizeTo(width, height);
		button->MoveTo(x, top);
		top += height + kButtonGap;
	}
	fApply->MakeDefault(true);

	BRect cancel = fCancel->Frame();
	cancel.PrintToStream();
	printf("W=%.2f H=%.2f\n", cancel.Width(), cancel.Height());
	ResizeTo(cancel.right + kMargin, cancel.bottom + kMargin);

	fLineLength->MakeFocus(true);

	InitByMsg(&fCurrent);
	PostMessage(SETTINGS_UNCHANGED);
	Show();
}

KelmSetting::~KelmSetting() {}

bool KelmSetting::InitByMsg(BMessage* settings)
{
	Log("KelmSetting InitByMsg");
	printf("KelmSetting InitByMsg\n");
	settings->PrintToStream();

	int32 lineLength;
	if (settings->FindInt32(LineLength, &lineLength) == B_OK) {
		char text[16];
		snprintf(text, sizeof(text), "%li", (long)lineLength);
		fLineLength->SetText(text);
	} else {
		Log("no LineLength");
	}

	const char* family;
	if (settings->FindString(FontFamily, &family) == B_OK)
		fFontField->SetFontFamily(family);
	else
		Log("no FontFamily");

	int32 size;
	if (settings->FindInt32(FontSize, &size) == B_OK)
		fSizeField->SetFontSize(size);
	else
		Log("no FontSize");

	bool hidden;
	if (settings->FindBool("HiddenToolbar", &hidden) == B_OK) {
		fHiddenToolbar->SetValue(hidden ? B_CONTROL_ON : B_CONTROL_OFF);
		if (hidden && MainWindow != NULL) {
			// MainWindow is never cleared: the registry, not the pointer, says whether the
			// window still runs, and nothing is read from a closed one.
			BMessenger latest(NULL, static_cast<BLooper*>(MainWindow));
			if (latest.IsValid())
				latest.SendMessage(TOOLBAR_HIDE);
		}
	} else {
		Log("no value for hiding toolbar found");
	}
	return true;
}

bool KelmSetting::ExtractToMsg(BMessage* settings)
{
	Log("KelmSetting ExtractToMsg");

	char text[kLineLengthBuffer];
	strncpy(text, fLineLength->Text(), sizeof(text) - 1);
	text[sizeof(text) - 1] = '\0';

	// Decimal, leading blanks and a sign allowed, anything after the number ignored. A
	// number too large for the record is refused like one that is not there.
	char* end = NULL;
	errno = 0;
	long long value = strtoll(text, &end, 10);
	if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
		printf("unable to convert linelength-str=%s\n", text);
		fLineLength->MakeFocus(true);
		return false;
	}

	settings->AddInt32(LineLength, (int32)value);

	font_family family;
	fFontField->GetFontFamily(&family);
	settings->AddString(FontFamily, family);

	int32 size;
	fSizeField->GetFontSize(&size);
	printf("FontSize=%li\n", (long)size);
	settings->AddInt32(FontSize, size);

	settings->AddBool("HiddenToolbar", fHiddenToolbar->Value() == B_CONTROL_ON);
	return true;
}

void KelmSetting::SetChanged(bool changed)
{
	fApply->SetEnabled(changed);
	fRevert->SetEnabled(changed);
	if (changed)
		fApply->MakeDefault(true);
	else
		fCancel->MakeDefault(true);
}

void KelmSetting::MessageReceived(BMessage* message)
{
	Log("KelmSetting MessageReceived");
	message->PrintToStream();

	switch (message->what) {
		case SETTINGS_LINE_LENGTH_CHANGED:
		case FIELD_FONT_OR_FIND_CHANGED:
		case SETTINGS_FONT_SIZE_CHANGED:
		case SETTINGS_HIDDEN_TOOLBAR_CHANGED:
			SetChanged(true);
			break;

		case SETTINGS_APPLY: {
			Log("Apply");
			BMessage record(fDefault.what);
			if (!ExtractToMsg(&record))
				break;
			fCurrent = record;
			be_app->PostMessage(&record);
			PostMessage(SETTINGS_UNCHANGED);
			break;
		}

		case DIALOG_REVERT_OR_REPLACE:
			Log("Revert");
			InitByMsg(&fCurrent);
			PostMessage(SETTINGS_UNCHANGED);
			break;

		case SETTINGS_DEFAULT:
			Log("Default");
			InitByMsg(&fDefault);
			be_app->PostMessage(&fDefault);
			PostMessage(SETTINGS_UNCHANGED);
			break;

		case DIALOG_CANCEL:
			Log("Cancel");
			Quit();
			break;

		case SETTINGS_UNCHANGED:
			SetChanged(false);
			break;

		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void KelmSetting::DispatchMessage(BMessage* message, BHandler* handler)
{
	int8 byte;
	if (message->what == B_KEY_DOWN && message->FindInt8("byte", 0, &byte) == B_OK &&
	    byte == 0x1b) {
		message->MakeEmpty();
		message->what = DIALOG_CANCEL;
	}
	BWindow::DispatchMessage(message, handler);
}
