// A small Be API program with the choice controls: a group of radio buttons, a slider with
// hash marks that reports while it is dragged, a colour control, a picture button, a tab
// view, and a swatch of the chosen colour that can be dragged onto a second window, which
// takes the colour. Each change is written to standard output; Escape in the first window
// quits.
#include <Application.h>
#include <ColorControl.h>
#include <MessageFilter.h>
#include <Picture.h>
#include <PictureButton.h>
#include <RadioButton.h>
#include <Slider.h>
#include <TabView.h>
#include <View.h>
#include <Window.h>

#include <stdarg.h>
#include <stdio.h>

enum {
	kSize = 'size',
	kVolume = 'volu',
	kVolumeChanging = 'volc',
	kColor = 'colr',
	kPicture = 'pict',
	kDraggedColor = 'dcol'
};

static void
say(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	vprintf(format, args);
	va_end(args);
	printf("\n");
	fflush(stdout);
}

// Shows a colour; a press drags it away as a message.
class SwatchView : public BView {
public:
	SwatchView(BRect frame) : BView(frame, "swatch", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetColor(make_color(0, 0, 0));
	}

	void SetColor(rgb_color color)
	{
		fColor = color;
		SetViewColor(color);
		Invalidate();
	}

	void MouseDown(BPoint where)
	{
		BMessage drag(kDraggedColor);
		drag.AddData("RGBColor", B_RGB_COLOR_TYPE, &fColor, sizeof(fColor));
		DragMessage(&drag, Bounds());
	}

private:
	rgb_color fColor;
};

class PagesView : public BTabView {
public:
	PagesView(BRect frame) : BTabView(frame, "pages", B_WIDTH_FROM_LABEL) {}

	void Select(int32 index)
	{
		BTabView::Select(index);
		if (Window() != NULL && TabAt(index) != NULL)
			say("tab %s", TabAt(index)->Label());
	}
};

// Escape anywhere in the window quits the program.
static filter_result
quit_on_escape(BMessage* message, BHandler**, BMessageFilter*)
{
	const char* bytes;
	if (message->FindString("bytes", &bytes) == B_OK && bytes[0] == B_ESCAPE) {
		be_app->PostMessage(B_QUIT_REQUESTED);
		return B_SKIP_MESSAGE;
	}
	return B_DISPATCH_MESSAGE;
}

class ControlsWindow : public BWindow {
public:
	ControlsWindow()
		: BWindow(BRect(60, 60, 509, 389), "Controls", B_TITLED_WINDOW,
			  B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE)
	{
		BView* back = new BView(Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(216, 216, 216);
		AddChild(back);

		BView* sizes = new BView(BRect(10, 10, 150, 90), "sizes", B_FOLLOW_NONE, 0);
		sizes->SetViewColor(216, 216, 216);
		const char* names[3] = {"Small", "Medium", "Large"};
		for (int i = 0; i < 3; i++) {
			BMessage* message = new BMessage(kSize);
			message->AddString("size", names[i]);
			BRadioButton* radio = new BRadioButton(BRect(0, i * 25, 130, i * 25 + 20), names[i],
				names[i], message);
			if (i == 0)
				radio->SetValue(B_CONTROL_ON);
			sizes->AddChild(radio);
		}
		back->AddChild(sizes);

		fSlider = new BSlider(BRect(160, 10, 440, 70), "volume", "Volume",
			new BMessage(kVolume), 0, 100);
		fSlider->SetModificationMessage(new BMessage(kVolumeChanging));
		fSlider->SetHashMarks(B_HASH_MARKS_BOTTOM);
		fSlider->SetHashMarkCount(11);
		fSlider->SetLimitLabels("Quiet", "Loud");
		rgb_color fill = make_color(0, 100, 200);
		fSlider->UseFillColor(true, &fill);
		back->AddChild(fSlider);

		fColors = new BColorControl(BPoint(10, 100), B_CELLS_32x8, 6, "colors",
			new BMessage(kColor));
		back->AddChild(fColors);

		BPicture* off = Picture(back, make_color(200, 40, 40));
		BPicture* on = Picture(back, make_color(40, 160, 40));
		fPictureButton = new BPictureButton(BRect(390, 100, 429, 139), "picture", off, on,
			new BMessage(kPicture), B_TWO_STATE_BUTTON);
		delete off;
		delete on;
		back->AddChild(fPictureButton);

		PagesView* pages = new PagesView(BRect(10, 170, 300, 320));
		BRect page = pages->ContainerView()->Bounds();
		BView* first = new BView(page, "First", B_FOLLOW_ALL, B_WILL_DRAW);
		first->SetViewColor(255, 230, 120);
		BView* second = new BView(page, "Second", B_FOLLOW_ALL, B_WILL_DRAW);
		second->SetViewColor(120, 220, 230);
		pages->AddTab(first);
		pages->AddTab(second);
		back->AddChild(pages);

		fSwatch = new SwatchView(BRect(320, 190, 439, 259));
		back->AddChild(fSwatch);

		AddCommonFilter(new BMessageFilter(B_KEY_DOWN, quit_on_escape));
	}

	void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kSize:
				say("size %s", message->FindString("size"));
				break;
			case kVolumeChanging:
				say("volume changing %d", (int)fSlider->Value());
				break;
			case kVolume:
				say("volume %d", (int)fSlider->Value());
				break;
			case kColor: {
				rgb_color color = fColors->ValueAsColor();
				fSwatch->SetColor(color);
				say("color %d %d %d", color.red, color.green, color.blue);
				break;
			}
			case kPicture:
				say("picture button %d", (int)fPictureButton->Value());
				break;
			default:
				BWindow::MessageReceived(message);
		}
	}

private:
	// A square with a dark border, recorded for the picture button.
	static BPicture* Picture(BView* view, rgb_color fill)
	{
		view->BeginPicture(new BPicture);
		view->SetHighColor(fill);
		view->FillRect(BRect(0, 0, 39, 39));
		view->SetHighColor(0, 0, 0);
		view->StrokeRect(BRect(0, 0, 39, 39));
		return view->EndPicture();
	}

	BSlider* fSlider;
	BColorControl* fColors;
	BPictureButton* fPictureButton;
	SwatchView* fSwatch;
};

// Takes colours dropped on it.
class DropView : public BView {
public:
	DropView(BRect frame) : BView(frame, "drop", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}

	void MessageReceived(BMessage* message)
	{
		const void* data;
		ssize_t size;
		if (message->WasDropped()
			&& message->FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) == B_OK
			&& size == sizeof(rgb_color)) {
			rgb_color color = *(const rgb_color*)data;
			SetViewColor(color);
			Invalidate();
			BPoint where = ConvertFromScreen(message->DropPoint());
			say("dropped %d %d %d at %d %d", color.red, color.green, color.blue, (int)where.x,
				(int)where.y);
			return;
		}
		BView::MessageReceived(message);
	}

	void MouseMoved(BPoint where, uint32 transit, const BMessage* drag)
	{
		if (drag != NULL && drag->what == kDraggedColor && transit == B_ENTERED_VIEW)
			say("drag entered");
	}

};

class ControlsApp : public BApplication {
public:
	ControlsApp() : BApplication("application/x-vnd.Sample-Controls") {}

	void ReadyToRun()
	{
		(new ControlsWindow)->Show();
		BWindow* target = new BWindow(BRect(600, 100, 799, 249), "Drop Target",
			B_TITLED_WINDOW, B_NOT_RESIZABLE);
		target->AddChild(new DropView(target->Bounds()));
		target->Show();
		say("ready");
	}
};

int
main()
{
	ControlsApp app;
	app.Run();
	return 0;
}
