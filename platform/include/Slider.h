// BSlider: a bar with a thumb the user drags (or moves with the arrow keys) over a range of
// whole values; hash marks and labels at the ends are optional.
#ifndef _SLIDER_H
#define _SLIDER_H

#include <Control.h>

enum hash_mark_location {
	B_HASH_MARKS_NONE = 0,
	B_HASH_MARKS_TOP = 1,
	B_HASH_MARKS_LEFT = 1,
	B_HASH_MARKS_BOTTOM = 2,
	B_HASH_MARKS_RIGHT = 2,
	B_HASH_MARKS_BOTH = 3
};

enum thumb_style {
	B_BLOCK_THUMB,
	B_TRIANGLE_THUMB
};

class BSlider : public BControl {
public:
	BSlider(BRect frame, const char* name, const char* label, BMessage* message,
		int32 minValue, int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
	virtual ~BSlider();
	// Archives add the limits, labels, hash marks, colours, style and modification message.
	BSlider(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void SetValue(int32 value);

	// Sent (with "be:value") each time the value changes while the user drags; the model
	// message goes when the user lets go, and for each key press.
	virtual void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;
	virtual void SetSnoozeAmount(int32 microseconds);
	int32 SnoozeAmount() const;

	virtual void SetKeyIncrementValue(int32 value);
	int32 KeyIncrementValue() const;
	virtual void SetHashMarkCount(int32 count);
	int32 HashMarkCount() const;
	virtual void SetHashMarks(hash_mark_location where);
	hash_mark_location HashMarks() const;
	virtual void SetLimitLabels(const char* minLabel, const char* maxLabel);
	const char* MinLimitLabel() const;
	const char* MaxLimitLabel() const;
	void GetLimits(int32* minimum, int32* maximum) const;
	virtual void SetLimits(int32 minimum, int32 maximum);
	// Text shown at the right above the bar; NULL (none) unless a subclass says.
	virtual const char* UpdateText() const;

	// The value as a fraction of the range, 0 to 1.
	float Position() const;
	virtual void SetPosition(float position);
	virtual void SetStyle(thumb_style style);
	thumb_style Style() const;
	virtual void SetBarColor(rgb_color color);
	rgb_color BarColor() const;
	virtual void UseFillColor(bool useFill, const rgb_color* color = NULL);
	bool FillColor(rgb_color* color) const;
	virtual void SetOrientation(orientation posture);
	orientation Orientation() const;
	virtual void SetBarThickness(float thickness);
	float BarThickness() const;

	BRect BarFrame() const;
	BRect HashMarksFrame() const;
	BRect ThumbFrame() const;

	virtual void DrawBar();
	virtual void DrawHashMarks();
	virtual void DrawThumb();
	virtual void DrawFocusMark();
	virtual void DrawText();

private:
	int32 _ValueAt(BPoint where) const;
	void _ChangeTo(int32 value);
	float _LabelHeight() const;

	BMessage* fModificationMessage;
	int32 fSnooze;
	int32 fMin, fMax;
	int32 fKeyIncrement;
	int32 fHashCount;
	hash_mark_location fHashMarks;
	thumb_style fStyle;
	char* fMinLabel;
	char* fMaxLabel;
	rgb_color fBarColor;
	rgb_color fFillColor;
	bool fUseFill;
	orientation fOrientation;
	float fThickness;
	float fGrab; // the pointer's distance from the thumb's centre while dragging
};

#endif // _SLIDER_H
