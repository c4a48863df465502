// The real print path: a CUPS server of the test's own with a cups-pdf queue; a job printed
// there comes out as a PDF file with the job's pages.
#include "PrintTest.h"
#include "support/LocalCups.h"

#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CupsPrintTest : public HeadlessWindowTest
{
protected:
	void SetUp() override
	{
		std::string missing = LocalCups::Missing();
		if (!missing.empty())
			GTEST_SKIP() << "needs " << missing;
		std::string error;
		ASSERT_TRUE(fCups.Start(&error)) << error;
		fQueue = fCups.Queue();
		fRoot = fCups.Folder();
	}

	void TearDown() override
	{
		HeadlessWindowTest::TearDown();
		fCups.Stop();
	}

	// The PDF cups-pdf wrote, once it is complete; empty after the time limit.
	std::string WaitForOutput(int seconds) { return fCups.WaitForPdf(1, seconds); }

	LocalCups fCups;
	std::string fRoot;
	std::string fQueue;
};

} // namespace

TEST_F(CupsPrintTest, AJobSentToACupsPdfQueueComesOutWithItsPages)
{
	// The print dialog lists the queue as the default printer, with its description.
	BPrintJob job("Kelm print test");
	job.SetSettings(make_settings("A4", 595.28f, 841.89f, 0));
	{
		DialogRun run(&job, false);
		BPrivate::PrintDialog* dialog = run.Dialog();
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(dialog->Lock());
		BMenuField* printers = dynamic_cast<BMenuField*>(dialog->FindView("printer"));
		ASSERT_NE(printers, nullptr);
		BMenuItem* marked = printers->Menu()->FindMarked();
		std::string label = marked ? marked->Label() : "";
		dialog->Unlock();
		EXPECT_EQ(label, fQueue + " (default)");
		std::string picture = std::string(KELM_BUILD_DIR) + "/print-dialog-cups.png";
		EXPECT_EQ(BPrivate::save_window_png(dialog, picture.c_str()), B_OK);
		click_view(dialog, "ok");
		ASSERT_EQ(run.Finish(), B_OK);
	}
	BMessage* settings = job.Settings();
	const char* destination = NULL;
	settings->FindString("destination", &destination);
	EXPECT_EQ(std::string(destination ? destination : ""), fQueue);
	delete settings;

	BWindow* window = NewWindow(400, 300);
	LinesView* view = new LinesView(BRect(0, 0, 399, 2000), 120, 15);
	window->AddChild(view);
	window->Show();
	Idle(window);
	BRect printable = job.PrintableRect();
	float slice = floorf((printable.bottom - printable.top) / 15) * 15;
	printable.bottom = printable.top + slice;
	ASSERT_EQ(job.BeginJob(), B_OK);
	for (int32 page = 1; page <= 3; page++) {
		BRect rect = printable;
		rect.OffsetTo(0, slice * (page - 1));
		window->Lock();
		job.DrawView(view, rect, BPoint(0, 0));
		window->Unlock();
		job.SpoolPage();
	}
	ASSERT_EQ(job.CommitJob(), B_OK);

	std::string pdf = WaitForOutput(90);
	ASSERT_FALSE(pdf.empty()) << "no PDF from cups-pdf; see " << fRoot << "/log/error_log";
	PdfInfo info;
	std::string pdfinfo;
	run_tool({"pdfinfo", pdf}, &pdfinfo);
	ASSERT_TRUE(read_pdf_info(pdf, &info)) << pdf << ": " << pdfinfo;
	EXPECT_EQ(info.pages, 3);
	EXPECT_NEAR(info.width, 595.28, 1.5);
	EXPECT_NEAR(info.height, 841.89, 1.5);
	// cups-pdf rebuilds the file through PostScript, which keeps the pages but not always
	// text that can be read back; the job's name is in the file's name.
	EXPECT_NE(pdf.find("Kelm_print_test"), std::string::npos) << pdf;
}

TEST_F(CupsPrintTest, PageSetupOffersThePrintersPaperSizes)
{
	BPrintJob job("Paper");
	DialogRun run(&job, true);
	BPrivate::PrintDialog* dialog = run.Dialog();
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(dialog->Lock());
	BMenuField* paper = dynamic_cast<BMenuField*>(dialog->FindView("paper"));
	std::vector<std::string> names;
	for (int32 i = 0; paper && i < paper->Menu()->CountItems(); i++)
		names.push_back(paper->Menu()->ItemAt(i)->Label());
	dialog->Unlock();
	// The queue's driver lists far more than the four sizes offered without a printer.
	EXPECT_GT(names.size(), 4u);
	bool letter = false;
	std::string all;
	for (const std::string& name : names) {
		letter = letter || name.find("Letter") != std::string::npos;
		all += name + "; ";
	}
	EXPECT_TRUE(letter) << all;
	click_view(dialog, "cancel");
	EXPECT_EQ(run.Finish(), B_CANCELED);
}

