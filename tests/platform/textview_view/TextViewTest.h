// Text views in windows on the headless backend, with their edit hooks recorded.
#ifndef TESTS_TEXT_VIEW_TEST_H
#define TESTS_TEXT_VIEW_TEST_H

#include <Messenger.h>
#include <TextView.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One call of InsertText or DeleteText.
struct HookCall
{
	bool insert;
	int32 offset;     // insert offset, or the start of what went
	std::string text; // what went in
	int32 to;         // end of what went out

	bool operator==(const HookCall& other) const
	{
		return insert == other.insert && offset == other.offset && text == other.text &&
		       to == other.to;
	}
};

HookCall Inserted(int32 offset, const std::string& text);
HookCall Deleted(int32 from, int32 to);
void PrintTo(const HookCall& call, std::ostream* out);

class HookTextView : public BTextView
{
public:
	HookTextView(BRect frame, BRect textRect);

	std::vector<HookCall> calls;
	// What reached MessageReceived, as a subclass sees it.
	std::vector<uint32> received;
	// A save resets it; the first edit after sets it, as an editor's change flag does.
	bool changed = false;
	int32 changes = 0; // transitions from saved to changed

protected:
	void InsertText(const char* text, int32 length, int32 offset,
	                const text_run_array* runs) override;
	void DeleteText(int32 from, int32 to) override;
	void MessageReceived(BMessage* message) override;
};

// Receives what the text view passes up the handler chain.
class RecordingWindow : public BWindow
{
public:
	RecordingWindow(BRect frame);
	void MessageReceived(BMessage* message) override;
	std::vector<uint32> received;
};

class TextViewTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	void SetUp() override;
	void TearDown() override;

	// Replaces the window's text view by one with this text rectangle.
	void NewView(BRect textRect, BRect frame = BRect(0, 0, 399, 299));
	void Idle();
	void Lock() { ASSERT_TRUE(window->Lock()); }
	void Unlock() { window->Unlock(); }
	// Key presses reaching the focused view.
	void Type(const char* utf8);
	void Key(const char* bytes, int32 key = 0, uint32 modifiers = 0);
	std::string Text();
	void SetText(const std::string& text);
	void Select(int32 from, int32 to);
	std::vector<HookCall> TakeCalls();
	rgb_color Pixel(int32 x, int32 y);

	RecordingWindow* window = nullptr;
	BMessenger messenger;
	HookTextView* view = nullptr;
};

#endif
