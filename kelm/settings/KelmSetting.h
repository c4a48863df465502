// The settings window: edits a copy of the settings record. Apply and Default hand a record to
// the application, which passes it on to every window; Revert and Cancel stay local.
#ifndef KELM_KELM_SETTING_H
#define KELM_KELM_SETTING_H

#include <Message.h>
#include <Window.h>

class BButton;
class BCheckBox;
class BTextControl;
class BView;
class KelmFontField;
class KelmFontSize;

class KelmSetting : public BWindow
{
public:
	// Places itself relative to `anchor`, copies both records and shows itself.
	KelmSetting(BRect anchor, BMessage* settings, BMessage* defaults);
	virtual ~KelmSetting();

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	// Loads the controls from a record; a missing field leaves its control as it was.
	bool InitByMsg(BMessage* settings);
	// Adds the controls' values to `settings`; false, adding nothing, when the line length
	// is no number.
	bool ExtractToMsg(BMessage* settings);

	// For tests and the window's own layout.
	const BMessage& Current() const { return fCurrent; }
	BTextControl* LineLengthControl() const { return fLineLength; }
	BButton* ApplyButton() const { return fApply; }
	BButton* RevertButton() const { return fRevert; }
	BButton* DefaultButtonOf() const { return fDefaultButton; }
	BButton* CancelButton() const { return fCancel; }
	KelmFontField* FontField() const { return fFontField; }
	KelmFontSize* SizeField() const { return fSizeField; }
	BCheckBox* HiddenToolbarBox() const { return fHiddenToolbar; }

private:
	void SetChanged(bool changed);

	BMessage fCurrent;
	BMessage fDefault;
	BTextControl* fLineLength;
	BButton* fApply;
	BButton* fRevert;
	BButton* fDefaultButton;
	BButton* fCancel;
	KelmFontField* fFontField;
	KelmFontSize* fSizeField;
	BCheckBox* fHiddenToolbar;
	BView* fBackground;
};

#endif // KELM_KELM_SETTING_H
