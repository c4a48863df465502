// Printing from an editor window to a CUPS server of the test's own with a cups-pdf queue:
// the dialogs a Print shows, the pages that come out, their whole lines and ranges, and the
// settings each window keeps.
#include <Bitmap.h>
#include <CheckBox.h>
#include <Entry.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <PrintJob.h>
#include <StringView.h>
#include <TranslationUtils.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/KelmTextView.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "platform/print/PrintTest.h"
#include "print/PrintDialog.h"
#include "settings/SettingsStore.h"
#include "support/LocalCups.h"

using namespace BPrivate;

namespace {

// A4 with the dialogs' default margins of half an inch, near enough for choosing a text
// length; the queue's own A4 may differ by a fraction of a point.
const float kA4PageHeight = 841.89f - 72;

// What Print traced, in its order: the printable rectangle, the lines a page, that rectangle
// lowered to whole lines, the text's rectangle and the page count. `found` is false when the
// trace does not hold these lines in this order.
struct PrintTrace
{
	bool found = false;
	BRect printable, lowered, text;
	int32 lines = -1, pages = -1;
};

PrintTrace parse_trace(const std::string& trace)
{
	const std::string number = "(-?[0-9]+\\.[0-9])";
	const std::string rect =
	    "BRect\\(l:" + number + ", t:" + number + ", r:" + number + ", b:" + number + "\\)\n";
	static const std::regex shape("KelmTextView Print\n" + rect + "Lines=(-?[0-9]+)\n\n" + rect +
	                              rect + "Pages=(-?[0-9]+)\n\n");
	PrintTrace parsed;
	std::smatch parts;
	if (!std::regex_search(trace, parts, shape))
		return parsed;
	auto rect_at = [&parts](int at) {
		return BRect(std::stof(parts[at]), std::stof(parts[at + 1]), std::stof(parts[at + 2]),
		             std::stof(parts[at + 3]));
	};
	parsed.found = true;
	parsed.printable = rect_at(1);
	parsed.lines = std::stoi(parts[5]);
	parsed.lowered = rect_at(6);
	parsed.text = rect_at(10);
	parsed.pages = std::stoi(parts[14]);
	return parsed;
}

std::string numbered_lines(int32 count)
{
	std::string text;
	for (int32 i = 1; i <= count; i++)
		text += "Line " + std::to_string(i) + "\n";
	return text;
}

// The lines pdftotext finds on a page, without blank ones and surrounding spaces.
std::vector<std::string> page_lines(const std::string& pdf, int page)
{
	std::vector<std::string> lines;
	std::istringstream in(pdf_text(pdf, page));
	std::string line;
	while (std::getline(in, line)) {
		size_t start = line.find_first_not_of(" \t\f");
		if (start == std::string::npos)
			continue;
		size_t end = line.find_last_not_of(" \t\f");
		lines.push_back(line.substr(start, end - start + 1));
	}
	return lines;
}

// Whether the PDF's first page shows as Letter in landscape: either a landscape page, or a
// portrait one turned by 90 degrees, as CUPS puts a landscape page onto portrait paper.
bool shows_landscape_letter(const std::string& pdf)
{
	std::string output;
	if (run_tool({"pdfinfo", pdf}, &output) != 0)
		return false;
	double width = 0, height = 0;
	int rotation = 0;
	size_t at = output.find("Page size:");
	if (at != std::string::npos)
		sscanf(output.c_str() + at, "Page size: %lf x %lf", &width, &height);
	at = output.find("Page rot:");
	if (at != std::string::npos)
		sscanf(output.c_str() + at, "Page rot: %d", &rotation);
	if (rotation % 180 != 0)
		std::swap(width, height);
	return fabs(width - 792) < 1.5 && fabs(height - 612) < 1.5;
}

class EditorPrintTest : public EditorTest
{
protected:
	void SetUp() override
	{
		EditorTest::SetUp();
		std::string missing = LocalCups::Missing();
		if (!missing.empty())
			GTEST_SKIP() << "needs " << missing;
		std::string error;
		ASSERT_TRUE(fCups.Start(&error)) << error;
		DefaultSettings(&fSettings);
	}

	void TearDown() override
	{
		EditorTest::TearDown();
		fCups.Stop();
	}

	KelmWindow* Open(const std::string& name, const std::string& text)
	{
		std::string path = Path(name);
		Write(path, text);
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		KelmWindow* window = Track(new KelmWindow(DefaultRect, &ref, 1, &fSettings));
		inject_activate(window);
		Idle(window);
		return window;
	}

