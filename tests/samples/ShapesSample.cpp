// A small Be API program: a window with drawn shapes, text and a bitmap. Clicking drops a
// marker where the pointer is; typing shows the text under the shapes, Backspace takes the
// last character back, Command-K clears it, Command-C and Command-V copy it to and paste it
// from the system clipboard, a right click opens a pop-up, and Escape quits.
#include <Application.h>
#include <Bitmap.h>
#include <Clipboard.h>
#include <Font.h>
#include <Message.h>
#include <String.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const rgb_color kPanel = {216, 216, 216, 255};
const uint32 kClear = 'clr ';

// A borderless pop-up that does not take the keyboard, as menus are.
class PopupWindow : public BWindow {
public:
	PopupWindow(BPoint where)
		: BWindow(BRect(where.x, where.y, where.x + 99, where.y + 39), "popup",
			  B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, B_AVOID_FOCUS)
	{
		AddChild(new PopupView(Bounds()));
	}

private:
	class PopupView : public BView {
	public:
		PopupView(BRect frame) : BView(frame, "item", B_FOLLOW_ALL, B_WILL_DRAW)
		{
			SetViewColor(255, 255, 200);
		}
		void Draw(BRect) override
		{
			SetHighColor(0, 0, 0);
			StrokeRect(Bounds());
			DrawString("Pop-up", BPoint(10, 24));
		}
		void MouseDown(BPoint) override
		{
			printf("popup clicked\n");
			fflush(stdout);
			Window()->PostMessage(B_QUIT_REQUESTED);
		}
	};
};

class ShapesView : public BView {
public:
	ShapesView(BRect frame)
		: BView(frame, "shapes", B_FOLLOW_ALL, B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS),
		  fBitmap(BRect(0, 0, 31, 31), B_RGBA32)
	{
		SetViewColor(kPanel);
		// A bitmap made here: a blue-to-green gradient with a transparent corner.
		uint8* bits = (uint8*)fBitmap.Bits();
		for (int32 y = 0; y < 32; y++) {
			for (int32 x = 0; x < 32; x++) {
				uint8* p = bits + y * fBitmap.BytesPerRow() + x * 4;
				p[0] = (uint8)(255 - x * 8); // blue
				p[1] = (uint8)(y * 8);		 // green
				p[2] = 40;					 // red
				p[3] = (x + y < 12) ? 0 : 255;
			}
		}
	}

	void AttachedToWindow() override { MakeFocus(true); }

	void MessageReceived(BMessage* message) override
	{
		if (message->what == B_COPY) {
			// The typed text goes to the system clipboard, for other programs too.
			if (be_clipboard->Lock()) {
				be_clipboard->Clear();
				be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, fTyped.String(),
					fTyped.Length());
				be_clipboard->Commit();
				be_clipboard->Unlock();
				printf("copied %s\n", fTyped.String());
				fflush(stdout);
			}
			return;
		}
		if (message->what == B_PASTE) {
			if (be_clipboard->Lock()) {
				const void* text = NULL;
				ssize_t size = 0;
				if (be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &text, &size)
					== B_OK) {
					fTyped.Append((const char*)text, (int32)size);
				}
				be_clipboard->Unlock();
				printf("typed %s\n", fTyped.String());
				fflush(stdout);
				Invalidate();
			}
			return;
		}
		if (message->what == kClear) {
			fTyped = "";
			printf("cleared\n");
			fflush(stdout);
			Invalidate();
			return;
		}
		BView::MessageReceived(message);
	}

	void Draw(BRect) override
	{
		SetHighColor(200, 40, 40);
		FillRect(BRect(20, 20, 119, 79));
		SetHighColor(0, 0, 0);
		StrokeRect(BRect(20, 20, 119, 79));

		SetHighColor(40, 120, 220);
		FillEllipse(BRect(140, 20, 239, 79));
		SetHighColor(20, 60, 110);
		StrokeEllipse(BRect(140, 20, 239, 79));

		SetHighColor(60, 170, 60);
		FillRoundRect(BRect(260, 20, 359, 79), 10, 10);
		SetHighColor(0, 0, 0);
		StrokeLine(BPoint(20, 100), BPoint(359, 100));

		SetDrawingMode(B_OP_ALPHA);
		DrawBitmap(&fBitmap, BPoint(380, 34));
		SetDrawingMode(B_OP_COPY);

		SetHighColor(0, 0, 0);
		SetFont(be_bold_font);
		DrawString("Be API sample", BPoint(20, 130));
		SetFont(be_plain_font);
		BString clicks;
		clicks << "Clicks: " << (int32)fMarks.size();
		DrawString(clicks.String(), BPoint(20, 150));
		BString typed("Typed: ");
		typed << fTyped;
		DrawString(typed.String(), BPoint(20, 170));

		SetHighColor(230, 150, 0);
		for (const BPoint& mark : fMarks)
			FillEllipse(mark, 5, 5);
	}

	void MouseDown(BPoint where) override
	{
		BPoint point;
		uint32 buttons = 0;
		GetMouse(&point, &buttons);
		if (buttons & B_SECONDARY_MOUSE_BUTTON) {
			(new PopupWindow(ConvertToScreen(where)))->Show();
			printf("popup %.0f %.0f\n", where.x, where.y);
			fflush(stdout);
			return;
		}
		MakeFocus(true);
		fMarks.push_back(where);
		printf("click %.0f %.0f\n", where.x, where.y);
		fflush(stdout);
		Invalidate();
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		if (numBytes == 1 && bytes[0] == B_BACKSPACE) {
			if (fTyped.Length() > 0)
				fTyped.Truncate(fTyped.Length() - 1);
		} else if (numBytes == 1 && bytes[0] == B_ESCAPE) {
			Window()->PostMessage(B_QUIT_REQUESTED);
			return;
		} else if ((uint8)bytes[0] >= ' ') {
			fTyped.Append(bytes, numBytes);
		} else {
			BView::KeyDown(bytes, numBytes);
			return;
		}
		printf("typed %s\n", fTyped.String());
		fflush(stdout);
		Invalidate();
	}

private:
	BBitmap fBitmap;
	std::vector<BPoint> fMarks;
	BString fTyped;
};

class SampleWindow : public BWindow {
public:
	SampleWindow(BPoint where)
		: BWindow(BRect(where.x, where.y, where.x + 449, where.y + 199), "Shapes", B_TITLED_WINDOW,
			  B_QUIT_ON_WINDOW_CLOSE | B_ASYNCHRONOUS_CONTROLS)
	{
		ShapesView* view = new ShapesView(Bounds());
		AddChild(view);
		// Command-K clears the typed text.
		AddShortcut('k', B_COMMAND_KEY, new BMessage(kClear), view);
	}
};

class SampleApp : public BApplication {
public:
	SampleApp(BPoint where)
		: BApplication("application/x-vnd.Kelm-ShapesSample"), fWhere(where)
	{
	}
	void ReadyToRun() override
	{
		(new SampleWindow(fWhere))->Show();
		printf("ready\n");
		fflush(stdout);
	}

private:
	BPoint fWhere;
};

} // namespace

// shapes_sample [x y]: the window's left top on screen, (100, 100) by default.
int
main(int argc, char** argv)
{
	BPoint where(100, 100);
	if (argc == 3)
		where = BPoint(atoi(argv[1]), atoi(argv[2]));
	SampleApp app(where);
	app.Run();
	return 0;
}
