// The real print path: a CUPS server of the test's own with a cups-pdf queue; a job printed
// there comes out as a PDF file with the job's pages.
#include "PrintTest.h"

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

const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

bool exists(const std::string& path, mode_t* mode = NULL)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0)
		return false;
	if (mode)
		*mode = info.st_mode;
	return true;
}

bool write_text(const std::string& path, const std::string& text)
{
	FILE* file = fopen(path.c_str(), "w");
	if (file == NULL)
		return false;
	bool ok = fputs(text.c_str(), file) >= 0;
	return fclose(file) == 0 && ok;
}

class CupsPrintTest : public HeadlessWindowTest
{
protected:
	void SetUp() override
	{
		const char* missing = NULL;
		if (geteuid() != 0)
			GTEST_SKIP() << "needs root: cups-pdf only runs as root, and the test starts cupsd";
		if (!exists("/usr/sbin/cupsd"))
			missing = "cupsd (package cups-daemon)";
		else if (!exists("/usr/lib/cups/backend/cups-pdf") || !exists(kPpd))
			missing = "cups-pdf (package printer-driver-cups-pdf)";
		else if (!have_tool("lpadmin"))
			missing = "lpadmin (package cups-client)";
		else if (!have_tool("pdfinfo") || !have_tool("pdftotext"))
			missing = "pdfinfo and pdftotext (package poppler-utils)";
		if (missing)
			GTEST_SKIP() << "not installed: " << missing;

		char pattern[] = "/tmp/print-cups-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fRoot = pattern;
		chmod(fRoot.c_str(), 0755);
		for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp", "out"}) {
			std::string path = fRoot + "/" + sub;
			ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
		}
		// Filters run as lp and write their temporary files here.
		chmod((fRoot + "/tmp").c_str(), 01777);
		fQueue = "print-test-" + std::to_string(getpid());
		fSocket = fRoot + "/cups.sock";
		// cups-pdf reads its settings for a queue from the system's CUPS folder only.
		fPdfConf = "/etc/cups/cups-pdf-" + fQueue + ".conf";
		if (!write_text(fPdfConf, "Out " + fRoot + "/out\nLabel 1\n"))
			GTEST_SKIP() << "cannot write " << fPdfConf << " for cups-pdf's output folder";

		std::string conf = fRoot + "/conf";
		ASSERT_TRUE(write_text(
		    conf + "/cups-files.conf",
		    "ServerRoot " + conf + "\nRequestRoot " + fRoot + "/spool\nCacheDir " + fRoot +
		        "/cache\nStateDir " + fRoot + "/state\nTempDir " + fRoot + "/tmp\nAccessLog " +
		        fRoot + "/log/access_log\nErrorLog " + fRoot + "/log/error_log\nPageLog " + fRoot +
		        "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
		        "User lp\nGroup lp\nSystemGroup root\n"));
		ASSERT_TRUE(
		    write_text(conf + "/cupsd.conf",
		               "Listen " + fSocket +
		                   "\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
		                   "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
		                   "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
		                   "</Policy>\n"));

		fServer = fork();
		ASSERT_GE(fServer, 0);
		if (fServer == 0) {
			int null = open("/dev/null", O_RDWR);
			dup2(null, 0);
			dup2(null, 1);
			dup2(null, 2);
			execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (conf + "/cupsd.conf").c_str(), "-s",
			      (conf + "/cups-files.conf").c_str(), (char*)NULL);
			_exit(127);
		}
		for (int i = 0; i < 200 && !exists(fSocket); i++)
			snooze(50000);
		ASSERT_TRUE(exists(fSocket)) << "cupsd did not start; see " << fRoot << "/log";
		setenv("CUPS_SERVER", fSocket.c_str(), 1);

		std::string output;
		ASSERT_EQ(run_tool({"lpadmin", "-p", fQueue, "-E", "-v", "cups-pdf:/" + fQueue, "-P", kPpd,
		                    "-D", "Test PDF printer", "-L", "Test bench"},
		                   &output, 30),
		          0)
		    << output;
		ASSERT_EQ(run_tool({"lpadmin", "-d", fQueue}, &output, 30), 0) << output;
	}

	void TearDown() override
	{
		HeadlessWindowTest::TearDown();
		if (fServer > 0) {
			kill(fServer, SIGTERM);
			int status;
			for (int i = 0; i < 100 && waitpid(fServer, &status, WNOHANG) == 0; i++)
				snooze(50000);
			if (waitpid(fServer, &status, WNOHANG) == 0) {
				kill(fServer, SIGKILL);
				waitpid(fServer, &status, 0);
			}
		}
		unsetenv("CUPS_SERVER");
		if (!fPdfConf.empty())
			unlink(fPdfConf.c_str());
		if (fRoot.rfind("/tmp/print-cups-", 0) == 0)
			run_tool({"rm", "-rf", fRoot}, NULL);
	}

	// The PDF cups-pdf wrote, once its size settles; empty after the time limit.
	std::string WaitForOutput(int seconds)
	{
		std::string folder = fRoot + "/out";
		off_t lastSize = -1;
		for (int i = 0; i < seconds * 10; i++) {
			std::string found;
			std::string listing;
			run_tool({"ls", folder}, &listing, 5);
			size_t end = listing.find(".pdf\n");
			if (end != std::string::npos) {
				size_t start = listing.rfind('\n', end);
				found = folder + "/" +
				        listing.substr(start == std::string::npos ? 0 : start + 1,
				                       end + 4 - (start == std::string::npos ? 0 : start + 1));
				struct stat info;
				PdfInfo pdf;
				// Written in one go by Ghostscript: complete once it reads as a PDF.
				if (stat(found.c_str(), &info) == 0 && info.st_size > 0 &&
				    info.st_size == lastSize && read_pdf_info(found, &pdf))
					return found;
				lastSize = stat(found.c_str(), &info) == 0 ? info.st_size : -1;
			}
			snooze(100000);
		}
		return "";
	}

	std::string fRoot;
	std::string fQueue;
	std::string fSocket;
	std::string fPdfConf;
	pid_t fServer = -1;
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

TEST_F(CupsPrintTest, AQueueThatWasRemovedFailsTheCommit)
{
	std::string output;
	ASSERT_EQ(run_tool({"lpadmin", "-x", fQueue}, &output, 30), 0) << output;
	BWindow* window = NewWindow(200, 200);
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->AddChild(view);
	window->Show();
	BPrintJob job("Gone");
	BMessage* settings = make_settings("A4", 595.28f, 841.89f, 0);
	settings->ReplaceString("destination", fQueue.c_str());
	job.SetSettings(settings);
	ASSERT_EQ(job.BeginJob(), B_OK);
	window->Lock();
	job.DrawView(view, view->Bounds(), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();
	EXPECT_NE(job.CommitJob(), B_OK);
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