	// The view's own line height: the pages are cut from it.
	static float LineHeightOf(KelmWindow* window)
	{
		EXPECT_TRUE(window->Lock());
		float height = window->TextViewOf()->LineHeight(0);
		window->Unlock();
		return height;
	}

	// The print dialog on screen once it has this title and is ready for input.
	static PrintDialog* WaitForDialog(const char* title)
	{
		PrintDialog* found = NULL;
		EditorTest::WaitFor(
		    [&] {
			    PrintDialog* dialog = PrintDialog::Current();
			    if (dialog == NULL)
				    return false;
			    BMessenger messenger(dialog);
			    if (!messenger.LockTarget())
				    return false;
			    bool ready = strcmp(dialog->Title(), title) == 0 && !dialog->IsHidden();
			    dialog->Unlock();
			    if (ready && wait_for_idle(dialog, 200000))
				    found = dialog;
			    return found != NULL;
		    },
		    1000);
		return found;
	}

	// Clicks one of the dialog's buttons and waits for the dialog to go.
	static void Close(PrintDialog* dialog, const char* button)
	{
		BMessenger messenger(dialog);
		click_view(dialog, button);
		EXPECT_TRUE(WaitFor([&] { return !messenger.IsValid(); }, 1000)) << button;
	}

	// Posts a command to the window and answers the dialogs it shows in turn, each with its
	// title and the button to click after `fill` (when given) has set it up. Returns what the
	// window printed on standard output meanwhile.
	struct Answer
	{
		const char* title;
		const char* button;
		std::function<void(PrintDialog*)> fill;
	};
	std::string Run(KelmWindow* window, uint32 what, const std::vector<Answer>& answers)
	{
		fflush(stdout);
		testing::internal::CaptureStdout();
		window->PostMessage(what);
		for (const Answer& answer : answers) {
			PrintDialog* dialog = WaitForDialog(answer.title);
			EXPECT_NE(dialog, nullptr) << "no \"" << answer.title << "\" dialog";
			if (dialog == NULL)
				break;
			if (answer.fill)
				answer.fill(dialog);
			Close(dialog, answer.button);
		}
		// The command has run to its end once the window takes messages again.
		Idle(window);
		fflush(stdout);
		return testing::internal::GetCapturedStdout();
	}

	static std::function<void(PrintDialog*)> Paper(const char* paper, const char* orientation)
	{
		return [=](PrintDialog* dialog) {
			EXPECT_TRUE(choose_item(dialog, "paper", paper)) << paper;
			EXPECT_TRUE(choose_item(dialog, "orientation", orientation)) << orientation;
		};
	}

	static std::function<void(PrintDialog*)> Range(int32 first, int32 last)
	{
		return [=](PrintDialog* dialog) {
			ASSERT_TRUE(dialog->Lock());
			BCheckBox* all = dynamic_cast<BCheckBox*>(dialog->FindView("all_pages"));
			bool on = all != NULL && all->Value() == B_CONTROL_ON;
			dialog->Unlock();
			ASSERT_NE(all, nullptr);
			if (on)
				click_view(dialog, "all_pages");
			set_field(dialog, "first_page", std::to_string(first).c_str());
			set_field(dialog, "last_page", std::to_string(last).c_str());
		};
	}

	static std::string MarkedItem(PrintDialog* dialog, const char* field)
	{
		EXPECT_TRUE(dialog->Lock());
		BMenuField* menu = dynamic_cast<BMenuField*>(dialog->FindView(field));
		BMenuItem* item = menu != NULL ? menu->Menu()->FindMarked() : NULL;
		std::string label = item != NULL ? item->Label() : "";
		dialog->Unlock();
		return label;
	}

	// Nothing more comes out: the server has no job left and no further PDF.
	void ExpectNoMorePdfs(size_t made)
	{
		EXPECT_TRUE(WaitFor([&] { return fCups.PendingJobs().empty(); }, 3000))
		    << fCups.PendingJobs();
		EXPECT_EQ(fCups.Pdfs().size(), made);
	}

	LocalCups fCups;
	BMessage fSettings;
};

} // namespace

