// BScrollView: a frame around a target view with scroll bars at its right and bottom.
#ifndef _SCROLL_VIEW_H
#define _SCROLL_VIEW_H

#include <ScrollBar.h>

class BScrollView : public BView {
public:
	// The scroll view's frame is the target's frame grown by the border and bars; the target
	// moves inside it.
	BScrollView(const char* name, BView* target, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = 0, bool horizontal = false, bool vertical = false,
		border_style border = B_FANCY_BORDER);
	virtual ~BScrollView();
	// The target comes back inside, with scroll bars made afresh.
	BScrollView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);
	virtual void MessageReceived(BMessage* message);
	virtual void MakeFocus(bool focus = true);
	virtual void GetPreferredSize(float* width, float* height);

	BScrollBar* ScrollBar(orientation direction) const;
	virtual void SetBorder(border_style border);
	border_style Border() const { return fBorder; }
	// A focused target gets a blue frame when highlighted.
	virtual status_t SetBorderHighlighted(bool state);
	bool IsBorderHighlighted() const { return fHighlighted; }
	void SetTarget(BView* target);
	BView* Target() const { return fTarget; }

private:
	static float _BorderSize(border_style border);
	static BRect _ComputeFrame(BView* target, bool horizontal, bool vertical, border_style border);
	void _Layout();

	BView* fTarget;
	BScrollBar* fHorizontal;
	BScrollBar* fVertical;
	border_style fBorder;
	bool fHighlighted;
};

#endif // _SCROLL_VIEW_H
