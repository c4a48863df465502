// The page-setup dialog: paper size, orientation, scale and margins, with a picture of the
// page they make.
#ifndef _PAGE_SETUP_WINDOW_H
#define _PAGE_SETUP_WINDOW_H

#include "print/PrintDialog.h"

#include <vector>

class BMenuField;
class BStringView;
class BTextControl;

namespace BPrivate {

class PagePreview;

class PageSetupWindow : public PrintDialog
{
public:
	// `papers` are the sizes to offer (the printer's, else the standard ones).
	PageSetupWindow(const char* jobName, const PrintSettings& settings,
	                const std::vector<PaperSize>& papers);

protected:
	const char* Collect() override;
	void Changed() override;

private:
	std::vector<PaperSize> fPapers;
	BMenuField* fPaper;
	BMenuField* fOrientation;
	BTextControl* fScale;
	BTextControl* fMargins[4]; // top, bottom, left, right
	PagePreview* fPreview;
	BStringView* fPaperInfo;
};

} // namespace BPrivate

#endif // _PAGE_SETUP_WINDOW_H
