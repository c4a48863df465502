// Offscreen drawing: views in a bitmap draw into its bits; pictures record drawing and play
// it back moved, with the state it was recorded in, or clip to it; shapes, Bézier curves,
// polygons and the centre forms of arcs land on the pixels they describe.
#include <Archivable.h>
#include <Bitmap.h>
#include <DataIO.h>
#include <Message.h>
#include <Picture.h>
#include <Polygon.h>
#include <Region.h>
#include <Shape.h>
#include <View.h>

#include <gtest/gtest.h>

#include "HeadlessWindow.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};

// A white 40x30 B_RGBA32 bitmap holding one view that covers it.
class Offscreen : public HeadlessWindowTest {
protected:
	void SetUp() override
	{
		bitmap.reset(new BBitmap(BRect(0, 0, 39, 29), B_RGBA32, true));
		ASSERT_EQ(bitmap->InitCheck(), B_OK);
		view = new BView(bitmap->Bounds(), "canvas", B_FOLLOW_NONE, B_WILL_DRAW);
		bitmap->AddChild(view);
		Draw([](BView* v) {
			v->SetHighColor(kWhite);
			v->FillRect(v->Bounds());
		});
	}

	void Draw(const std::function<void(BView*)>& draw)
	{
		ASSERT_TRUE(bitmap->Lock());
		draw(view);
		view->Sync();
		bitmap->Unlock();
	}

	rgb_color At(int32 x, int32 y) const
	{
		const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
		return make_color(p[2], p[1], p[0], p[3]);
	}

	int32 Count(rgb_color color) const
	{
		int32 count = 0;
		for (int32 y = 0; y < 30; y++)
			for (int32 x = 0; x < 40; x++)
				count += At(x, y) == color;
		return count;
	}

	std::unique_ptr<BBitmap> bitmap;
	BView* view = nullptr;
};

} // namespace

TEST_F(Offscreen, ViewsDrawIntoTheBits)
{
	Draw([](BView* v) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(2, 3, 9, 7));
	});
	EXPECT_EQ(At(2, 3), kRed);
	EXPECT_EQ(At(9, 7), kRed);
	EXPECT_EQ(At(10, 7), kWhite);
	EXPECT_EQ(At(9, 8), kWhite);
	EXPECT_EQ(Count(kRed), 8 * 5);
}

TEST_F(Offscreen, ChildrenAreFoundAndRemoved)
{
	EXPECT_EQ(bitmap->CountChildren(), 1);
	EXPECT_EQ(bitmap->ChildAt(0), view);
	EXPECT_EQ(bitmap->FindView("canvas"), view);
	EXPECT_EQ(bitmap->FindView(BPoint(5, 5)), view);
	EXPECT_EQ(bitmap->FindView("nothing"), nullptr);
	EXPECT_EQ(bitmap->ChildAt(1), nullptr);
	ASSERT_TRUE(bitmap->RemoveChild(view));
	EXPECT_EQ(bitmap->CountChildren(), 0);
	delete view;
	view = nullptr;
}

TEST_F(Offscreen, PixelsSetThroughBitsStayUnderLaterDrawing)
{
	// A blue pixel written directly, then a red rectangle beside it.
	uint8* p = (uint8*)bitmap->Bits() + 20 * bitmap->BytesPerRow() + 30 * 4;
	p[0] = 255;
	p[1] = 0;
	p[2] = 0;
	p[3] = 255;
	Draw([](BView* v) {
		v->SetHighColor(kRed);
		v->FillRect(BRect(0, 0, 3, 3));
	});
	EXPECT_EQ(At(30, 20), kBlue);
	EXPECT_EQ(At(1, 1), kRed);
}

TEST(OffscreenBitmap, WithoutAcceptsViewsThereIsNoLock)
{
	BBitmap bitmap(BRect(0, 0, 9, 9), B_RGBA32);
	EXPECT_FALSE(bitmap.Lock());
	EXPECT_EQ(bitmap.CountChildren(), 0);
	BView* view = new BView(BRect(0, 0, 9, 9), "v", B_FOLLOW_NONE, 0);
	bitmap.AddChild(view); // refused: the view stays the caller's
	EXPECT_EQ(view->Window(), nullptr);
	delete view;
}

