// The page-setup and print dialogs: what confirming stores in the job, the ways to cancel,
// bad entries, and a caller window that keeps drawing while it waits.
#include "PrintTest.h"

#include <CheckBox.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <StringView.h>
#include <TextControl.h>

#include "app/WindowRegistryHooks.h"
#include "storage/FilePanelWindow.h"

#include <climits>
#include <cmath>
#include "support/WaitFor.h"

using namespace BPrivate;

namespace {

class PrintDialogTest : public HeadlessWindowTest
{
protected:
	void SetUp() override
	{
		// No print server: the dialogs offer the standard paper and a PDF file only.
		setenv("CUPS_SERVER", (fFolder.Path() + "/no-cups.sock").c_str(), 1);
	}
	void TearDown() override
	{
		unsetenv("CUPS_SERVER");
		HeadlessWindowTest::TearDown();
	}

	static std::string Text(BWindow* window, const char* name)
	{
		std::string text;
		if (window->Lock()) {
			if (BStringView* view = dynamic_cast<BStringView*>(window->FindView(name)))
				text = view->Text();
			else if (BTextControl* field = dynamic_cast<BTextControl*>(window->FindView(name)))
				text = field->Text();
			else if (BMenuField* menu = dynamic_cast<BMenuField*>(window->FindView(name)))
				text = menu->Menu()->FindMarked() ? menu->Menu()->FindMarked()->Label() : "";
			window->Unlock();
		}
		return text;
	}

	PrintFolder fFolder;
};

// Asks for the page setup when its window gets 'cfgp', and draws when asked to.
class Caller : public BView
{
public:
	Caller(BRect frame, BPrintJob* job)
	    : BView(frame, "caller", B_FOLLOW_NONE, B_WILL_DRAW), fJob(job)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'cfgp') {
			result = fJob->ConfigPage();
			return;
		}
		if (message->what == 'draw') {
			Invalidate();
			return;
		}
		BView::MessageReceived(message);
	}
	void Draw(BRect) override { draws++; }

	std::atomic<status_t> result{1};
	std::atomic<int32> draws{0};

private:
	BPrintJob* fJob;
};

} // namespace

TEST_F(PrintDialogTest, PageSetupStoresThePaperOrientationScaleAndMarginsChosen)
{
	BPrintJob job("Setup");
	job.SetSettings(make_settings("A4", 595.28f, 841.89f, 0));
	DialogRun run(&job, true);
	PrintDialog* dialog = run.Dialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(Text(dialog, "paper"), "A4");
	EXPECT_EQ(Text(dialog, "orientation"), "Portrait");
	EXPECT_EQ(Text(dialog, "margin_top"), "12.7");
	EXPECT_EQ(Text(dialog, "paper_info"), "210 \xC3\x97 297 mm");

	ASSERT_TRUE(choose_item(dialog, "paper", "Letter"));
	ASSERT_TRUE(choose_item(dialog, "orientation", "Landscape"));
	EXPECT_EQ(Text(dialog, "paper_info"), "279 \xC3\x97 216 mm");
	set_field(dialog, "scale", "50");
	set_field(dialog, "margin_left", "25.4");
	click_view(dialog, "ok");
	ASSERT_EQ(run.Finish(), B_OK);

	EXPECT_EQ(job.PaperRect(), BRect(0, 0, 1584, 1224));
	BRect printable = job.PrintableRect();
	EXPECT_NEAR(printable.left, 144, 0.01);
	EXPECT_NEAR(printable.top, 72, 0.01);
	EXPECT_NEAR(printable.right, 1584 - 72, 0.01);
}

