// Line boxes: every glyph row of a line inside its own box, at every size of the editor's
// fonts, so that redrawing one line leaves its neighbours whole; lines stand exactly where
// they belong however far down a long text they are.
#include "TextViewTest.h"

#include "interface/WindowPrivate.h"

#include <string>
#include <vector>

using namespace BPrivate;

namespace {

const char* kProbe = "gjpqy_";

struct Frame
{
	std::vector<uint8> pixels;
	int32 width = 0;
	int32 height = 0;

	bool Ink(int32 x, int32 y) const
	{
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return p[0] < 250 || p[1] < 250 || p[2] < 250;
	}
	// Rows [top, top + rows) of the window, for comparing.
	std::vector<uint8> Rows(int32 top, int32 rows) const
	{
		size_t row = (size_t)width * 4;
		return std::vector<uint8>(pixels.begin() + top * row, pixels.begin() + (top + rows) * row);
	}
};

class LineBoxTest : public TextViewTest
{
protected:
	Frame Grab()
	{
		Frame frame;
		EXPECT_EQ(B_OK, copy_window_frame(window, frame.pixels, &frame.width, &frame.height));
		return frame;
	}

	// An unfocused view (no caret to blink between two grabs) in the font.
	float Prepare(const BFont& font, const std::string& text)
	{
		Lock();
		view->MakeFocus(false);
		view->SetFontAndColor(&font);
		view->SetText(text.data(), (int32)text.size());
		float height = view->LineHeight(0);
		Unlock();
		Idle();
		return height;
	}

	void InvalidateLine(int32 line, float height)
	{
		Lock();
		view->Invalidate(BRect(0, line * height, 399, (line + 1) * height - 1));
		Unlock();
		Idle();
	}
};

struct FontCase
{
	const char* name;
	const BFont* font;
};

} // namespace

TEST_F(LineBoxTest, GlyphsStayInsideTheirLineAtEverySize)
{
	const FontCase families[] = {{"fixed", be_fixed_font}, {"plain", be_plain_font}};
	for (const FontCase& family : families) {
		for (int32 size = 6; size <= 24; size++) {
			SCOPED_TRACE(std::string(family.name) + " " + std::to_string(size));
			BFont font(family.font);
			font.SetSize(size);

			// Only the middle line holds ink: all of it inside rows [h, 2h), the
			// descenders and the underscore included.
			float h = Prepare(font, std::string("\n") + kProbe + "\n\n");
			int32 line = (int32)h;
			Frame alone = Grab();
			int32 inkTop = -1, inkBottom = -1;
			for (int32 y = 0; y < 300; y++) {
				for (int32 x = 0; x < 200; x++) {
					if (alone.Ink(x, y)) {
						if (inkTop < 0)
							inkTop = y;
						inkBottom = y;
						break;
					}
				}
			}
			ASSERT_GE(inkTop, 0) << "nothing drawn";
			EXPECT_GE(inkTop, line);
			EXPECT_LE(inkBottom, 2 * line - 1);

			// Three lines of the probe: redrawing the one below or the line itself changes
			// nothing.
			Prepare(font, std::string(kProbe) + "\n" + kProbe + "\n" + kProbe);
			Frame before = Grab();
			InvalidateLine(2, h);
			EXPECT_TRUE(before.Rows(0, 3 * line) == Grab().Rows(0, 3 * line))
			    << "line below redrawn";
			InvalidateLine(1, h);
			EXPECT_TRUE(before.Rows(0, 3 * line) == Grab().Rows(0, 3 * line)) << "line redrawn";

			// Typed and deleted characters leave nothing behind: the edited screen is what a
			// full redraw gives.
			Lock();
			view->Insert(13, "_gy", 3);
			view->Insert(6, "j", 1);
			view->Delete(13, 15);
			Unlock();
			Idle();
			Frame edited = Grab();
			Lock();
			view->Invalidate();
			Unlock();
			Idle();
			EXPECT_TRUE(Grab().Rows(0, 3 * line) == edited.Rows(0, 3 * line)) << "stale pixels";
		}
	}
}

TEST_F(LineBoxTest, LinesStandExactlyWhereTheyBelongFarDown)
{
	// 1.3 million lines: far past 2^24 pixels, where a float misses every other row.
	const int32 kLines = 1300000;
	std::string text;
	text.reserve((size_t)kLines * 7);
	for (int32 i = 0; i < kLines; i++) {
		text += kProbe;
		if (i + 1 < kLines)
			text += '\n';
	}
	BFont font(be_fixed_font);
	int32 h = (int32)Prepare(font, text);
	ASSERT_GT(h, 0);
	Lock();
	ASSERT_EQ(kLines, view->CountLines());
	Unlock();
	// Line 0 at the top of the view, as the reference picture of a line box.
	Frame top = Grab();
	std::vector<uint8> box = top.Rows(0, h);

	const int32 lines[] = {1, 1199000, 1250000, kLines - 3, kLines - 1};
	for (int32 line : lines) {
		SCOPED_TRACE("line " + std::to_string(line));
		int64 exactTop = (int64)line * h;
		Lock();
		view->ScrollTo(BPoint(0, (float)exactTop));
		// The float scroll position may be a row off the line's top; the line is drawn
		// where the exact distance from it puts it.
		double scrolled = view->Bounds().top;
		Unlock();
		Idle();
		int32 y = (int32)(exactTop - scrolled);
		ASSERT_GE(y, -1);
		ASSERT_LE(y, 1);
		Frame frame = Grab();
		// This line and the ones after it (as many as fit), each exactly h rows on.
		for (int32 next = 0; next < 3 && line + next < kLines; next++) {
			int32 at = y + next * h;
			if (at < 0)
				continue;
			EXPECT_TRUE(box == frame.Rows(at, h)) << "line " << line + next << " misplaced";
		}
	}
}
