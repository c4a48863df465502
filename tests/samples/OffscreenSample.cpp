// A small Be API program that draws offscreen: a bitmap that accepts views is drawn into
// once and then copied to the window; a picture of a badge is recorded once and stamped in
// two places; a star is a BShape, a wave is a Bézier curve, a pie slice uses the centre
// form of FillArc, a triangle is a BPolygon, and stripes are clipped to a ring, a picture less another.
// A click writes the bitmap's centre pixel to standard output; Escape quits.
#include <Application.h>
#include <Bitmap.h>
#include <Picture.h>
#include <Polygon.h>
#include <Shape.h>
#include <View.h>
#include <Window.h>

#include <math.h>
#include <stdio.h>

class CanvasView : public BView {
public:
	CanvasView(BRect frame)
		: BView(frame, "canvas", B_FOLLOW_ALL, B_WILL_DRAW),
		  fBitmap(new BBitmap(BRect(0, 0, 99, 99), B_RGB32, true)),
		  fBadge(NULL),
		  fMask(NULL),
		  fHole(NULL)
	{
		SetViewColor(255, 255, 255);

		// Drawn once, offscreen.
		BView* offscreen = new BView(fBitmap->Bounds(), "offscreen", B_FOLLOW_NONE, 0);
		fBitmap->AddChild(offscreen);
		if (fBitmap->Lock()) {
			offscreen->SetHighColor(255, 220, 0);
			offscreen->FillRect(offscreen->Bounds());
			offscreen->SetHighColor(0, 120, 0);
			offscreen->FillArc(BPoint(50, 50), 40, 40, 0, 270);
			offscreen->SetHighColor(0, 0, 0);
			offscreen->SetPenSize(3);
			BPoint wave[4] = {BPoint(5, 95), BPoint(30, 60), BPoint(70, 130), BPoint(95, 80)};
			offscreen->StrokeBezier(wave);
			offscreen->Sync();
			fBitmap->Unlock();
		}
	}

	~CanvasView()
	{
		delete fBitmap;
		delete fBadge;
		delete fMask;
		delete fHole;
	}

	void AttachedToWindow()
	{
		// A badge: a red square in a blue frame, recorded rather than drawn.
		BeginPicture(new BPicture);
		SetHighColor(30, 60, 200);
		FillRect(BRect(0, 0, 39, 39));
		SetHighColor(220, 30, 30);
		FillRect(BRect(6, 6, 33, 33));
		fBadge = EndPicture();

		BeginPicture(new BPicture);
		FillEllipse(BPoint(40, 40), 38, 38);
		fMask = EndPicture();
		BeginPicture(new BPicture);
		FillEllipse(BPoint(40, 40), 18, 18);
		fHole = EndPicture();
		SetHighColor(0, 0, 0);
	}

	void Draw(BRect)
	{
		DrawBitmap(fBitmap, BPoint(10, 10));

		DrawPicture(fBadge, BPoint(130, 10));
		DrawPicture(fBadge, BPoint(130, 70));

		BShape star;
		for (int i = 0; i < 10; i++) {
			float radius = (i % 2) ? 16 : 40;
			float angle = i * M_PI / 5 - M_PI / 2;
			BPoint point(250 + radius * cos(angle), 55 + radius * sin(angle));
			if (i == 0)
				star.MoveTo(point);
			else
				star.LineTo(point);
		}
		star.Close();
		SetHighColor(240, 140, 0);
		FillShape(&star);
		SetHighColor(0, 0, 0);
		StrokeShape(&star);

		BPoint corners[3] = {BPoint(320, 130), BPoint(380, 130), BPoint(350, 80)};
		BPolygon triangle(corners, 3);
		SetHighColor(120, 0, 160);
		FillPolygon(&triangle);

		// Stripes seen only through the ring the mask picture leaves.
		PushState();
		ClipToPicture(fMask, BPoint(20, 150));
		ClipToInversePicture(fHole, BPoint(20, 150));
		for (int y = 150; y < 232; y += 8) {
			SetHighColor(0, 150, 200);
			FillRect(BRect(20, y, 100, y + 3));
			SetHighColor(0, 60, 90);
			FillRect(BRect(20, y + 4, 100, y + 7));
		}
		PopState();

		SetHighColor(0, 0, 0);
		StrokeArc(BPoint(250, 190), 40, 25, 30, 300);
	}

	void MouseDown(BPoint)
	{
		const uint8* bits = (const uint8*)fBitmap->Bits() + 40 * fBitmap->BytesPerRow();
		const uint8* pixel = bits + 30 * 4;
		printf("bitmap pixel %d %d %d\n", pixel[2], pixel[1], pixel[0]);
		fflush(stdout);
	}

	void KeyDown(const char* bytes, int32 numBytes)
	{
		if (numBytes == 1 && bytes[0] == B_ESCAPE)
			Window()->PostMessage(B_QUIT_REQUESTED);
		else
			BView::KeyDown(bytes, numBytes);
	}

private:
	BBitmap* fBitmap;
	BPicture* fBadge;
	BPicture* fMask;
	BPicture* fHole;
};

class OffscreenWindow : public BWindow {
public:
	OffscreenWindow()
		: BWindow(BRect(100, 100, 499, 349), "Offscreen", B_TITLED_WINDOW,
			  B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE)
	{
		CanvasView* canvas = new CanvasView(Bounds());
		AddChild(canvas);
		canvas->MakeFocus(true);
	}
};

class OffscreenApp : public BApplication {
public:
	OffscreenApp() : BApplication("application/x-vnd.Sample-Offscreen") {}

	void ReadyToRun()
	{
		(new OffscreenWindow)->Show();
		printf("ready\n");
		fflush(stdout);
	}
};

int
main()
{
	OffscreenApp app;
	app.Run();
	return 0;
}