TEST_F(EditorPrintTest, ATextOfThreePagesPrintsThreePagesOfWholeLines)
{
	KelmWindow* probe = Open("probe.cpp", "x\n");
	float lineHeight = LineHeightOf(probe);
	ASSERT_GT(lineHeight, 0);
	// Two full pages and a half one.
	int32 count = (int32)(kA4PageHeight / lineHeight) * 5 / 2;
	KelmWindow* window = Open("three.cpp", numbered_lines(count));

	std::string pictures = std::string(KELM_BUILD_DIR) + "/editor-print-";
	std::string trace =
	    Run(window, FILE_PRINT,
	        {{"Page Setup", "ok",
	          [&](PrintDialog* dialog) {
		          Paper("A4", "Portrait")(dialog);
		          save_window_png(dialog, (pictures + "page-setup.png").c_str());
	          }},
	         {"Print", "ok", [&](PrintDialog* dialog) {
		          EXPECT_EQ(MarkedItem(dialog, "printer"), fCups.Queue() + " (default)");
		          save_window_png(dialog, (pictures + "print.png").c_str());
	          }}});
	PrintTrace traced = parse_trace(trace);
	ASSERT_TRUE(traced.found) << trace;
	BRect printable = traced.printable;
	EXPECT_NEAR(printable.Height(), kA4PageHeight, 1);
	int32 perPage = (int32)(printable.Height() / lineHeight);
	EXPECT_EQ(traced.lines, perPage) << trace;
	EXPECT_EQ(traced.pages, 3) << trace;
	// The page lowered to its whole lines; the text as wide as the view's text area.
	EXPECT_EQ(traced.lowered.LeftTop(), printable.LeftTop()) << trace;
	EXPECT_EQ(traced.lowered.right, printable.right) << trace;
	EXPECT_NEAR(traced.lowered.bottom, printable.top + perPage * lineHeight, 0.05) << trace;
	ASSERT_TRUE(window->Lock());
	BRect textRect = window->TextViewOf()->TextRect();
	window->Unlock();
	EXPECT_EQ(traced.text.LeftTop(), textRect.LeftTop()) << trace;

	std::string pdf = fCups.WaitForPdf(1);
	ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
	PdfInfo info;
	ASSERT_TRUE(read_pdf_info(pdf, &info));
	EXPECT_EQ(info.pages, 3);
	EXPECT_NEAR(info.width, 595.28, 1.5);
	EXPECT_NEAR(info.height, 841.89, 1.5);
	// The job's name is the window's title.
	EXPECT_NE(pdf.find("three"), std::string::npos) << pdf;

	// Each page holds its whole lines and no part of the next page's first line.
	for (int page = 1; page <= 3; page++) {
		std::vector<std::string> lines = page_lines(pdf, page);
		int32 first = (page - 1) * perPage + 1;
		int32 last = std::min(page * perPage, count);
		ASSERT_FALSE(lines.empty()) << "page " << page;
		EXPECT_EQ(lines.front(), "Line " + std::to_string(first)) << "page " << page;
		EXPECT_EQ(lines.back(), "Line " + std::to_string(last)) << "page " << page;
		EXPECT_EQ((int32)lines.size(), last - first + 1) << "page " << page;
	}
	// Below page 1's last line the paper stays white: nothing of line perPage + 1 shows.
	std::string png = pictures + "page";
	std::string output;
	ASSERT_EQ(
	    run_tool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, png},
	             &output),
	    0)
	    << output;
	BBitmap* bitmap = BTranslationUtils::GetBitmap((png + ".png").c_str());
	ASSERT_NE(bitmap, nullptr);
	int32 bottom = (int32)ceilf(printable.top + perPage * lineHeight) + 1;
	auto inked = [bitmap, &printable](int32 top, int32 bottom) {
		int32 count = 0;
		for (int32 y = top; y < bottom; y++) {
			for (int32 x = (int32)printable.left; x < (int32)printable.right; x++) {
				const uint8* pixel =
				    (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
				count += pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200;
			}
		}
		return count;
	};
	EXPECT_GT(inked((int32)printable.top, bottom), 0) << "page 1 has no text";
	EXPECT_EQ(inked(bottom, (int32)printable.bottom), 0) << "ink below page 1's last line";
	delete bitmap;
}

