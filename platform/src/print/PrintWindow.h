// The print dialog: where the job goes (a CUPS destination, or a PDF file), how many copies
// and which pages.
#ifndef _PRINT_WINDOW_H
#define _PRINT_WINDOW_H

#include "print/CupsDestinations.h"
#include "print/PrintDialog.h"

#include <string>
#include <vector>

class BButton;
class BCheckBox;
class BFilePanel;
class BMenuField;
class BStringView;
class BTextControl;

namespace BPrivate {

class PrintWindow : public PrintDialog
{
public:
	PrintWindow(const char* jobName, const PrintSettings& settings,
	            const std::vector<PrintDestination>& destinations);
	~PrintWindow() override;

	void MessageReceived(BMessage* message) override;

protected:
	const char* Collect() override;
	void Changed() override;

private:
	bool _SaveAsPDF();
	void _Browse();

	std::vector<PrintDestination> fDestinations;
	BMenuField* fPrinter;
	BStringView* fPrinterInfo;
	BTextControl* fPath;
	BButton* fBrowse;
	BFilePanel* fPanel;
	BTextControl* fCopies;
	BCheckBox* fAllPages;
	BTextControl* fFirst;
	BTextControl* fLast;
	BStringView* fPageInfo;
};

// Where "Save as PDF" writes when the settings name no file: the home folder, after the job.
std::string default_pdf_path(const char* jobName);

} // namespace BPrivate

#endif // _PRINT_WINDOW_H
