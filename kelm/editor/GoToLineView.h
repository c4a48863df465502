// The go-to-line window's only view: a grey background holding the line-number field.
#ifndef KELM_GO_TO_LINE_VIEW_H
#define KELM_GO_TO_LINE_VIEW_H

#include <View.h>

class GoToLineView : public BView
{
public:
	GoToLineView(BRect frame);
	virtual ~GoToLineView();

	virtual void AttachedToWindow();
};

#endif // KELM_GO_TO_LINE_VIEW_H