TEST_F(CupsPrintTest, AQueueThatIsGoneOrRefusesJobsStopsTheJobAtItsBeginning)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> command; // the queue's name is appended
	};
	const Case cases[] = {
	    {"removed", {"lpadmin", "-x"}},
	    {"not accepting jobs", {"cupsreject"}},
	};
	BWindow* window = NewWindow(200, 200);
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->AddChild(view);
	window->Show();
	for (const Case& c : cases) {
		std::string error;
		fCups.Stop();
		ASSERT_TRUE(fCups.Start(&error)) << error;
		std::vector<std::string> command = c.command;
		command.push_back(fCups.Queue());
		std::string output;
		ASSERT_EQ(run_tool(command, &output, 30), 0) << c.name << ": " << output;

		BPrintJob job("Refused");
		BMessage* settings = make_settings("A4", 595.28f, 841.89f, 0);
		settings->ReplaceString("destination", fCups.Queue().c_str());
		job.SetSettings(settings);
		EXPECT_NE(job.BeginJob(), B_OK) << c.name;
		EXPECT_FALSE(job.CanContinue()) << c.name;
		// What a caller does next changes nothing and fails again.
		window->Lock();
		job.DrawView(view, view->Bounds(), BPoint(0, 0));
		window->Unlock();
		job.SpoolPage();
		EXPECT_NE(job.CommitJob(), B_OK) << c.name;
		EXPECT_TRUE(fCups.Pdfs().empty()) << c.name;
	}
}

TEST_F(CupsPrintTest, AJobWhoseQueueGoesAwayStopsAndFailsItsCommit)
{
	BWindow* window = NewWindow(200, 200);
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->AddChild(view);
	window->Show();
	BPrintJob job("Gone");
	BMessage* settings = make_settings("A4", 595.28f, 841.89f, 0);
	settings->ReplaceString("destination", fQueue.c_str());
	job.SetSettings(settings);
	ASSERT_EQ(job.BeginJob(), B_OK);
	ASSERT_TRUE(job.CanContinue());
	window->Lock();
	job.DrawView(view, view->Bounds(), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();

	std::string output;
	ASSERT_EQ(run_tool({"lpadmin", "-x", fQueue}, &output, 30), 0) << output;
	// The job learns of it within a few pages' time.
	bool stopped = false;
	for (int i = 0; i < 500 && !stopped; i++) {
		stopped = !job.CanContinue();
		if (!stopped)
			snooze(10000);
	}
	EXPECT_TRUE(stopped);
	EXPECT_NE(job.CommitJob(), B_OK);
	EXPECT_TRUE(fCups.Pdfs().empty());
}

TEST_F(CupsPrintTest, AJobCommittedWithoutPagesLeavesNoJobAtTheServer)
{
	BPrintJob job("Empty");
	BMessage* settings = make_settings("A4", 595.28f, 841.89f, 0);
	settings->ReplaceString("destination", fQueue.c_str());
	job.SetSettings(settings);
	ASSERT_EQ(job.BeginJob(), B_OK);
	EXPECT_EQ(fCups.PendingJobs().empty(), false) << "the job waits at the server";
	EXPECT_EQ(job.CommitJob(), B_OK);
	EXPECT_EQ(fCups.PendingJobs(), "");
	EXPECT_TRUE(fCups.Pdfs().empty());
}

TEST_F(CupsPrintTest, AJobNeverShownThePrintDialogGoesToTheDefaultPrinter)
{
	BWindow* window = NewWindow(200, 200);
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->AddChild(view);
	window->Show();
	BPrintJob job("Straight out");
	ASSERT_EQ(job.BeginJob(), B_OK);
	window->Lock();
	job.DrawView(view, view->Bounds(), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();
	ASSERT_EQ(job.CommitJob(), B_OK);
	std::string pdf = WaitForOutput(90);
	ASSERT_FALSE(pdf.empty()) << "no PDF from cups-pdf; see " << fRoot << "/log/error_log";
	PdfInfo info;
	ASSERT_TRUE(read_pdf_info(pdf, &info));
	EXPECT_EQ(info.pages, 1);
}
