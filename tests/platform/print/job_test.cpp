// Jobs that draw views onto pages and save them as a PDF file; what the file holds, and the
// ways a job ends without printing.
#include "PrintTest.h"

#include <Bitmap.h>
#include <TextView.h>
#include <TranslationUtils.h>

#include <cctype>
#include <cmath>
#include <sys/stat.h>

namespace {

class PrintJobTest : public HeadlessWindowTest
{
protected:
	void SetUp() override
	{
		if (!have_tool("pdfinfo") || !have_tool("pdftotext"))
			GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
	}

	BMessage* PdfSettings(const std::string& path, const char* paper = "A4", int32 orientation = 0)
	{
		BMessage* settings = paper[0] == 'A' ? make_settings("A4", 595.28f, 841.89f, orientation)
		                                     : make_settings("Letter", 612, 792, orientation);
		settings->ReplaceBool("save_as_pdf", true);
		settings->ReplaceString("pdf_path", path.c_str());
		return settings;
	}

	// Prints the view the way an editor prints its text: page-high slices of whole lines.
	int32 PrintSlices(BPrintJob& job, BView* view, float lineHeight, int32 pages)
	{
		BRect printable = job.PrintableRect();
		float slice = floorf((printable.bottom - printable.top) / lineHeight) * lineHeight;
		printable.bottom = printable.top + slice;
		EXPECT_EQ(job.BeginJob(), B_OK);
		int32 spooled = 0;
		for (int32 page = job.FirstPage(); page <= std::min(job.LastPage(), pages); page++) {
			if (!job.CanContinue())
				break;
			BRect rect = printable;
			rect.OffsetTo(0, slice * (page - 1));
			view->Window()->Lock();
			job.DrawView(view, rect, BPoint(0, 0));
			view->Window()->Unlock();
			job.SpoolPage();
			spooled++;
		}
		return spooled;
	}

	PrintFolder fFolder;
};

bool has_line(const std::string& text, int line)
{
	std::string wanted = "Line " + std::to_string(line);
	for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
		char next = at + wanted.size() < text.size() ? text[at + wanted.size()] : ' ';
		if (!isdigit((unsigned char)next))
			return true;
	}
	return false;
}

} // namespace

TEST_F(PrintJobTest, AViewPrintedInSlicesFillsOnePageEachWithItsOwnLines)
{
	struct Case
	{
		const char* name;
		const char* paper;
		int32 orientation;
		double width, height;
	};
	const Case cases[] = {
	    {"A4 portrait", "A4", 0, 595.28, 841.89},
	    {"Letter landscape", "Letter", 1, 792, 612},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BWindow* window = NewWindow(400, 300);
		window->Show();
		const float lineHeight = 15;
		LinesView* view = new LinesView(BRect(0, 0, 399, 2999), 200, lineHeight);
		window->Lock();
		window->AddChild(view);
		window->Unlock();
		Idle(window);

		std::string path = fFolder.File((std::string(c.paper) + ".pdf").c_str());
		BPrintJob job("Slices");
		job.SetSettings(PdfSettings(path, c.paper, c.orientation));
		BRect printable = job.PrintableRect();
		int32 perPage = (int32)((printable.bottom - printable.top) / lineHeight);
		int32 pages = (200 + perPage - 1) / perPage;
		ASSERT_GE(pages, 3);
		EXPECT_EQ(PrintSlices(job, view, lineHeight, pages), pages);
		EXPECT_EQ(job.CommitJob(), B_OK);

		PdfInfo info;
		ASSERT_TRUE(read_pdf_info(path, &info));
		EXPECT_EQ(info.pages, pages);
		EXPECT_NEAR(info.width, c.width, 0.5);
		EXPECT_NEAR(info.height, c.height, 0.5);
		EXPECT_EQ(info.title, "Slices");
		// Every page starts with the line after the last of the page before, and no line
		// is cut in two or printed twice.
		for (int32 page = 1; page <= pages; page++) {
			SCOPED_TRACE(page);
			std::string text = pdf_text(path, page);
			int32 first = (page - 1) * perPage + 1;
			int32 last = std::min(page * perPage, (int32)200);
			EXPECT_TRUE(has_line(text, first)) << text;
			EXPECT_TRUE(has_line(text, last)) << text;
			EXPECT_FALSE(has_line(text, last + 1)) << text;
			if (first > 1) {
				EXPECT_FALSE(has_line(text, first - 1)) << text;
			}
		}
	}
}