TEST_F(Offscreen, ShapesBeziersAndPolygonsFill)
{
	struct Case {
		const char* name;
		std::function<void(BView*)> draw;
		BPoint inside, outside;
	} cases[] = {
		{"shape",
			[](BView* v) {
				BShape shape;
				shape.MoveTo(BPoint(5, 5));
				shape.LineTo(BPoint(30, 5));
				shape.LineTo(BPoint(30, 25));
				shape.Close();
				v->FillShape(&shape);
			},
			BPoint(27, 8), BPoint(8, 22)},
		{"bezier",
			[](BView* v) {
				BPoint points[4] = {BPoint(5, 25), BPoint(5, 0), BPoint(35, 0), BPoint(35, 25)};
				v->FillBezier(points);
			},
			BPoint(20, 15), BPoint(20, 2)},
		{"polygon",
			[](BView* v) {
				BPoint points[3] = {BPoint(5, 25), BPoint(20, 2), BPoint(35, 25)};
				BPolygon polygon(points, 3);
				v->FillPolygon(&polygon);
			},
			BPoint(20, 20), BPoint(6, 5)},
		{"arc around a centre",
			[](BView* v) {
				// The upper right quarter of a circle around (20, 15).
				v->FillArc(BPoint(20, 15), 10, 10, 0, 90);
			},
			BPoint(24, 11), BPoint(16, 19)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Draw([&](BView* v) {
			v->SetHighColor(kWhite);
			v->FillRect(v->Bounds());
			v->SetHighColor(kRed);
			c.draw(v);
		});
		EXPECT_EQ(At((int32)c.inside.x, (int32)c.inside.y), kRed);
		EXPECT_EQ(At((int32)c.outside.x, (int32)c.outside.y), kWhite);
	}
}

TEST_F(Offscreen, StrokesFollowTheOutline)
{
	Draw([](BView* v) {
		v->SetHighColor(kRed);
		BShape shape;
		shape.MoveTo(BPoint(2, 10));
		shape.LineTo(BPoint(37, 10));
		v->StrokeShape(&shape);
		BPoint points[4] = {BPoint(2, 25), BPoint(12, 25), BPoint(27, 25), BPoint(37, 25)};
		v->StrokeBezier(points);
		v->StrokeArc(BPoint(20, 15), 4, 4, 0, 360);
	});
	EXPECT_EQ(At(20, 10), kRed);	  // the shape's line
	EXPECT_EQ(At(20, 25), kRed);	  // a straight Bézier
	EXPECT_EQ(At(24, 15), kRed);	  // the circle's right end
	EXPECT_EQ(At(20, 15), kWhite); // its inside
	EXPECT_EQ(At(20, 5), kWhite);
}

TEST_F(Offscreen, PictureReplaysMovedWithItsRecordedState)
{
	BPicture picture;
	Draw([&](BView* v) {
		v->BeginPicture(&picture);
		v->SetHighColor(kBlue);
		v->FillRect(BRect(0, 0, 4, 4));
		v->SetHighColor(kRed);
		v->FillRect(BRect(5, 0, 9, 4));
		EXPECT_EQ(v->EndPicture(), &picture);
	});
	// Recording draws nothing.
	EXPECT_EQ(Count(kWhite), 40 * 30);
	EXPECT_EQ(picture.CountOperations(), 2);
	Draw([&](BView* v) {
		v->SetHighColor(make_color(0, 255, 0));
		v->DrawPicture(&picture, BPoint(10, 20));
		v->DrawPicture(&picture, BPoint(25, 2));
		// The view's own state is as it was.
		EXPECT_EQ(v->HighColor(), make_color(0, 255, 0));
	});
	EXPECT_EQ(At(10, 20), kBlue);
	EXPECT_EQ(At(15, 24), kRed);
	EXPECT_EQ(At(25, 2), kBlue);
	EXPECT_EQ(At(34, 6), kRed);
	EXPECT_EQ(Count(kBlue) + Count(kRed), 2 * 50);
}

TEST_F(Offscreen, PictureKeepsCopiesOfWhatItWasGiven)
{
	// The caller's points and shape change after recording; the picture does not.
	BPicture picture;
	BPoint points[3] = {BPoint(0, 0), BPoint(10, 0), BPoint(0, 10)};
	BShape shape;
	shape.MoveTo(BPoint(20, 0));
	shape.LineTo(BPoint(30, 0));
	shape.LineTo(BPoint(20, 10));
	shape.Close();
	Draw([&](BView* v) {
		v->BeginPicture(&picture);
		v->SetHighColor(kRed);
		v->FillPolygon(points, 3);
		v->FillShape(&shape);
		v->EndPicture();
	});
	points[1] = BPoint(0, 1);
	shape.Clear();
	Draw([&](BView* v) { v->DrawPicture(&picture, BPoint(0, 0)); });
	EXPECT_EQ(At(6, 2), kRed);
	EXPECT_EQ(At(26, 2), kRed);
}

TEST_F(Offscreen, RecordedLinesMoveThePen)
{
	// Lines drawn from the pen: each starts where the last one ended, recorded or not.
	BPicture picture;
	Draw([&](BView* v) {
		v->BeginPicture(&picture);
		v->SetHighColor(kRed);
		v->MovePenTo(BPoint(2, 2));
		v->StrokeLine(BPoint(20, 2));
		v->StrokeLine(BPoint(20, 20));
		EXPECT_EQ(v->PenLocation(), BPoint(20, 20));
		v->EndPicture();
	});
	Draw([&](BView* v) { v->DrawPicture(&picture, BPoint(0, 0)); });
	EXPECT_EQ(At(10, 2), kRed);
	EXPECT_EQ(At(20, 10), kRed);
	EXPECT_EQ(At(2, 10), kWhite);
}

TEST_F(Offscreen, NestedRecordingResumesTheOuterPicture)
{
	BPicture outer, inner;
	Draw([&](BView* v) {
		v->BeginPicture(&outer);
		v->FillRect(BRect(0, 0, 1, 1));
		v->BeginPicture(&inner);
		v->FillRect(BRect(0, 0, 1, 1));
		EXPECT_EQ(v->EndPicture(), &inner);
		v->FillRect(BRect(0, 0, 1, 1));
		EXPECT_EQ(v->EndPicture(), &outer);
		EXPECT_EQ(v->EndPicture(), nullptr);
	});
	EXPECT_EQ(outer.CountOperations(), 2);
	EXPECT_EQ(inner.CountOperations(), 1);
}

TEST_F(Offscreen, ClipToPictureAndItsInverse)
{
	BPicture mask;
	Draw([&](BView* v) {
		v->BeginPicture(&mask);
		v->FillRect(BRect(0, 0, 9, 9));
		v->EndPicture();
	});
	struct Case {
		bool inverse;
		rgb_color inside, outside;
	} cases[] = {{false, kRed, kWhite}, {true, kWhite, kRed}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.inverse ? "inverse" : "picture");
		Draw([&](BView* v) {
			v->ConstrainClippingRegion(NULL);
			v->SetHighColor(kWhite);
			v->FillRect(v->Bounds());
			if (c.inverse)
				v->ClipToInversePicture(&mask, BPoint(5, 5));
			else
				v->ClipToPicture(&mask, BPoint(5, 5));
			v->SetHighColor(kRed);
			v->FillRect(v->Bounds());
			v->ConstrainClippingRegion(NULL);
		});
		EXPECT_EQ(At(5, 5), c.inside);
		EXPECT_EQ(At(14, 14), c.inside);
		EXPECT_EQ(At(15, 14), c.outside);
		EXPECT_EQ(At(4, 5), c.outside);
		EXPECT_EQ(Count(c.inside == kRed ? kRed : kWhite), 100);
	}
}

