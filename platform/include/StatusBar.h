// BStatusBar: a progress bar with a label and a trailing label above it, each followed by a
// text that Update() and SetText() change.
#ifndef _STATUS_BAR_H
#define _STATUS_BAR_H

#include <String.h>
#include <View.h>

class BStatusBar : public BView {
public:
	BStatusBar(BRect frame, const char* name, const char* label = NULL,
		const char* trailingLabel = NULL);
	virtual ~BStatusBar();
	BStatusBar(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MessageReceived(BMessage* message);
	virtual void GetPreferredSize(float* width, float* height);
	virtual void FrameResized(float width, float height);

	virtual void SetBarColor(rgb_color color);
	rgb_color BarColor() const { return fBarColor; }
	virtual void SetBarHeight(float height);
	float BarHeight() const { return fBarHeight; }
	virtual void SetText(const char* text);
	virtual void SetTrailingText(const char* text);
	virtual void SetMaxValue(float max);
	virtual void Update(float delta, const char* text = NULL, const char* trailingText = NULL);
	virtual void Reset(const char* label = NULL, const char* trailingLabel = NULL);
	virtual void SetTo(float value, const char* text = NULL, const char* trailingText = NULL);

	float CurrentValue() const { return fCurrent; }
	float MaxValue() const { return fMax; }
	const char* Text() const { return fText.String(); }
	const char* TrailingText() const { return fTrailingText.String(); }
	const char* Label() const { return fLabel.String(); }
	const char* TrailingLabel() const { return fTrailingLabel.String(); }

private:
	float _TextHeight() const;
	BRect _BarFrame() const;

	BString fLabel;
	BString fTrailingLabel;
	BString fText;
	BString fTrailingText;
	float fMax;
	float fCurrent;
	float fBarHeight;
	rgb_color fBarColor;
};

#endif // _STATUS_BAR_H