TEST_F(PrintJobTest, TheUserRangeAndTheWholeTextPrintOnlyThePagesThatExist)
{
	BWindow* window = NewWindow(300, 200);
	window->Show();
	LinesView* view = new LinesView(BRect(0, 0, 299, 1999), 120);
	window->Lock();
	window->AddChild(view);
	window->Unlock();
	std::string path = fFolder.File("range.pdf");
	BPrintJob job("Range");
	BMessage* settings = PdfSettings(path);
	settings->ReplaceInt32("first_page", 2);
	settings->ReplaceInt32("last_page", 10);
	job.SetSettings(settings);
	EXPECT_EQ(PrintSlices(job, view, 15, 3), 2);
	EXPECT_EQ(job.CommitJob(), B_OK);
	PdfInfo info;
	ASSERT_TRUE(read_pdf_info(path, &info));
	EXPECT_EQ(info.pages, 2);
	EXPECT_FALSE(has_line(pdf_text(path, 1), 1));
}

TEST_F(PrintJobTest, ChildrenPrintOverTheirParentAndNothingOutsideTheRectIsDrawn)
{
	class Labelled : public BView
	{
	public:
		Labelled(BRect frame, const char* name, const char* text)
		    : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW), fText(text)
		{
		}
		void Draw(BRect) override
		{
			SetHighColor(0, 0, 0);
			DrawString(fText, BPoint(4, 16));
		}
		const char* fText;
	};
	BWindow* window = NewWindow(400, 300);
	window->Show();
	Labelled* parent = new Labelled(BRect(0, 0, 399, 299), "parent", "ParentWord");
	Labelled* child = new Labelled(BRect(50, 100, 249, 139), "child", "ChildWord");
	Labelled* hidden = new Labelled(BRect(50, 150, 249, 189), "hidden", "HiddenWord");
	Labelled* below = new Labelled(BRect(50, 250, 249, 289), "below", "BelowWord");
	parent->AddChild(child);
	parent->AddChild(hidden);
	parent->AddChild(below);
	window->Lock();
	window->AddChild(parent);
	hidden->Hide();
	window->Unlock();

	std::string path = fFolder.File("children.pdf");
	BPrintJob job("Children");
	job.SetSettings(PdfSettings(path));
	ASSERT_EQ(job.BeginJob(), B_OK);
	window->Lock();
	job.DrawView(parent, BRect(0, 0, 399, 200), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();
	ASSERT_EQ(job.CommitJob(), B_OK);
	std::string text = pdf_text(path);
	EXPECT_NE(text.find("ParentWord"), std::string::npos) << text;
	EXPECT_NE(text.find("ChildWord"), std::string::npos) << text;
	EXPECT_EQ(text.find("HiddenWord"), std::string::npos) << text;
	EXPECT_EQ(text.find("BelowWord"), std::string::npos) << text;

	// The window itself still draws as before.
	window->Lock();
	parent->Invalidate();
	window->Unlock();
	Idle(window);
	EXPECT_FALSE(parent->IsPrinting());
}

namespace {

// Pixels clearly bluer than grey: the selection highlight, not black or anti-aliased text.
int32 count_bluish(const uint8* bgra, int32 width, int32 height, int32 bytesPerRow)
{
	int32 count = 0;
	for (int32 y = 0; y < height; y++) {
		const uint8* row = bgra + y * bytesPerRow;
		for (int32 x = 0; x < width; x++) {
			if (row[x * 4] > row[x * 4 + 2] + 40)
				count++;
		}
	}
	return count;
}

} // namespace

