// The one-line text view inside BTextControl: Enter invokes the control, and so does the focus
// leaving after an edit; Tab moves on, line breaks become spaces, and each edit is reported to
// the control once.
#ifndef _BPRIVATE_TEXT_INPUT_H
#define _BPRIVATE_TEXT_INPUT_H

#include <TextView.h>

class BTextControl;

namespace BPrivate {

class TextInput : public BTextView {
public:
	TextInput(BRect frame, BTextControl* owner);

	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void MessageReceived(BMessage* message) override;
	void MouseUp(BPoint where) override;
	void FrameResized(float width, float height) override;
	void WindowActivated(bool active) override;
	void AttachedToWindow() override;

	// Replaces the text without reporting an edit.
	void SetTextQuietly(const char* text);
	// Enter: the control is invoked and the whole text selected.
	void Enter();
	void UpdateTextRect();

protected:
	void InsertText(const char* text, int32 length, int32 offset,
		const text_run_array* runs) override;
	void DeleteText(int32 fromOffset, int32 toOffset) override;

private:
	void _ReportEdit();

	BTextControl* fOwner;
	bool fChanged;
	bool fEdited; // changed since it took the focus or since Enter
	bool fLosingFocus;
	bool fQuiet;
};

} // namespace BPrivate

#endif // _BPRIVATE_TEXT_INPUT_H
