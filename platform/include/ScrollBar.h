// BScrollBar: scrolls a target view: arrows, a thumb sized by the visible proportion, paging
// by a click beside the thumb, and the mouse wheel.
#ifndef _SCROLL_BAR_H
#define _SCROLL_BAR_H

#include <View.h>

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
		orientation direction);
	virtual ~BScrollBar();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);
	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	// Scrolls the target to the new value; subclasses may do more.
	virtual void ValueChanged(float newValue);

	void SetValue(float value);
	float Value() const { return fValue; }
	// The visible part of the whole, 0..1: the thumb's share of the trough.
	void SetProportion(float proportion);
	float Proportion() const { return fProportion; }
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	void SetTarget(const char* targetName);
	BView* Target() const { return fTarget; }
	void SetOrientation(orientation direction);
	orientation Orientation() const { return fOrientation; }

private:
	friend struct ScrollBarAccess;
	enum part { kNone, kArrowDecrement, kArrowIncrement, kPageDecrement, kPageIncrement, kThumb };

	BRect _ThumbFrame() const;
	BRect _TroughFrame() const;
	part _PartAt(BPoint where) const;
	void _Step(part which);
	void _StartRepeat();
	void _StopRepeat();
	void _TargetScrolled(BPoint origin);

	BView* fTarget;
	char* fTargetName;
	float fMin;
	float fMax;
	float fValue;
	float fProportion;
	float fSmallStep;
	float fLargeStep;
	orientation fOrientation;
	part fPressed;
	float fDragOffset;
	BPoint fMouse;
	int32 fRepeatGeneration;
	bool fInValueChanged;
};

#endif // _SCROLL_BAR_H