TEST_F(PrintJobTest, ATextViewPrintsItsTextWithoutTheSelection)
{
	if (!have_tool("pdftoppm"))
		GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
	BWindow* window = NewWindow(400, 300);
	window->Show();
	BTextView* text = new BTextView(BRect(0, 0, 399, 299), "text", BRect(4, 4, 395, 295),
	                                B_FOLLOW_ALL, B_WILL_DRAW);
	window->Lock();
	window->AddChild(text);
	text->SetText("int main()\n{\n\treturn 0;\n}\n");
	text->MakeFocus(true);
	text->SelectAll();
	window->Unlock();
	Idle(window);
	// On screen the selection shows.
	std::vector<uint8> screen;
	int32 width = 0, height = 0;
	ASSERT_EQ(BPrivate::copy_window_frame(window, screen, &width, &height), B_OK);
	EXPECT_GT(count_bluish(screen.data(), width, height, width * 4), 100);

	std::string path = fFolder.File("text.pdf");
	BPrintJob job("main.cpp");
	job.SetSettings(PdfSettings(path));
	ASSERT_EQ(job.BeginJob(), B_OK);
	window->Lock();
	job.DrawView(text, BRect(0, 0, 399, 299), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();
	ASSERT_EQ(job.CommitJob(), B_OK);
	std::string printed = pdf_text(path);
	EXPECT_NE(printed.find("int main()"), std::string::npos) << printed;
	EXPECT_NE(printed.find("return 0;"), std::string::npos) << printed;

	std::string picture = fFolder.File("text");
	ASSERT_EQ(run_tool({"pdftoppm", "-r", "72", "-png", "-singlefile", path, picture}, NULL), 0);
	BBitmap* page = BTranslationUtils::GetBitmapFile((picture + ".png").c_str());
	ASSERT_NE(page, nullptr);
	ASSERT_EQ(page->ColorSpace(), B_RGBA32);
	BRect bounds = page->Bounds();
	EXPECT_EQ(count_bluish((const uint8*)page->Bits(), bounds.IntegerWidth() + 1,
	                       bounds.IntegerHeight() + 1, page->BytesPerRow()),
	          0);
	delete page;
}

TEST_F(PrintJobTest, TheRectLandsAtWhereFromThePrintableAreasCorner)
{
	if (!have_tool("pdftoppm"))
		GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
	class Square : public BView
	{
	public:
		Square() : BView(BRect(0, 0, 199, 199), "square", B_FOLLOW_NONE, B_WILL_DRAW) {}
		void Draw(BRect) override
		{
			SetHighColor(0, 0, 0);
			FillRect(BRect(40, 40, 49, 49));
		}
	};
	struct Case
	{
		const char* name;
		BRect rect;
		BPoint where;
		BPoint square; // where the square's left top lands on the 72 dpi page
	};
	// Margins of 36 points on A4.
	const Case cases[] = {
	    {"whole view at the corner", BRect(0, 0, 199, 199), BPoint(0, 0), BPoint(76, 76)},
	    {"moved by where", BRect(0, 0, 199, 199), BPoint(20, 30), BPoint(96, 106)},
	    {"a lower slice", BRect(0, 30, 199, 199), BPoint(0, 0), BPoint(76, 46)},
	};
	BWindow* window = NewWindow(200, 200);
	window->Show();
	Square* view = new Square();
	window->Lock();
	window->AddChild(view);
	window->Unlock();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string path = fFolder.File("square.pdf");
		BPrintJob job("Square");
		job.SetSettings(PdfSettings(path));
		ASSERT_EQ(job.BeginJob(), B_OK);
		window->Lock();
		job.DrawView(view, c.rect, c.where);
		window->Unlock();
		job.SpoolPage();
		ASSERT_EQ(job.CommitJob(), B_OK);
		std::string picture = fFolder.File("square");
		ASSERT_EQ(run_tool({"pdftoppm", "-r", "72", "-png", "-singlefile", path, picture}, NULL),
		          0);
		BBitmap* page = BTranslationUtils::GetBitmapFile((picture + ".png").c_str());
		ASSERT_NE(page, nullptr);
		auto dark = [&](float x, float y) {
			const uint8* pixel =
			    (const uint8*)page->Bits() + (int32)y * page->BytesPerRow() + (int32)x * 4;
			return pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128;
		};
		BPoint s = c.square;
		EXPECT_TRUE(dark(s.x + 1, s.y + 1));
		EXPECT_TRUE(dark(s.x + 8, s.y + 8));
		EXPECT_FALSE(dark(s.x - 2, s.y + 5));
		EXPECT_FALSE(dark(s.x + 5, s.y - 2));
		EXPECT_FALSE(dark(s.x + 12, s.y + 5));
		delete page;
		unlink((picture + ".png").c_str());
		unlink(path.c_str());
	}
}

