// The one-line text field inside BTextControl: caret, selection, clipboard, undo.
#ifndef _BPRIVATE_LINE_EDITOR_H
#define _BPRIVATE_LINE_EDITOR_H

#include <View.h>

#include <string>
#include <vector>

class BTextControl;

namespace BPrivate {

class LineEditor : public BView {
public:
	LineEditor(BRect frame, BTextControl* owner);

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override;
	void MouseUp(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void MessageReceived(BMessage* message) override;
	void WindowActivated(bool active) override;
	void FrameResized(float width, float height) override;

	const std::string& Text() const { return fText; }
	// Replaces everything without a modification notice (SetText from code).
	void SetText(const char* text);
	void Select(int32 start, int32 end);
	void GetSelection(int32* start, int32* end) const;
	void SetAlignment(alignment align);
	alignment Alignment() const { return fAlign; }
	void SetEditable(bool editable);

	// Editing as the keys do it; each is one undoable edit with one notice.
	void Insert(const std::string& text);
	void DeleteSelection();
	void Undo();
	void Redo();
	void Cut();
	void Copy();
	void Paste();

private:
	struct Snapshot {
		std::string text;
		int32 caret;
		int32 anchor;
	};
	void _PushUndo();
	void _Changed();
	int32 _OffsetAt(float x) const;
	float _XOf(int32 offset) const;
	float _TextLeft() const;
	int32 _Prev(int32 offset) const;
	int32 _Next(int32 offset) const;
	int32 _WordStart(int32 offset) const;
	int32 _WordEnd(int32 offset) const;
	void _MoveCaret(int32 offset, bool extend);
	void _ScrollToCaret();

	BTextControl* fOwner;
	std::string fText;
	int32 fCaret;
	int32 fAnchor;
	float fScrollX;
	alignment fAlign;
	bool fEditable;
	bool fSelecting;
	std::vector<Snapshot> fUndo;
	std::vector<Snapshot> fRedo;
};

} // namespace BPrivate

#endif // _BPRIVATE_LINE_EDITOR_H
