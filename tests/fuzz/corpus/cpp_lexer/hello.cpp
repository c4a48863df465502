#include <Application.h>
#include <View.h>
#include <Window.h>

// Draws its greeting in large black letters on white.
class HelloView : public BView
{
public:
	HelloView(BRect frame) : BView(frame, "hello", B_FOLLOW_ALL, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}

	void Draw(BRect)
	{
		SetFont(be_bold_font);
		SetFontSize(36);
		SetHighColor(0, 0, 0);
		DrawString("Hello, Be API", BPoint(20, 60));
	}
};

class HelloWindow : public BWindow
{
public:
	HelloWindow()
	    : BWindow(BRect(100, 100, 419, 199), "Hello Kelm", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE)
	{
		AddChild(new HelloView(Bounds()));
	}
};

int main()
{
	BApplication app("application/x-vnd.Kelm-Hello");
	(new HelloWindow())->Show();
	app.Run();
	return 0;
}
