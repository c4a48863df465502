// BColorControl: picks a colour from ramps of grey, red, green and blue, or from typed red,
// green and blue values. Its value is the colour as an int32: red in the highest byte, then
// green, blue and alpha.
#ifndef _COLOR_CONTROL_H
#define _COLOR_CONTROL_H

#include <Control.h>

class BTextControl;

enum color_control_layout {
	B_CELLS_4x64 = 4,
	B_CELLS_8x32 = 8,
	B_CELLS_16x16 = 16,
	B_CELLS_32x8 = 32,
	B_CELLS_64x4 = 64
};

class BColorControl : public BControl {
public:
	BColorControl(BPoint leftTop, color_control_layout layout, float cellSize,
		const char* name, BMessage* message = NULL, bool useOffscreen = false);
	virtual ~BColorControl();
	// Archives add "_layout" and "_csize"; the colour is the control's value.
	BColorControl(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void SetValue(int32 value);
	void SetValue(rgb_color color);
	rgb_color ValueAsColor();
	virtual void SetEnabled(bool enabled);

	virtual void AttachedToWindow();
	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void MouseUp(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetCellSize(float size);
	float CellSize() const;
	virtual void SetLayout(color_control_layout layout);
	color_control_layout Layout() const;
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();

private:
	BRect _RampFrame() const;
	BRect _BandFrame(int32 band) const;
	void _Layout();
	bool _PickAt(BPoint where);
	void _UpdateFields();

	color_control_layout fLayout;
	float fCellSize;
	int32 fBand; // the ramp being dragged in, or -1
	BTextControl* fFields[3];
};

#endif // _COLOR_CONTROL_H