namespace {

// One of each recorded call, in a state that differs from the defaults.
void
record_every_call(BView* v)
{
	v->SetHighColor(kRed);
	v->SetLowColor(kBlue);
	v->SetPenSize(2);
	v->SetDrawingMode(B_OP_OVER);
	v->MovePenTo(BPoint(1, 1));
	v->StrokeLine(BPoint(8, 1));
	v->StrokeRect(BRect(1, 3, 6, 7), B_MIXED_COLORS);
	v->FillRect(BRect(8, 3, 11, 6), B_SOLID_LOW);
	BRegion region(BRect(13, 1, 15, 3));
	region.Include(BRect(16, 4, 18, 6));
	v->FillRegion(&region);
	v->StrokeRoundRect(BRect(20, 1, 28, 7), 2, 2);
	v->FillRoundRect(BRect(30, 1, 38, 7), 3, 2);
	v->StrokeEllipse(BRect(1, 9, 9, 15));
	v->FillEllipse(BRect(11, 9, 17, 15));
	v->StrokeEllipse(BPoint(22, 12), 3, 2);
	v->FillEllipse(BPoint(30, 12), 3, 3);
	v->StrokeArc(BRect(33, 9, 39, 15), 0, 180);
	v->FillArc(BRect(1, 17, 7, 23), 90, 180);
	v->StrokeArc(BPoint(12, 20), 3, 3, 0, 270);
	v->FillArc(BPoint(18, 20), 2, 3, 45, 90);
	v->StrokeTriangle(BPoint(22, 17), BPoint(27, 17), BPoint(22, 22));
	v->FillTriangle(BPoint(29, 17), BPoint(34, 17), BPoint(29, 22));
	BPoint polygon[4] = {BPoint(1, 25), BPoint(5, 24), BPoint(7, 28), BPoint(2, 29)};
	v->StrokePolygon(polygon, 4, false);
	v->FillPolygon(polygon, 3);
	BPoint curve[4] = {BPoint(9, 29), BPoint(10, 23), BPoint(14, 23), BPoint(15, 29)};
	v->StrokeBezier(curve);
	v->FillBezier(curve);
	BShape shape;
	shape.MoveTo(BPoint(17, 24));
	shape.LineTo(BPoint(21, 24));
	shape.LineTo(BPoint(19, 28));
	shape.Close();
	v->StrokeShape(&shape);
	v->FillShape(&shape);
	v->InvertRect(BRect(36, 17, 39, 20));
	BBitmap dot(BRect(0, 0, 2, 2), B_RGBA32);
	memset(dot.Bits(), 0x80, dot.BitsLength());
	v->DrawBitmap(&dot, BPoint(23, 24));
	v->DrawBitmap(&dot, BRect(27, 24, 31, 28));
	v->DrawBitmap(&dot, BRect(0, 0, 1, 1), BRect(33, 24, 35, 26));
	BFont font(be_bold_font);
	font.SetSize(9);
	v->SetFont(&font);
	v->DrawString("Ab", BPoint(24, 19));
}

// The view's pixels, top row first.
std::vector<uint32>
pixels_of(const BBitmap* bitmap)
{
	std::vector<uint32> pixels;
	int32 width = bitmap->Bounds().IntegerWidth() + 1;
	for (int32 y = 0; y <= bitmap->Bounds().IntegerHeight(); y++) {
		const uint32* row = (const uint32*)((const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow());
		pixels.insert(pixels.end(), row, row + width);
	}
	return pixels;
}

std::string
flattened(BPicture* picture)
{
	BMallocIO io;
	EXPECT_EQ(picture->Flatten(&io), B_OK);
	return std::string((const char*)io.Buffer(), io.BufferLength());
}

status_t
unflatten(BPicture* picture, const std::string& bytes)
{
	BMemoryIO io(bytes.data(), bytes.size());
	return picture->Unflatten(&io);
}

} // namespace

TEST_F(Offscreen, PictureDrawsTheSameAfterFlattenAndArchive)
{
	BPicture picture;
	Draw([&](BView* v) {
		v->BeginPicture(&picture);
		record_every_call(v);
		v->EndPicture();
	});
	ASSERT_GE(picture.CountOperations(), 27);
	Draw([&](BView* v) { v->DrawPicture(&picture, BPoint(0, 0)); });
	std::vector<uint32> expected = pixels_of(bitmap.get());

	struct Route {
		const char* name;
		std::function<BPicture*(BPicture*)> copy;
	} routes[] = {
		{"flattened",
			[](BPicture* original) {
				BPicture* copy = new BPicture;
				EXPECT_EQ(unflatten(copy, flattened(original)), B_OK);
				return copy;
			}},
		{"archived",
			[](BPicture* original) {
				BMessage archive;
				EXPECT_EQ(original->Archive(&archive), B_OK);
				ssize_t size = archive.FlattenedSize();
				std::string bytes(size, '\0');
				EXPECT_EQ(archive.Flatten(&bytes[0], size), B_OK);
				BMessage copy;
				EXPECT_EQ(copy.Unflatten(bytes.data(), size), B_OK);
				return dynamic_cast<BPicture*>(instantiate_object(&copy));
			}},
	};
	for (const Route& route : routes) {
		SCOPED_TRACE(route.name);
		std::unique_ptr<BPicture> copy(route.copy(&picture));
		ASSERT_NE(copy, nullptr);
		EXPECT_EQ(copy->InitCheck(), B_OK);
		EXPECT_EQ(copy->CountOperations(), picture.CountOperations());
		Draw([&](BView* v) {
			v->SetHighColor(kWhite);
			v->FillRect(v->Bounds());
			v->DrawPicture(copy.get(), BPoint(0, 0));
		});
		EXPECT_EQ(pixels_of(bitmap.get()), expected);
		// And the same bytes again: nothing was lost on the way.
		EXPECT_EQ(flattened(copy.get()), flattened(&picture));
	}
}

TEST_F(Offscreen, DamagedPictureBytesAreRefusedAndLoseNothing)
{
	BPicture source;
	BBitmap dot(BRect(0, 0, 1, 1), B_RGBA32);
	Draw([&](BView* v) {
		v->BeginPicture(&source);
		v->FillRect(BRect(1234.5f, 2, 3, 4));
		v->DrawBitmap(&dot, BPoint(1, 1));
		v->DrawString("x", BPoint(2, 2));
		v->EndPicture();
	});
	const std::string good = flattened(&source);
	const float marker = 1234.5f;
	size_t markerAt = good.find(std::string((const char*)&marker, sizeof(marker)));
	ASSERT_NE(markerAt, std::string::npos);
	auto patched = [&](size_t at, const std::string& with) {
		std::string bytes = good;
		bytes.replace(at, with.size(), with);
		return bytes;
	};
	const float nan = NAN;
	struct Damage {
		const char* name;
		std::string bytes;
	} cases[] = {
		{"empty", ""},
		{"another format", patched(0, "PNG\x0d")},
		{"a later version", patched(4, std::string("\x02\0\0\0", 4))},
		{"a length past the end", patched(8, std::string("\xff\xff\0\0", 4))},
		{"an unknown call", patched(16, "\xee")},
		{"an unknown drawing mode", patched(38, "\x63")},
		{"not a number", patched(markerAt, std::string((const char*)&nan, sizeof(nan)))},
	};
	std::vector<Damage> all(std::begin(cases), std::end(cases));
	// Every truncation of good bytes, too.
	for (size_t length = 0; length < good.size(); length++)
		all.push_back({"truncated", good.substr(0, length)});
	for (const Damage& damage : all) {
		SCOPED_TRACE(std::string(damage.name) + " (" + std::to_string(damage.bytes.size()) + ")");
		BPicture picture(source);
		EXPECT_EQ(unflatten(&picture, damage.bytes), B_BAD_DATA);
		EXPECT_EQ(picture.CountOperations(), 3);
		BMessage archive;
		archive.AddString("class", "BPicture");
		archive.AddData("_data", B_RAW_TYPE, damage.bytes.data(), damage.bytes.size());
		EXPECT_EQ(instantiate_object(&archive), nullptr);
		BPicture fromArchive(&archive);
		EXPECT_NE(fromArchive.InitCheck(), B_OK);
		EXPECT_EQ(fromArchive.CountOperations(), 0);
	}
	BPicture picture;
	EXPECT_EQ(unflatten(&picture, good), B_OK);
	EXPECT_EQ(picture.CountOperations(), 3);
}

TEST(Shape, IteratesRunsAndArchives)
{
	BShape shape;
	shape.MoveTo(BPoint(1, 2));
	shape.LineTo(BPoint(3, 4));
	shape.LineTo(BPoint(5, 6));
	shape.BezierTo(BPoint(7, 8), BPoint(9, 10), BPoint(11, 12));
	shape.Close();
	EXPECT_EQ(shape.Bounds(), BRect(1, 2, 11, 12));
	EXPECT_EQ(shape.CurrentPosition(), BPoint(11, 12));

	struct Recorder : BShapeIterator {
		std::string calls;
		status_t IterateMoveTo(BPoint*) override { calls += "M"; return B_OK; }
		status_t IterateLineTo(int32 n, BPoint*) override
		{
			calls += "L" + std::to_string(n);
			return B_OK;
		}
		status_t IterateBezierTo(int32 n, BPoint* p) override
		{
			calls += "B" + std::to_string(n);
			EXPECT_EQ(p[2], BPoint(11, 12));
			return B_OK;
		}
		status_t IterateClose() override { calls += "C"; return B_OK; }
	};
	Recorder recorder;
	EXPECT_EQ(recorder.Iterate(&shape), B_OK);
	EXPECT_EQ(recorder.calls, "ML2B1C");

	BMessage archive;
	ASSERT_EQ(shape.Archive(&archive), B_OK);
	std::unique_ptr<BArchivable> object(BShape::Instantiate(&archive));
	BShape* copy = dynamic_cast<BShape*>(object.get());
	ASSERT_NE(copy, nullptr);
	Recorder again;
	again.Iterate(copy);
	EXPECT_EQ(again.calls, "ML2B1C");
	EXPECT_EQ(copy->Bounds(), shape.Bounds());
}

TEST(Shape, ArchiveWithTooFewPointsGivesAnEmptyShape)
{
	BMessage archive;
	archive.AddString("class", "BShape");
	archive.AddInt32("ops", 0); // move: one point
	archive.AddPoint("pts", BPoint(1, 1));
	archive.AddInt32("ops", 2); // Bézier: three points, only one given
	archive.AddPoint("pts", BPoint(2, 2));
	BShape shape(&archive);
	EXPECT_FALSE(shape.Bounds().IsValid());
	BMessage bad;
	bad.AddInt32("ops", 99);
	BShape none(&bad);
	EXPECT_FALSE(none.Bounds().IsValid());
}

TEST_F(Offscreen, ShapesBeyondAnyTargetDrawNothing)
{
	// Coordinates past what a device can address are refused whole rather than clipped.
	BShape shape;
	shape.MoveTo(BPoint(5, 5));
	shape.LineTo(BPoint(3e9f, 5));
	shape.LineTo(BPoint(5, 25));
	shape.Close();
	Draw([&](BView* v) {
		v->SetHighColor(kRed);
		v->FillShape(&shape);
		v->StrokeShape(&shape);
	});
	EXPECT_EQ(Count(kRed), 0);
}

TEST(Shape, ArchivedPointsThatAreNoNumbersGiveAnEmptyShape)
{
	BMessage archive;
	archive.AddString("class", "BShape");
	archive.AddInt32("ops", 0);
	archive.AddPoint("pts", BPoint(NAN, 1));
	BShape shape(&archive);
	EXPECT_FALSE(shape.Bounds().IsValid());
}

TEST(Polygon, FrameAndMapTo)
{
	BPoint points[3] = {BPoint(0, 0), BPoint(10, 0), BPoint(10, 20)};
	BPolygon polygon(points, 3);
	EXPECT_EQ(polygon.CountPoints(), 3);
	EXPECT_EQ(polygon.Frame(), BRect(0, 0, 10, 20));
	polygon.MapTo(BRect(0, 0, 10, 20), BRect(100, 100, 120, 110));
	EXPECT_EQ(polygon.Frame(), BRect(100, 100, 120, 110));
	EXPECT_EQ(polygon.Points()[2], BPoint(120, 110));
	BPolygon empty;
	EXPECT_FALSE(empty.Frame().IsValid());
	empty.AddPoints(NULL, 3);
	EXPECT_EQ(empty.CountPoints(), 0);
}
