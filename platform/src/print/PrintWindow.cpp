#include "print/PrintWindow.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Entry.h>
#include <FilePanel.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <StringView.h>
#include <TextControl.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

static const char* kSaveAsPDF = "Save as PDF";
enum { kMsgBrowse = 'pwBR' };

std::string default_pdf_path(const char* jobName)
{
	const char* home = getenv("HOME");
	std::string folder = home && home[0] ? home : "/tmp";
	std::string name = jobName && jobName[0] ? jobName : "Untitled";
	for (char& c : name) {
		if (c == '/')
			c = '-';
	}
	if (name[0] == '.')
		name.insert(0, "_");
	return folder + "/" + name + ".pdf";
}

PrintWindow::PrintWindow(const char* jobName, const PrintSettings& settings,
                         const std::vector<PrintDestination>& destinations)
    : PrintDialog(BRect(0, 0, 439, 299), "Print", settings), fDestinations(destinations),
      fPanel(NULL)
{
	BView* background = BuildFrame("Print");
	const float left = 12, labelWidth = 70, right = Bounds().right - 12;
	float y = 14;

	BPopUpMenu* printers = new BPopUpMenu("printer");
	bool marked = false;
	for (size_t i = 0; i < fDestinations.size(); i++) {
		const PrintDestination& destination = fDestinations[i];
		std::string label = destination.name;
		if (destination.isDefault)
			label += " (default)";
		BMenuItem* item = new BMenuItem(label.c_str(), new BMessage(kMsgDialogChanged));
		printers->AddItem(item);
		if (!fSettings.saveAsPDF && !marked &&
		    (fSettings.destination.empty() ? destination.isDefault
		                                   : fSettings.destination == destination.name)) {
			item->SetMarked(true);
			marked = true;
		}
	}
	if (!fDestinations.empty())
		printers->AddSeparatorItem();
	BMenuItem* pdf = new BMenuItem(kSaveAsPDF, new BMessage(kMsgDialogChanged));
	printers->AddItem(pdf);
	if (!marked) {
		// The settings' printer is gone, or there is none: the first printer, else a file.
		if (!fSettings.saveAsPDF && !fDestinations.empty())
			printers->ItemAt(0)->SetMarked(true);
		else
			pdf->SetMarked(true);
	}
	fPrinter = new BMenuField(BRect(left, y, right, y + 22), "printer", "Printer:", printers);
	fPrinter->SetDivider(labelWidth);
	background->AddChild(fPrinter);
	y += 28;
	fPrinterInfo =
	    new BStringView(BRect(left + labelWidth + 4, y, right, y + 16), "printer_info", "");
	background->AddChild(fPrinterInfo);
	y += 26;

	std::string path = fSettings.pdfPath.empty() ? default_pdf_path(jobName) : fSettings.pdfPath;
	fBrowse =
	    new BButton(BRect(0, 0, 79, 24), "browse", "Choose\xE2\x80\xA6", new BMessage(kMsgBrowse));
	float width, height;
	fBrowse->GetPreferredSize(&width, &height);
	fBrowse->ResizeTo(width, height);
	fBrowse->MoveTo(right - width, y - 1);
	background->AddChild(fBrowse);
	fPath = new BTextControl(BRect(left, y, right - width - 8, y + 22), "path",
	                         "File:", path.c_str(), NULL);
	fPath->SetDivider(labelWidth);
	fPath->SetModificationMessage(new BMessage(kMsgDialogChanged));
	background->AddChild(fPath);
	y += 38;

	BBox* box = new BBox(BRect(left, y, right, y + 96), "pages_box");
	box->SetLabel("Copies and pages");
	background->AddChild(box);
	fCopies = AddNumberField(box, BRect(10, 22, 10 + labelWidth + 50, 44), "copies",
	                         "Copies:", (float)fSettings.copies, 0);
	fCopies->SetDivider(labelWidth - 10);
	bool all = fSettings.firstPage <= 1 && fSettings.lastPage == INT32_MAX;
	fAllPages = new BCheckBox(BRect(10, 56, 110, 76), "all_pages", "All pages",
	                          new BMessage(kMsgDialogChanged));
	fAllPages->SetValue(all ? B_CONTROL_ON : B_CONTROL_OFF);
	box->AddChild(fAllPages);
	fFirst = AddNumberField(box, BRect(120, 54, 220, 76), "first_page",
	                        "From:", (float)fSettings.firstPage, 0);
	fFirst->SetDivider(42);
	float last = fSettings.lastPage == INT32_MAX ? fSettings.firstPage : fSettings.lastPage;
	fLast = AddNumberField(box, BRect(232, 54, 322, 76), "last_page", "To:", last, 0);
	fLast->SetDivider(30);
	y += 106;

	fPageInfo = new BStringView(BRect(left, y, right, y + 16), "page_info", "");
	background->AddChild(fPageInfo);

	Changed();
}