TEST_F(PrintJobTest, EndingAJobWithoutPagesOrByCancellingWritesNothingAndLeavesNoSpool)
{
	BWindow* window = NewWindow(200, 200);
	window->Show();
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->Lock();
	window->AddChild(view);
	window->Unlock();
	PrintFolder spool;
	setenv("TMPDIR", spool.Path().c_str(), 1);

	struct Case
	{
		const char* name;
		bool draw;
		bool cancel;
		status_t commit;
	};
	const Case cases[] = {
	    {"nothing spooled", false, false, B_OK},
	    {"cancelled after drawing", true, true, B_CANCELED},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string path = fFolder.File("never.pdf");
		BPrintJob job("Nothing");
		job.SetSettings(PdfSettings(path));
		ASSERT_EQ(job.BeginJob(), B_OK);
		EXPECT_EQ(spool.List().size(), 1u) << "the spool file is made at once";
		if (c.draw) {
			window->Lock();
			job.DrawView(view, view->Bounds(), BPoint(0, 0));
			window->Unlock();
			job.SpoolPage();
		}
		if (c.cancel) {
			job.CancelJob();
			EXPECT_FALSE(job.CanContinue());
		}
		EXPECT_EQ(job.CommitJob(), c.commit);
		struct stat info;
		EXPECT_NE(stat(path.c_str(), &info), 0);
		EXPECT_TRUE(spool.List().empty());
	}
	unsetenv("TMPDIR");

	BPrintJob idle("Idle");
	EXPECT_FALSE(idle.CanContinue());
	EXPECT_EQ(idle.CommitJob(), B_NO_INIT);
	// Drawing outside a job does nothing, and a job ended by its destructor cleans up.
	idle.SpoolPage();
	window->Lock();
	idle.DrawView(view, view->Bounds(), BPoint(0, 0));
	window->Unlock();
}

TEST_F(PrintJobTest, AFileThatCannotBeWrittenIsAnErrorAndKeepsWhatWasThere)
{
	BWindow* window = NewWindow(200, 200);
	window->Show();
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->Lock();
	window->AddChild(view);
	window->Unlock();
	struct Case
	{
		const char* name;
		std::string path;
	};
	std::string existing = fFolder.File("existing.pdf");
	FILE* file = fopen(existing.c_str(), "w");
	fputs("old", file);
	fclose(file);
	const Case cases[] = {
	    {"missing folder", fFolder.File("no/such/folder.pdf")},
	    {"a folder's name", fFolder.Path()},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BPrintJob job("Unwritable");
		job.SetSettings(PdfSettings(c.path));
		ASSERT_EQ(job.BeginJob(), B_OK);
		window->Lock();
		job.DrawView(view, view->Bounds(), BPoint(0, 0));
		window->Unlock();
		job.SpoolPage();
		EXPECT_NE(job.CommitJob(), B_OK);
	}
	std::vector<std::string> names = fFolder.List();
	EXPECT_EQ(names, std::vector<std::string>{"existing.pdf"}) << "no partial files are left";
}

TEST_F(PrintJobTest, APrinterThatDoesNotExistStopsTheJobWithoutCrashing)
{
	setenv("CUPS_SERVER", (fFolder.Path() + "/no-cups.sock").c_str(), 1);
	BWindow* window = NewWindow(200, 200);
	window->Show();
	LinesView* view = new LinesView(BRect(0, 0, 199, 199), 5);
	window->Lock();
	window->AddChild(view);
	window->Unlock();
	BPrintJob job("Nowhere");
	BMessage* settings = make_settings("A4", 595.28f, 841.89f, 0);
	settings->ReplaceString("destination", "no-such-printer");
	job.SetSettings(settings);
	// No server to take the job: it stops before anything is drawn.
	EXPECT_NE(job.BeginJob(), B_OK);
	EXPECT_FALSE(job.CanContinue());
	window->Lock();
	job.DrawView(view, view->Bounds(), BPoint(0, 0));
	window->Unlock();
	job.SpoolPage();
	EXPECT_NE(job.CommitJob(), B_OK);
	EXPECT_NE(job.Status(), B_OK);
	unsetenv("CUPS_SERVER");
}
