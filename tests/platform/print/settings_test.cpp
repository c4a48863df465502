// Page geometry from the settings, and the settings message handed back and forth.
#include "PrintTest.h"

#include <climits>
#include <cmath>

namespace {

const float kA4Width = 210 * 72 / 25.4f;
const float kA4Height = 297 * 72 / 25.4f;

std::string string_of(const BMessage* message, const char* name)
{
	const char* value = NULL;
	return message->FindString(name, &value) == B_OK ? value : "(none)";
}

BRect rect_of(const BMessage* message, const char* name)
{
	BRect rect;
	message->FindRect(name, &rect);
	return rect;
}

} // namespace

TEST(PrintSettingsTest, PaperAndPrintableRectsFollowPaperOrientationMarginsAndScale)
{
	struct Case
	{
		const char* name;
		const char* paper;
		float width, height;
		int32 orientation;
		float margin, scale;
		BRect paperRect, printable;
	};
	const Case cases[] = {
	    {"A4 portrait", "A4", kA4Width, kA4Height, 0, 36, 100, BRect(0, 0, kA4Width, kA4Height),
	     BRect(36, 36, kA4Width - 36, kA4Height - 36)},
	    {"A4 landscape", "A4", kA4Width, kA4Height, 1, 36, 100, BRect(0, 0, kA4Height, kA4Width),
	     BRect(36, 36, kA4Height - 36, kA4Width - 36)},
	    {"Letter portrait", "Letter", 612, 792, 0, 72, 100, BRect(0, 0, 612, 792),
	     BRect(72, 72, 540, 720)},
	    {"Letter landscape", "Letter", 612, 792, 1, 72, 100, BRect(0, 0, 792, 612),
	     BRect(72, 72, 720, 540)},
	    {"no margins", "Letter", 612, 792, 0, 0, 100, BRect(0, 0, 612, 792), BRect(0, 0, 612, 792)},
	    // At half size twice as much fits: views draw in units of half a point.
	    {"Letter at 50%", "Letter", 612, 792, 0, 36, 50, BRect(0, 0, 1224, 1584),
	     BRect(72, 72, 1152, 1512)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BPrintJob job("geometry");
		job.SetSettings(
		    make_settings(c.paper, c.width, c.height, c.orientation, c.margin, c.scale));
		BRect paper = job.PaperRect();
		BRect printable = job.PrintableRect();
		EXPECT_NEAR(paper.left, c.paperRect.left, 0.01);
		EXPECT_NEAR(paper.top, c.paperRect.top, 0.01);
		EXPECT_NEAR(paper.right, c.paperRect.right, 0.01);
		EXPECT_NEAR(paper.bottom, c.paperRect.bottom, 0.01);
		EXPECT_NEAR(printable.left, c.printable.left, 0.01);
		EXPECT_NEAR(printable.top, c.printable.top, 0.01);
		EXPECT_NEAR(printable.right, c.printable.right, 0.01);
		EXPECT_NEAR(printable.bottom, c.printable.bottom, 0.01);
	}
}

TEST(PrintSettingsTest, SettingsComeBackAsANewMessageTheCallerOwns)
{
	BPrintJob job("round trip");
	BMessage* given = make_settings("Letter", 612, 792, 1, 50);
	given->ReplaceInt32("first_page", 2);
	given->ReplaceInt32("last_page", 10);
	given->ReplaceInt32("copies", 3);
	given->ReplaceString("destination", "office");
	job.SetSettings(given); // the job owns it now, and frees it

	BMessage* first = job.Settings();
	BMessage* second = job.Settings();
	ASSERT_NE(first, nullptr);
	EXPECT_NE(first, second);
	EXPECT_EQ(job.FirstPage(), 2);
	EXPECT_EQ(job.LastPage(), 10);
	EXPECT_EQ(string_of(first, "paper"), "Letter");
	EXPECT_EQ(first->GetInt32("orientation", -1), 1);
	EXPECT_EQ(first->GetInt32("copies", 0), 3);
	EXPECT_EQ(string_of(first, "destination"), "office");
	EXPECT_EQ(rect_of(first, "printable_rect"), BRect(50, 50, 742, 562));

	// Changing or freeing a copy leaves the job alone; a copy given back sets it again.
	first->ReplaceInt32("orientation", 0);
	delete first;
	EXPECT_EQ(job.PaperRect(), BRect(0, 0, 792, 612));
	BPrintJob other("other");
	EXPECT_TRUE(other.IsSettingsMessageValid(second));
	other.SetSettings(second);
	EXPECT_EQ(other.PrintableRect(), BRect(50, 50, 742, 562));
	EXPECT_EQ(other.LastPage(), 10);
}

TEST(PrintSettingsTest, AJobWithoutSettingsPrintsEveryPageOnAUsualPaper)
{
	BPrintJob job("defaults");
	EXPECT_EQ(job.FirstPage(), 1);
	EXPECT_EQ(job.LastPage(), INT32_MAX);
	BRect paper = job.PaperRect();
	bool a4 = fabsf(paper.Width() - kA4Width) < 0.5 && fabsf(paper.Height() - kA4Height) < 0.5;
	bool letter = paper.Width() == 612 && paper.Height() == 792;
	EXPECT_TRUE(a4 || letter) << paper.Width() << " x " << paper.Height();
	EXPECT_TRUE(paper.Contains(job.PrintableRect()));
	int32 x = 0, y = 0;
	job.GetResolution(&x, &y);
	EXPECT_EQ(x, 72);
	EXPECT_EQ(y, 72);
}

TEST(PrintSettingsTest, MessagesThatMakeNoPageAreRefusedAndChangeNothing)
{
	struct Case
	{
		const char* name;
		void (*spoil)(BMessage* message);
	};
	const Case cases[] = {
	    {"another what", [](BMessage* m) { m->what = 'abcd'; }},
	    {"no paper width", [](BMessage* m) { m->ReplaceFloat("paper_width", 0); }},
	    {"negative height", [](BMessage* m) { m->ReplaceFloat("paper_height", -5); }},
	    {"margins wider than the page",
	     [](BMessage* m) {
		     m->ReplaceFloat("margin_left", 500);
		     m->ReplaceFloat("margin_right", 500);
	     }},
	    {"negative margin", [](BMessage* m) { m->ReplaceFloat("margin_top", -1); }},
	    {"scale of zero", [](BMessage* m) { m->ReplaceFloat("scale", 0); }},
	    {"orientation 7", [](BMessage* m) { m->ReplaceInt32("orientation", 7); }},
	    {"no copies", [](BMessage* m) { m->ReplaceInt32("copies", 0); }},
	    {"range backwards",
	     [](BMessage* m) {
		     m->ReplaceInt32("first_page", 5);
		     m->ReplaceInt32("last_page", 2);
	     }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BPrintJob job("refused");
		job.SetSettings(make_settings("Letter", 612, 792, 0, 72));
		BMessage* bad = make_settings("A4", kA4Width, kA4Height, 1, 20);
		c.spoil(bad);
		EXPECT_FALSE(job.IsSettingsMessageValid(bad));
		job.SetSettings(bad);
		EXPECT_EQ(job.PaperRect(), BRect(0, 0, 612, 792));
		EXPECT_EQ(job.PrintableRect(), BRect(72, 72, 540, 720));
	}
	BPrintJob job("null");
	EXPECT_FALSE(job.IsSettingsMessageValid(NULL));
}
