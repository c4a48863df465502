// Helpers for print tests: a private folder, poppler's tools on the PDFs we make, a view that
// draws numbered lines and shapes, and driving the print dialogs from the test thread.
#ifndef TESTS_PRINT_TEST_H
#define TESTS_PRINT_TEST_H

#include "platform/interface/HeadlessWindow.h"

#include <Message.h>
#include <PrintJob.h>
#include <View.h>

#include "print/PrintDialog.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A folder of its own for each test, removed afterwards.
class PrintFolder
{
public:
	PrintFolder();
	~PrintFolder();
	const std::string& Path() const { return fPath; }
	std::string File(const char* name) const { return fPath + "/" + name; }
	// The names in the folder.
	std::vector<std::string> List() const;

private:
	std::string fPath;
};

// Runs a program with a time limit; its exit status (-1 when it did not run) and output.
int run_tool(const std::vector<std::string>& argv, std::string* output, int seconds = 20);
bool have_tool(const char* name);

struct PdfInfo
{
	int pages = 0;
	double width = 0, height = 0; // of the first page, points
	std::string title;
};
// pdfinfo's view of a file; false when it is not a readable PDF.
bool read_pdf_info(const std::string& path, PdfInfo* info);
// pdftotext of one page (1-based), or of all pages with page 0.
std::string pdf_text(const std::string& path, int page = 0);

// Lines "Line 1", "Line 2", ... lineHeight apart, a frame and a disc beside each tenth.
class LinesView : public BView
{
public:
	LinesView(BRect frame, int32 lines, float lineHeight = 15);
	void Draw(BRect updateRect) override;
	std::atomic<int32> draws{0};

private:
	int32 fLines;
	float fLineHeight;
};

// A settings message as the job keeps it, with the given paper and orientation.
BMessage* make_settings(const char* paper, float width, float height, int32 orientation,
                        float margin = 36, float scale = 100);

// Runs `call` (ConfigPage or ConfigJob of `job`) on a thread of its own and waits for its
// dialog to be on screen.
class DialogRun
{
public:
	DialogRun(BPrintJob* job, bool page);
	~DialogRun();
	BPrivate::PrintDialog* Dialog() const { return fDialog; }
	// Waits for the call to return (half a minute at most); its status, or 1 if it did not.
	status_t Finish();

private:
	std::thread fThread;
	std::atomic<status_t> fResult{1};
	std::atomic<bool> fDone{false};
	BPrivate::PrintDialog* fDialog = NULL;
};

// Clicks the centre of a named view of the window.
void click_view(BWindow* window, const char* name);
// Replaces the text of a named text control, as typing would.
void set_field(BWindow* window, const char* name, const char* text);
// Marks an item of a named menu field's menu by its label and lets the window follow.
bool choose_item(BWindow* window, const char* field, const char* label);

#endif