PrintWindow::~PrintWindow()
{
	delete fPanel;
}

void PrintWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgBrowse:
			_Browse();
			return;
		case B_SAVE_REQUESTED: {
			entry_ref folder;
			const char* name = NULL;
			if (message->FindRef("directory", &folder) == B_OK &&
			    message->FindString("name", &name) == B_OK) {
				BPath path(&folder);
				if (path.InitCheck() == B_OK && path.Append(name) == B_OK) {
					fPath->SetText(path.Path());
					ShowProblem(NULL);
					Changed();
				}
			}
			return;
		}
		case B_CANCEL:
			return;
	}
	PrintDialog::MessageReceived(message);
}

void PrintWindow::_Browse()
{
	if (fPanel == NULL) {
		BMessenger messenger(this);
		// Modal too, so that it takes input over this modal window.
		fPanel = new BFilePanel(B_SAVE_PANEL, &messenger, NULL, 0, false, NULL, NULL, true);
	}
	std::string path = fPath->Text();
	size_t slash = path.rfind('/');
	if (slash != std::string::npos) {
		std::string folder = slash == 0 ? "/" : path.substr(0, slash);
		struct stat info;
		if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
			fPanel->SetPanelDirectory(folder.c_str());
		fPanel->SetSaveText(path.substr(slash + 1).c_str());
	} else if (!path.empty()) {
		fPanel->SetSaveText(path.c_str());
	}
	fPanel->Show();
}

bool PrintWindow::_SaveAsPDF()
{
	BMenuItem* item = fPrinter->Menu()->FindMarked();
	return item == NULL || strcmp(item->Label(), kSaveAsPDF) == 0;
}

static bool read_count(BTextControl* field, int32* value)
{
	char* end = NULL;
	const char* text = field->Text();
	long number = strtol(text, &end, 10);
	while (end && *end == ' ')
		end++;
	if (end == text || *end != 0 || number < 1 || number > INT32_MAX)
		return false;
	*value = (int32)number;
	return true;
}

const char* PrintWindow::Collect()
{
	fSettings.saveAsPDF = _SaveAsPDF();
	if (fSettings.saveAsPDF) {
		std::string path = fPath->Text();
		if (path.empty())
			return "Enter the name of the PDF file.";
		if (path[0] == '~') {
			const char* home = getenv("HOME");
			path = std::string(home ? home : "") + path.substr(1);
		}
		struct stat info;
		size_t slash = path.rfind('/');
		std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
		if (folder.empty())
			folder = "/";
		if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
			return "The PDF file's folder does not exist.";
		if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
			return "The PDF file's name is a folder.";
		fSettings.pdfPath = path;
	} else {
		int32 index = fPrinter->Menu()->FindMarkedIndex();
		if (index >= 0 && index < (int32)fDestinations.size())
			fSettings.destination = fDestinations[index].name;
	}
	if (!read_count(fCopies, &fSettings.copies))
		return "The number of copies must be a whole number from 1.";
	if (fAllPages->Value() == B_CONTROL_ON) {
		fSettings.firstPage = 1;
		fSettings.lastPage = INT32_MAX;
	} else {
		if (!read_count(fFirst, &fSettings.firstPage) || !read_count(fLast, &fSettings.lastPage))
			return "Pages are numbered from 1.";
		if (fSettings.lastPage < fSettings.firstPage)
			return "The last page comes before the first.";
	}
	return NULL;
}

void PrintWindow::Changed()
{
	bool pdf = _SaveAsPDF();
	fPath->SetEnabled(pdf);
	fBrowse->SetEnabled(pdf);
	bool all = fAllPages->Value() == B_CONTROL_ON;
	fFirst->SetEnabled(!all);
	fLast->SetEnabled(!all);

	std::string info;
	if (pdf) {
		info = fDestinations.empty() ? "No printers found; the pages go into a PDF file."
		                             : "The pages go into a PDF file.";
	} else {
		int32 index = fPrinter->Menu()->FindMarkedIndex();
		if (index >= 0 && index < (int32)fDestinations.size()) {
			const PrintDestination& destination = fDestinations[index];
			info = destination.info.empty() ? destination.name : destination.info;
			if (!destination.location.empty())
				info += ", " + destination.location;
			if (!destination.state.empty())
				info += " \xE2\x80\x94 " + destination.state;
		}
	}
	fPrinterInfo->SetText(info.c_str());

	char page[128];
	snprintf(page, sizeof(page), "Paper: %s, %s, %.0f%%", fSettings.paper.name.c_str(),
	         fSettings.orientation == kLandscape ? "landscape" : "portrait", fSettings.scale);
	fPageInfo->SetText(page);
}

} // namespace BPrivate
