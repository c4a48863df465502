// BTextControl: a label and a one-line editable text field. It sends its modification
// message after every edit and its message (with "source") when the user presses Enter.
#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class BTextView;

namespace BPrivate {
class TextInput;
}

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* initialText,
		BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();
	BTextControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void FrameResized(float width, float height);
	virtual void MakeFocus(bool focus = true);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void SetEnabled(bool enabled);
	virtual void SetLabel(const char* label);
	virtual void MessageReceived(BMessage* message);

	virtual void SetText(const char* text);
	const char* Text() const;
	int32 TextLength() const;
	virtual void SetDivider(float xCoordinate);
	float Divider() const { return fDivider; }
	virtual void SetAlignment(alignment label, alignment text);
	void GetAlignment(alignment* label, alignment* text) const;

	// Taken over; sent (B_CONTROL_MODIFIED) after every edit.
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const { return fModificationMessage; }

	// The one-line text view that edits the text (focus, caret, selection, undo).
	BTextView* TextView() const;

	// Selection in bytes of Text(); for callers that place the caret.
	void Select(int32 start, int32 end);
	void GetSelection(int32* start, int32* end) const;

private:
	friend class BPrivate::TextInput;
	void _Layout();
	void _Modified();
	void _Entered();

	BPrivate::TextInput* fEditor;
	BMessage* fModificationMessage;
	float fDivider;
	alignment fLabelAlign;
};

#endif // _TEXT_CONTROL_H
