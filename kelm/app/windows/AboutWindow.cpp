#include "app/windows/AboutWindow.h"

#include <Application.h>
#include <Bitmap.h>
#include <Font.h>
#include <NodeInfo.h>
#include <Roster.h>
#include <Screen.h>
#include <StringView.h>
#include <TextView.h>

#include "app/windows/AboutView.h"

AboutWindow::AboutWindow(const char* title)
    : BWindow(BRect(100, 100, 410, 290), title, B_FLOATING_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
              B_NOT_ZOOMABLE | B_NOT_RESIZABLE, B_CURRENT_WORKSPACE)
{
	BRect bounds = Bounds();
	float w = bounds.Width();
	float h = bounds.Height();

	fAboutView = new AboutView(bounds, "AboutView");
	AddChild(fAboutView);

	fApplicationName = new BStringView(BRect(60, 1, w - 60, 27), "applicationNameSV", "",
	                                   B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fApplicationName->SetFont(be_bold_font, B_FONT_ALL);
	fAboutView->AddChild(fApplicationName);

	float left = 65 + fApplicationName->StringWidth(fApplicationName->Text());
	fVersionNumber = new BStringView(BRect(left, 1, w - 5, 27), "versionNumberSV", "",
	                                 B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fVersionNumber->SetFontSize(10);
	fAboutView->AddChild(fVersionNumber);

	fCopyright = new BStringView(BRect(60, 27, w - 60, 41), "copyrightStringSV", "",
	                             B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fCopyright->SetFontSize(10);
	fAboutView->AddChild(fCopyright);

	fText = new BTextView(BRect(60, 55, w - 10, h - 8), "textTV", BRect(1, 1, w - 72, 400),
	                      B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	BFont font(be_plain_font);
	font.SetSize(10);
	fText->SetFontAndColor(&font, B_FONT_ALL);
	fText->SetViewColor(216, 216, 216, 255);
	fText->MakeEditable(false);
	fText->MakeSelectable(false);
	fText->SetWordWrap(true);
	fAboutView->AddChild(fText);

	BRect screen = BScreen().Frame();
	MoveTo((int32)((screen.Width() - bounds.Width()) * 0.5),
	       (int32)((screen.Height() - bounds.Height()) * 0.5));

	// Without the application's icon the stripe shows a blank one.
	app_info info;
	if (be_app != NULL && be_app->GetAppInfo(&info) == B_OK) {
		BBitmap icon(BRect(0, 0, 31, 31), B_CMAP8);
		if (BNodeInfo::GetTrackerIcon(&info.ref, &icon, B_LARGE_ICON) == B_OK)
			SetIcon(&icon);
	}
}

AboutWindow::~AboutWindow() {}

bool AboutWindow::QuitRequested()
{
	// Agreeing is enough: the window quits on every close request.
	return true;
}

void AboutWindow::SetApplicationName(const char* name)
{
	font_height nameHeight, versionHeight;
	fApplicationName->GetFontHeight(&nameHeight);
	fVersionNumber->GetFontHeight(&versionHeight);

	fApplicationName->SetText(name);

	float w = fApplicationName->StringWidth(name);
	float right = Bounds().Width() - 5;
	fVersionNumber->ResizeTo(right - (65 + w), 26);
	fVersionNumber->MoveTo(65 + w, fApplicationName->Frame().top -
	                                   (nameHeight.descent - versionHeight.descent));
}

void AboutWindow::SetVersionNumber(const char* version)
{
	fVersionNumber->SetText(version);
}

void AboutWindow::SetCopyrightString(const char* copyright)
{
	fCopyright->SetText(copyright);
}

void AboutWindow::SetText(const char* text)
{
	fText->SetText(text);
}

void AboutWindow::SetIcon(BBitmap* icon)
{
	fAboutView->SetIcon(icon);
}
