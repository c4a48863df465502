#include "TextViewTest.h"

#include <Message.h>

#include "interface/WindowPrivate.h"

#include <ostream>

using namespace BPrivate;

HookCall Inserted(int32 offset, const std::string& text)
{
	return HookCall{true, offset, text, 0};
}

HookCall Deleted(int32 from, int32 to)
{
	return HookCall{false, from, std::string(), to};
}

void PrintTo(const HookCall& call, std::ostream* out)
{
	if (call.insert)
		*out << "InsertText(" << call.offset << ", \"" << call.text << "\")";
	else
		*out << "DeleteText(" << call.offset << ", " << call.to << ")";
}

HookTextView::HookTextView(BRect frame, BRect textRect)
    : BTextView(frame, "text", textRect, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_NAVIGABLE)
{
}

void HookTextView::InsertText(const char* text, int32 length, int32 offset,
                              const text_run_array* runs)
{
	calls.push_back(Inserted(offset, std::string(text, length)));
	if (!changed) {
		changed = true;
		changes++;
	}
	BTextView::InsertText(text, length, offset, runs);
}

void HookTextView::DeleteText(int32 from, int32 to)
{
	calls.push_back(Deleted(from, to));
	if (!changed) {
		changed = true;
		changes++;
	}
	BTextView::DeleteText(from, to);
}

void HookTextView::MessageReceived(BMessage* message)
{
	received.push_back(message->what);
	BTextView::MessageReceived(message);
}

RecordingWindow::RecordingWindow(BRect frame) : BWindow(frame, "text view test", B_TITLED_WINDOW, 0)
{
}

void RecordingWindow::MessageReceived(BMessage* message)
{
	received.push_back(message->what);
	BWindow::MessageReceived(message);
}

void TextViewTest::SetUpTestSuite()
{
	set_display_backend("headless");
}

void TextViewTest::SetUp()
{
	window = new RecordingWindow(BRect(100, 100, 499, 399));
	messenger = BMessenger(window);
	window->Show();
	NewView(BRect(0, 0, 399, 10));
}

void TextViewTest::TearDown()
{
	if (messenger.LockTarget())
		window->Quit();
}

void TextViewTest::NewView(BRect textRect, BRect frame)
{
	Lock();
	if (view != nullptr) {
		view->RemoveSelf();
		delete view;
	}
	view = new HookTextView(frame, textRect);
	window->AddChild(view);
	view->MakeFocus(true);
	Unlock();
	inject_activate(window);
	Idle();
}

void TextViewTest::Idle()
{
	ASSERT_TRUE(wait_for_idle(window)) << "window did not become idle";
}

void TextViewTest::Type(const char* utf8)
{
	inject_text(window, utf8);
	Idle();
}

void TextViewTest::Key(const char* bytes, int32 key, uint32 modifiers)
{
	inject_key_down(window, bytes, key, modifiers);
	inject_key_up(window, bytes, key, modifiers);
	Idle();
}

std::string TextViewTest::Text()
{
	Lock();
	std::string text(view->Text(), view->TextLength());
	Unlock();
	return text;
}

void TextViewTest::SetText(const std::string& text)
{
	Lock();
	view->SetText(text.data(), (int32)text.size());
	Unlock();
	Idle();
}

void TextViewTest::Select(int32 from, int32 to)
{
	Lock();
	view->Select(from, to);
	Unlock();
}

std::vector<HookCall> TextViewTest::TakeCalls()
{
	Lock();
	std::vector<HookCall> calls;
	calls.swap(view->calls);
	Unlock();
	return calls;
}

rgb_color TextViewTest::Pixel(int32 x, int32 y)
{
	std::vector<uint8> pixels;
	int32 width = 0, height = 0;
	if (copy_window_frame(window, pixels, &width, &height) != B_OK || x < 0 || y < 0 ||
	    x >= width || y >= height)
		return make_color(0, 0, 0, 0);
	const uint8* p = &pixels[((size_t)y * width + x) * 4];
	return make_color(p[2], p[1], p[0], p[3]);
}
