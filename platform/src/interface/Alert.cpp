#include <Alert.h>

#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include "app/LooperAccess.h"
#include "interface/ControlLook.h"

#include <math.h>

#include <string>
#include <vector>

using BPrivate::ControlLook;

namespace {
const uint32 kMsgButton = '_alb';
const float kStripe = 30;
const float kTextLeft = 56;
const float kMargin = 10;
const float kMinWidth = 310;
} // namespace

namespace BPrivate {

struct AlertWait {
	sem_id sem = -1;
	int32 result = -1;
};

// The alert's background: the icon stripe and the message, wrapped to the width.
class AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type)
		: BView(frame, "_alert_", B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS), fType(type)
	{
		SetViewUIColor(B_PANEL_BACKGROUND_COLOR);
		SetLowUIColor(B_PANEL_BACKGROUND_COLOR);
	}

	void SetText(const char* text) { fText = text ? text : ""; }
	const std::string& Text() const { return fText; }

	float LineHeight()
	{
		font_height fh;
		GetFontHeight(&fh);
		return ceilf(fh.ascent) + ceilf(fh.descent) + ceilf(fh.leading) + 1;
	}

	// Breaks the text at spaces (and at line breaks) so no line is wider than `width`.
	std::vector<std::string> Wrap(float width)
	{
		std::vector<std::string> lines;
		size_t start = 0;
		while (start <= fText.size()) {
			size_t end = fText.find('\n', start);
			std::string paragraph = fText.substr(start, end == std::string::npos ? std::string::npos : end - start);
			std::string line;
			size_t pos = 0;
			while (pos < paragraph.size()) {
				size_t space = paragraph.find(' ', pos);
				std::string word = paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
				std::string candidate = line.empty() ? word : line + " " + word;
				if (!line.empty() && StringWidth(candidate.c_str()) > width) {
					lines.push_back(line);
					line = word;
				} else {
					line = candidate;
				}
				if (space == std::string::npos)
					break;
				pos = space + 1;
			}
			lines.push_back(line);
			if (end == std::string::npos)
				break;
			start = end + 1;
		}
		return lines;
	}

	void Draw(BRect) override
	{
		BRect bounds = Bounds();
		if (fType != B_EMPTY_ALERT) {
			SetHighColor(tint_color(ViewColor(), B_DARKEN_1_TINT));
			FillRect(BRect(0, 0, kStripe, bounds.bottom));
			ControlLook::icon_kind kind = fType == B_WARNING_ALERT ? ControlLook::kIconWarning
				: fType == B_STOP_ALERT							 ? ControlLook::kIconStop
				: fType == B_IDEA_ALERT							 ? ControlLook::kIconIdea
																 : ControlLook::kIconInfo;
			ControlLook::DrawAlertIcon(this, BRect(14, 10, 45, 41), kind);
		}
		font_height fh;
		GetFontHeight(&fh);
		float y = kMargin + ceilf(fh.ascent);
		float left = fType == B_EMPTY_ALERT ? kMargin : kTextLeft;
		SetHighColor(0, 0, 0);
		SetDrawingMode(B_OP_OVER);
		for (const std::string& line : Wrap(bounds.right - kMargin - left)) {
			DrawString(line.c_str(), BPoint(left, y));
			y += LineHeight();
		}
		SetDrawingMode(B_OP_COPY);
	}

	void FrameResized(float, float) override { Invalidate(); }

private:
	alert_type fType;
	std::string fText;
};

} // namespace BPrivate

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
	const char* button3, button_width width, alert_type type)
	: BWindow(BRect(0, 0, kMinWidth, 100), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		  B_NOT_CLOSABLE | B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE
			  | B_ASYNCHRONOUS_CONTROLS)
{
	_Init(text, button1, button2, button3, width, B_EVEN_SPACING, type);
}

BAlert::BAlert(const char* title, const char* text, const char* button1, const char* button2,
	const char* button3, button_width width, button_spacing spacing, alert_type type)
	: BWindow(BRect(0, 0, kMinWidth, 100), title, B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
		  B_NOT_CLOSABLE | B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE
			  | B_ASYNCHRONOUS_CONTROLS)
{
	_Init(text, button1, button2, button3, width, spacing, type);
}

BAlert::~BAlert()
{
	// Someone still waiting learns that no button was chosen.
	if (fWait && fWait->sem >= 0)
		release_sem(fWait->sem);
	delete fInvoker;
}

void
BAlert::_Init(const char* text, const char* button1, const char* button2, const char* button3,
	button_width width, button_spacing spacing, alert_type type)
{
	fType = type;
	fButtonWidth = width;
	fSpacing = spacing;
	fWait = NULL;
	fInvoker = NULL;
	fButtonCount = 0;
	fView = new BPrivate::AlertView(Bounds(), type);
	fView->SetText(text);
	AddChild(fView);
	const char* labels[3] = {button1, button2, button3};
	for (int32 i = 0; i < 3; i++) {
		fButtons[i] = NULL;
		fKeys[i] = 0;
		if (labels[i] == NULL || (i > 0 && fButtons[i - 1] == NULL))
			continue;
		BMessage* message = new BMessage(kMsgButton);
		message->AddInt32("which", i);
		fButtons[i] = new BButton(BRect(0, 0, 74, 24), "_button_", labels[i], message);
		fView->AddChild(fButtons[i]);
		fButtonCount++;
	}
	if (fButtonCount > 0)
		fButtons[fButtonCount - 1]->MakeDefault(true);
	_Layout();
}