TEST_F(PrintDialogTest, CancellingEitherDialogReturnsCanceledAndKeepsTheSettings)
{
	struct Case
	{
		const char* name;
		bool page;
		int how; // 0 Cancel button, 1 Escape, 2 close box
	};
	const Case cases[] = {
	    {"page setup, Cancel", true, 0},    {"page setup, Escape", true, 1},
	    {"page setup, close box", true, 2}, {"print, Cancel", false, 0},
	    {"print, Escape", false, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BPrintJob job("Cancelled");
		job.SetSettings(make_settings("Letter", 612, 792, 0, 72));
		DialogRun run(&job, c.page);
		PrintDialog* dialog = run.Dialog();
		ASSERT_NE(dialog, nullptr);
		// A change made and then thrown away.
		if (c.page)
			choose_item(dialog, "paper", "A5");
		else
			set_field(dialog, "copies", "4");
		if (c.how == 0) {
			click_view(dialog, "cancel");
		} else if (c.how == 1) {
			inject_key_down(dialog, "\x1b", 0x01);
			inject_key_up(dialog, "\x1b", 0x01);
		} else {
			inject_close(dialog);
		}
		EXPECT_EQ(run.Finish(), B_CANCELED);
		EXPECT_EQ(job.PaperRect(), BRect(0, 0, 612, 792));
		BMessage* settings = job.Settings();
		EXPECT_EQ(settings->GetInt32("copies", 0), 1);
		delete settings;
		EXPECT_EQ(PrintDialog::Current(), nullptr);
	}
}

TEST_F(PrintDialogTest, BadEntriesKeepTheDialogOpenWithAnExplanation)
{
	struct Case
	{
		const char* name;
		bool page;
		const char* field;
		const char* text;
		const char* good;
	};
	const Case cases[] = {
	    {"a margin that is no number", true, "margin_top", "wide", "10"},
	    {"margins that fill the page", true, "margin_left", "200", "10"},
	    {"a scale of nothing", true, "scale", "0", "100"},
	    {"no copies", false, "copies", "0", "2"},
	    {"no file name", false, "path", "", "/tmp/x.pdf"},
	    {"a folder that is not there", false, "path", "/no/such/folder/x.pdf", "/tmp/y.pdf"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BPrintJob job("Bad");
		DialogRun run(&job, c.page);
		PrintDialog* dialog = run.Dialog();
		ASSERT_NE(dialog, nullptr);
		set_field(dialog, c.field, c.text);
		click_view(dialog, "ok");
		EXPECT_FALSE(Text(dialog, "problem").empty());
		EXPECT_EQ(PrintDialog::Current(), dialog) << "still open";
		set_field(dialog, c.field, c.good);
		EXPECT_TRUE(Text(dialog, "problem").empty()) << "a new entry clears the explanation";
		click_view(dialog, "ok");
		EXPECT_EQ(run.Finish(), B_OK);
	}
}

TEST_F(PrintDialogTest, ThePrintDialogWithoutPrintersSavesAPdfOfTheChosenPages)
{
	BPrintJob job("Report");
	DialogRun run(&job, false);
	PrintDialog* dialog = run.Dialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(Text(dialog, "printer"), "Save as PDF");
	EXPECT_NE(Text(dialog, "path").find("Report.pdf"), std::string::npos);
	std::string path = fFolder.File("report.pdf");
	set_field(dialog, "path", path.c_str());
	set_field(dialog, "copies", "2");
	click_view(dialog, "all_pages");
	set_field(dialog, "first_page", "2");
	set_field(dialog, "last_page", "5");
	click_view(dialog, "ok");
	ASSERT_EQ(run.Finish(), B_OK);

	EXPECT_EQ(job.FirstPage(), 2);
	EXPECT_EQ(job.LastPage(), 5);
	BMessage* settings = job.Settings();
	bool pdf = false;
	settings->FindBool("save_as_pdf", &pdf);
	EXPECT_TRUE(pdf);
	const char* saved = NULL;
	settings->FindString("pdf_path", &saved);
	EXPECT_EQ(std::string(saved ? saved : ""), path);
	EXPECT_EQ(settings->GetInt32("copies", 0), 2);
	delete settings;

	// Shown again, the dialog starts from those settings; "All pages" prints everything.
	DialogRun again(&job, false);
	ASSERT_NE(again.Dialog(), nullptr);
	EXPECT_EQ(Text(again.Dialog(), "path"), path);
	EXPECT_EQ(Text(again.Dialog(), "first_page"), "2");
	click_view(again.Dialog(), "all_pages");
	click_view(again.Dialog(), "ok");
	ASSERT_EQ(again.Finish(), B_OK);
	EXPECT_EQ(job.FirstPage(), 1);
	EXPECT_EQ(job.LastPage(), INT32_MAX);
}

TEST_F(PrintDialogTest, ACallingWindowKeepsDrawingWhileItsDialogIsOpen)
{
	BPrintJob job("Modal");
	BWindow* window = NewWindow(300, 200);
	Caller* caller = new Caller(BRect(0, 0, 299, 199), &job);
	window->AddChild(caller);
	window->Show();
	Idle(window);

	PrintDialog* before = PrintDialog::Current();
	window->PostMessage('cfgp', caller);
	PrintDialog* dialog = NULL;
	wait_for([&] { return (dialog = PrintDialog::Current()) != NULL && dialog != before; });
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(wait_for_idle(dialog));

	int32 draws = caller->draws;
	window->PostMessage('draw', caller);
	wait_for([&] { return caller->draws != draws; });
	EXPECT_GT(caller->draws.load(), draws);
	EXPECT_EQ(caller->result.load(), 1) << "still waiting";
	// Input for the caller is held back while the dialog is up.
	EXPECT_TRUE(dialog->IsModal() || dialog->Feel() == B_MODAL_APP_WINDOW_FEEL);

	inject_key_down(dialog, "\n", 0x47);
	inject_key_up(dialog, "\n", 0x47);
	wait_for([&] { return caller->result != 1; });
	EXPECT_EQ(caller->result.load(), B_OK);
}

TEST_F(PrintDialogTest, BothDialogsAreSavedAsPictures)
{
	struct Case
	{
		bool page;
		const char* file;
	};
	const Case cases[] = {{true, "print-page-setup.png"}, {false, "print-dialog.png"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.file);
		BPrintJob job("main.cpp");
		DialogRun run(&job, c.page);
		ASSERT_NE(run.Dialog(), nullptr);
		std::string path = std::string(KELM_BUILD_DIR) + "/" + c.file;
		EXPECT_EQ(save_window_png(run.Dialog(), path.c_str()), B_OK);
		click_view(run.Dialog(), "cancel");
		EXPECT_EQ(run.Finish(), B_CANCELED);
	}
}

TEST_F(PrintDialogTest, ChooseOpensASavePanelWhoseAnswerBecomesTheFileName)
{
	BPrintJob job("Chosen");
	DialogRun run(&job, false);
	PrintDialog* dialog = run.Dialog();
	ASSERT_NE(dialog, nullptr);
	set_field(dialog, "path", fFolder.File("first.pdf").c_str());
	click_view(dialog, "browse");

	// The panel is a window of its own, on top of the dialog.
	BWindow* panel = NULL;
	const WindowRegistryHooks& windows = GetWindowRegistryHooks();
	wait_for([&] {
		for (int32 k = 0; windows.windowAt && k < windows.countWindows(); k++) {
			BWindow* window = windows.windowAt(k);
			if (window != dialog && dynamic_cast<FilePanelWindow*>(window) != NULL &&
			    !window->IsHidden())
				panel = window;
		}
		return panel != NULL;
	});
	std::string titles;
	for (int32 k = 0; windows.windowAt && k < windows.countWindows(); k++)
		titles += std::string(windows.windowAt(k)->Title()) + "; ";
	ASSERT_NE(panel, nullptr) << titles;
	ASSERT_TRUE(wait_for_idle(panel));
	EXPECT_EQ(Text(panel, "name"), "first.pdf") << "the panel starts from the current name";
	set_field(panel, "name", "second.pdf");
	click_view(panel, "default");
	wait_for([&] { return Text(dialog, "path") == fFolder.File("second.pdf"); });
	EXPECT_EQ(Text(dialog, "path"), fFolder.File("second.pdf"));

	click_view(dialog, "ok");
	ASSERT_EQ(run.Finish(), B_OK);
	BMessage* settings = job.Settings();
	const char* path = NULL;
	settings->FindString("pdf_path", &path);
	EXPECT_EQ(std::string(path ? path : ""), fFolder.File("second.pdf"));
	delete settings;
}