TEST_F(EditorPrintTest, APageRangeIsLoweredToThePageCount)
{
	KelmWindow* probe = Open("probe.cpp", "x\n");
	int32 count = (int32)(kA4PageHeight / LineHeightOf(probe)) * 5 / 2;
	KelmWindow* window = Open("range.cpp", numbered_lines(count));

	// Pages 2 to 10 of three: pages 2 and 3 come out, the trace counts the text's pages.
	std::string trace =
	    Run(window, FILE_PRINT,
	        {{"Page Setup", "ok", Paper("A4", "Portrait")}, {"Print", "ok", Range(2, 10)}});
	PrintTrace traced = parse_trace(trace);
	ASSERT_TRUE(traced.found) << trace;
	EXPECT_EQ(traced.pages, 3) << trace;
	int32 perPage = traced.lines;
	std::string pdf = fCups.WaitForPdf(1);
	ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
	PdfInfo info;
	ASSERT_TRUE(read_pdf_info(pdf, &info));
	EXPECT_EQ(info.pages, 2);
	std::vector<std::string> first = page_lines(pdf, 1);
	std::vector<std::string> last = page_lines(pdf, 2);
	ASSERT_FALSE(first.empty());
	ASSERT_FALSE(last.empty());
	EXPECT_EQ(first.front(), "Line " + std::to_string(perPage + 1));
	EXPECT_EQ(last.back(), "Line " + std::to_string(count));

	// A range that starts after the last page prints nothing, and the job still ends
	// cleanly: no error, no job left behind at the server.
	trace = Run(window, FILE_PRINT, {{"Print", "ok", Range(4, 6)}});
	EXPECT_EQ(parse_trace(trace).pages, 3) << trace;
	EXPECT_EQ(trace.find("not OK"), std::string::npos) << trace;
	ExpectNoMorePdfs(1);
}

TEST_F(EditorPrintTest, EachWindowKeepsItsOwnSettingsAndAsksForPageSetupOnce)
{
	KelmWindow* first = Open("first.cpp", numbered_lines(10));
	KelmWindow* second = Open("second.cpp", numbered_lines(10));

	// The first Print asks for the page, then for the job.
	Run(first, FILE_PRINT,
	    {{"Page Setup", "ok", Paper("Letter", "Landscape")}, {"Print", "ok", nullptr}});
	std::string pdf = fCups.WaitForPdf(1);
	ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
	EXPECT_TRUE(shows_landscape_letter(pdf));

	// The second only for the job, which starts from the first one's settings.
	std::string paper;
	Run(first, FILE_PRINT,
	    {{"Print", "ok", [&](PrintDialog* dialog) {
		      EXPECT_EQ(MarkedItem(dialog, "printer"), fCups.Queue() + " (default)");
		      ASSERT_TRUE(dialog->Lock());
		      BStringView* info = dynamic_cast<BStringView*>(dialog->FindView("page_info"));
		      paper = info != NULL ? info->Text() : "";
		      dialog->Unlock();
	      }}});
	EXPECT_EQ(paper, "Paper: Letter, landscape, 100%");
	pdf = fCups.WaitForPdf(2);
	ASSERT_FALSE(pdf.empty());
	EXPECT_TRUE(shows_landscape_letter(pdf));

	// Another window has none of that: it asks for its page setup, in portrait.
	std::string orientation;
	Run(second, FILE_PRINT, {{"Page Setup", "cancel", [&](PrintDialog* dialog) {
		                          orientation = MarkedItem(dialog, "orientation");
	                          }}});
	EXPECT_EQ(orientation, "Portrait");
	ExpectNoMorePdfs(2);
}

TEST_F(EditorPrintTest, CancellingADialogPrintsNothingAndKeepsTheSettings)
{
	KelmWindow* window = Open("cancel.cpp", numbered_lines(10));

	// Without settings, a cancelled page setup ends the Print; the next one asks again.
	std::string trace = Run(window, FILE_PRINT, {{"Page Setup", "cancel", nullptr}});
	EXPECT_EQ(trace.find("Pages="), std::string::npos) << trace;
	// Confirmed page setup, cancelled print dialog: nothing printed, the page kept.
	trace = Run(window, FILE_PRINT,
	            {{"Page Setup", "ok", Paper("Letter", "Landscape")}, {"Print", "cancel", nullptr}});
	EXPECT_EQ(trace.find("Pages="), std::string::npos) << trace;
	// File > Page Setup cancelled changes nothing either.
	std::string orientation;
	Run(window, FILE_PAGE_SETUP, {{"Page Setup", "cancel", [&](PrintDialog* dialog) {
		                               orientation = MarkedItem(dialog, "orientation");
		                               choose_item(dialog, "orientation", "Portrait");
	                               }}});
	EXPECT_EQ(orientation, "Landscape");
	ExpectNoMorePdfs(0);

	// The kept settings print without asking for the page again.
	Run(window, FILE_PRINT, {{"Print", "ok", nullptr}});
	std::string pdf = fCups.WaitForPdf(1);
	ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
	EXPECT_TRUE(shows_landscape_letter(pdf));
}