void
BAlert::_Layout()
{
	// Button sizes.
	float widths[3] = {0, 0, 0};
	float height = 0, widest = 0;
	for (int32 i = 0; i < fButtonCount; i++) {
		float w, h;
		fButtons[i]->GetPreferredSize(&w, &h);
		widths[i] = w;
		height = h;
		if (w > widest)
			widest = w;
	}
	for (int32 i = 0; i < fButtonCount; i++) {
		if (fButtonWidth == B_WIDTH_FROM_WIDEST)
			widths[i] = widest;
		else if (fButtonWidth == B_WIDTH_AS_USUAL && widths[i] < 75)
			widths[i] = 75;
	}
	float total = 0;
	for (int32 i = 0; i < fButtonCount; i++)
		total += widths[i] + 1;
	float spacing = 6;
	float offset = fSpacing == B_OFFSET_SPACING && fButtonCount > 1 ? 20 : 0;
	float textLeft = fType == B_EMPTY_ALERT ? kMargin : kTextLeft;
	float width = textLeft + total + spacing * (fButtonCount - 1) + offset + kMargin;
	if (width < kMinWidth)
		width = kMinWidth;
	// The text wraps to the width; the window grows to hold it and the buttons.
	std::vector<std::string> lines = fView->Wrap(width - kMargin - textLeft);
	float textHeight = lines.size() * fView->LineHeight();
	float contentHeight = kMargin + textHeight + 12;
	if (fType != B_EMPTY_ALERT && contentHeight < 52)
		contentHeight = 52;
	float windowHeight = contentHeight + height + kMargin - 1;
	ResizeTo(width, windowHeight);
	fView->ResizeTo(width, windowHeight);
	// Right to left: the last button is at the right edge.
	float right = width - kMargin + ControlLook::DefaultButtonInset();
	float top = windowHeight - kMargin - height + ControlLook::DefaultButtonInset();
	for (int32 i = fButtonCount - 1; i >= 0; i--) {
		fButtons[i]->ResizeTo(widths[i], height);
		fButtons[i]->MoveTo(right - widths[i], top);
		right -= widths[i] + 1 + spacing;
		if (i == 1)
			right -= offset;
	}
	BPoint where = AlertPosition(width, windowHeight);
	MoveTo(where);
}

BPoint
BAlert::AlertPosition(float width, float height)
{
	BRect screen = BScreen().Frame();
	// Centred across, a little above the middle, as alerts are.
	float x = floorf(screen.left + (screen.Width() - width) / 2);
	float y = floorf(screen.top + (screen.Height() - height) / 3);
	return BPoint(x, y);
}

void
BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < 3)
		fKeys[index] = key;
}

char
BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < 3 ? fKeys[index] : 0;
}

BButton*
BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < 3 ? fButtons[index] : NULL;
}

const char*
BAlert::Text() const
{
	return fView->Text().c_str();
}

void
BAlert::SetText(const char* text)
{
	fView->SetText(text);
	_Layout();
	fView->Invalidate();
}

int32
BAlert::Go()
{
	BPrivate::AlertWait* wait = new BPrivate::AlertWait();
	wait->sem = create_sem(0, "alert");
	if (wait->sem < 0) {
		delete wait;
		Quit();
		return -1;
	}
	fWait = wait;
	// Shown and waited for: a window thread that calls us keeps its window working.
	BWindow* caller = dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	Show();
	if (caller && caller->IsLocked() && caller->LockingThread() == find_thread(NULL)) {
		for (;;) {
			if (acquire_sem_etc(wait->sem, 1, B_RELATIVE_TIMEOUT, 0) == B_OK)
				break;
			if (BPrivate::LooperAccess::DispatchOne(caller, 20000) == B_INTERRUPTED) {
				acquire_sem(wait->sem);
				break;
			}
		}
	} else {
		acquire_sem(wait->sem);
	}
	int32 result = wait->result;
	delete_sem(wait->sem);
	delete wait;
	return result;
}

status_t
BAlert::Go(BInvoker* invoker)
{
	fInvoker = invoker;
	Show();
	return B_OK;
}

void
BAlert::_Chosen(int32 index)
{
	if (fWait) {
		fWait->result = index;
		sem_id sem = fWait->sem;
		fWait = NULL;
		release_sem(sem);
	} else if (fInvoker) {
		BMessage copy(fInvoker->Message() ? *fInvoker->Message() : BMessage((uint32)0));
		copy.AddInt32("which", index);
		fInvoker->Invoke(&copy);
	}
	Quit();
}

void
BAlert::MessageReceived(BMessage* message)
{
	if (message->what == kMsgButton) {
		int32 which = -1;
		message->FindInt32("which", &which);
		_Chosen(which);
		return;
	}
	BWindow::MessageReceived(message);
}

void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_KEY_DOWN) {
		const char* bytes = NULL;
		int32 modifiers = 0;
		message->FindString("bytes", &bytes);
		message->FindInt32("modifiers", &modifiers);
		if (bytes && bytes[0] && bytes[1] == 0 && !(modifiers & B_COMMAND_KEY)) {
			for (int32 i = 0; i < fButtonCount; i++) {
				if (fKeys[i] && (fKeys[i] == bytes[0]
									|| (fKeys[i] > ' ' && tolower(fKeys[i]) == tolower(bytes[0])))) {
					// Shown pressed for a moment, like a click.
					fButtons[i]->SetValue(B_CONTROL_ON);
					UpdateIfNeeded();
					Flush();
					snooze(50000);
					fButtons[i]->SetValue(B_CONTROL_OFF);
					fButtons[i]->Invoke();
					return;
				}
			}
		}
	}
	BWindow::DispatchMessage(message, handler);
}

bool
BAlert::QuitRequested()
{
	return false;
}