TEST_F(EditorPrintTest, APageLowerThanOneLinePrintsALinePerPage)
{
	KelmWindow* window = Open("low.cpp", numbered_lines(4));
	float lineHeight = LineHeightOf(window);
	// Top and bottom margins that leave a few points, less than a line, between them.
	float room = lineHeight / 2;
	float mm = (297 - room * 25.4f / 72) / 2;
	char margin[32];
	snprintf(margin, sizeof(margin), "%.1f", mm);
	std::string trace = Run(window, FILE_PRINT,
	                        {{"Page Setup", "ok",
	                          [&](PrintDialog* dialog) {
		                          Paper("A4", "Portrait")(dialog);
		                          set_field(dialog, "margin_top", margin);
		                          set_field(dialog, "margin_bottom", margin);
	                          }},
	                         {"Print", "ok", nullptr}});
	PrintTrace traced = parse_trace(trace);
	ASSERT_TRUE(traced.found) << trace;
	ASSERT_LT(traced.printable.Height(), lineHeight);
	EXPECT_EQ(traced.lines, 0) << trace;
	// No whole line fits: the lowered page has no height, and nothing divides by it.
	EXPECT_EQ(traced.lowered.bottom, traced.lowered.top) << trace;
	// Four lines and the empty one after the last line break.
	EXPECT_EQ(traced.pages, 5) << trace;
	std::string pdf = fCups.WaitForPdf(1);
	ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
	PdfInfo info;
	ASSERT_TRUE(read_pdf_info(pdf, &info));
	EXPECT_EQ(info.pages, 5);
}

TEST_F(EditorPrintTest, APrinterThatRefusesTheJobGetsNoPages)
{
	KelmWindow* window = Open("refused.cpp", numbered_lines(10));
	std::string output;
	ASSERT_EQ(run_tool({"cupsreject", fCups.Queue()}, &output, 30), 0) << output;
	std::string trace =
	    Run(window, FILE_PRINT, {{"Page Setup", "ok", nullptr}, {"Print", "ok", nullptr}});
	EXPECT_NE(trace.find("Print \"refused.cpp\": "), std::string::npos) << trace;
	EXPECT_NE(trace.find("not OK\n"), std::string::npos) << trace;
	ExpectNoMorePdfs(0);
}

// A coloured source prints as it draws: its colours come out on paper, a plain text's do not.
TEST_F(EditorPrintTest, ColouredSourcePrintsInItsColours)
{
	const char* source = "// Opens a window.\n"
	                     "#include <Window.h>\n"
	                     "int main()\n"
	                     "{\n"
	                     "\tBWindow* window = new BWindow(BRect(0, 0, 99, 99), \"Hi\", "
	                     "B_TITLED_WINDOW, 0);\n"
	                     "\treturn B_OK;\n"
	                     "}\n";
	struct Case
	{
		const char* name;
		bool colored;
	};
	const Case cases[] = {{"colored.cpp", true}, {"plain.txt", false}};
	size_t made = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		KelmWindow* window = Open(c.name, source);
		Run(window, FILE_PRINT, {{"Page Setup", "ok", Paper("A4", "Portrait")}, {"Print", "ok", nullptr}});
		std::string pdf = fCups.WaitForPdf(++made);
		ASSERT_FALSE(pdf.empty()) << "no PDF; see " << fCups.ErrorLog();
		std::string png = std::string(KELM_BUILD_DIR) + "/editor-print-" + c.name;
		std::string output;
		ASSERT_EQ(run_tool({"pdftoppm", "-r", "144", "-f", "1", "-l", "1", "-png", "-singlefile",
		                    pdf, png},
		                   &output),
		          0)
		    << output;
		BBitmap* bitmap = BTranslationUtils::GetBitmap((png + ".png").c_str());
		ASSERT_NE(bitmap, nullptr);
		// Ink that is clearly blue (keywords), clearly green (the comment), or grey.
		int32 blue = 0, green = 0;
		BRect bounds = bitmap->Bounds();
		for (int32 y = 0; y <= (int32)bounds.bottom; y++) {
			const uint8* row = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
			for (int32 x = 0; x <= (int32)bounds.right; x++) {
				int b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2];
				blue += b > 150 && r < 80 && g < 80;
				green += g > 80 && r < 60 && b < 60;
			}
		}
		delete bitmap;
		EXPECT_EQ(blue > 0, c.colored) << blue;
		EXPECT_EQ(green > 0, c.colored) << green;
	}
}
