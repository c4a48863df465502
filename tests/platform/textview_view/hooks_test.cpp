// Every kind of edit reaches the InsertText/DeleteText hooks, once per change, with the
// right offsets and bytes.
#include "TextViewTest.h"

#include <AppDefs.h>
#include <Clipboard.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include "interface/WindowPrivate.h"

#include <functional>

using namespace BPrivate;

namespace {

struct EditCase
{
	const char* name;
	int32 selStart, selEnd;
	std::function<void(TextViewTest&, HookTextView*)> edit;
	std::vector<HookCall> calls;
	const char* text; // afterwards
	int32 caret;      // afterwards
};

void put_on_clipboard(const char* text)
{
	ASSERT_TRUE(be_clipboard->Lock());
	be_clipboard->Clear();
	be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text, strlen(text));
	be_clipboard->Commit();
	be_clipboard->Unlock();
}

class HookTest : public TextViewTest
{
public:
	using TextViewTest::Idle;
	using TextViewTest::Key;
	using TextViewTest::Lock;
	using TextViewTest::Type;
	using TextViewTest::Unlock;
	RecordingWindow* Window() { return window; }
};

} // namespace

TEST_F(HookTest, EveryEditGoesThroughTheHooksOnce)
{
	const EditCase cases[] = {
	    {"typing at the caret",
	     5,
	     5,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Type("X"); },
	     {Inserted(5, "X")},
	     "helloX world",
	     6},
	    {"typing over a selection",
	     0,
	     5,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Type("J"); },
	     {Deleted(0, 5), Inserted(0, "J")},
	     "J world",
	     1},
	    {"two-byte character",
	     5,
	     5,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Type("\xC3\xA9"); },
	     {Inserted(5, "\xC3\xA9")},
	     "hello\xC3\xA9 world",
	     7},
	    {"backspace",
	     5,
	     5,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Key("\x08"); },
	     {Deleted(4, 5)},
	     "hell world",
	     4},
	    {"backspace over a selection",
	     2,
	     8,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Key("\x08"); },
	     {Deleted(2, 8)},
	     "herld",
	     2},
	    {"forward delete",
	     0,
	     0,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Key("\x7f"); },
	     {Deleted(0, 1)},
	     "ello world",
	     0},
	    {"enter",
	     11,
	     11,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Key("\n"); },
	     {Inserted(11, "\n")},
	     "hello world\n",
	     12},
	    {"tab",
	     0,
	     0,
	     [](TextViewTest& t, HookTextView*) { static_cast<HookTest&>(t).Key("\t"); },
	     {Inserted(0, "\t")},
	     "\thello world",
	     1},
	    {"paste over a selection",
	     6,
	     11,
	     [](TextViewTest& t, HookTextView* v) {
		     put_on_clipboard("abc");
		     auto& h = static_cast<HookTest&>(t);
		     h.Window()->PostMessage(B_PASTE, v);
		     h.Idle();
	     },
	     {Deleted(6, 11), Inserted(6, "abc")},
	     "hello abc",
	     9},
	    {"cut",
	     0,
	     6,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Window()->PostMessage(B_CUT, v);
		     h.Idle();
	     },
	     {Deleted(0, 6)},
	     "world",
	     0},
	    {"clear",
	     5,
	     11,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Lock();
		     v->Clear();
		     h.Unlock();
	     },
	     {Deleted(5, 11)},
	     "hello",
	     5},
	    {"program insert and delete",
	     0,
	     0,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Lock();
		     v->Insert(3, "ZZ", 2);
		     v->Delete(0, 1);
		     h.Unlock();
	     },
	     {Inserted(3, "ZZ"), Deleted(0, 1)},
	     "elZZlo world",
	     0},
	    {"insert at the selection",
	     6,
	     6,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Lock();
		     v->Insert("big ");
		     h.Unlock();
	     },
	     {Inserted(6, "big ")},
	     "hello big world",
	     10},
	    {"undo and redo of typing",
	     5,
	     5,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Type("abc");
		     h.Lock();
		     v->calls.clear();
		     h.Unlock();
		     h.Window()->PostMessage(B_UNDO, v);
		     h.Idle();
		     h.Window()->PostMessage(B_REDO, v);
		     h.Idle();
	     },
	     {Deleted(5, 8), Inserted(5, "abc")},
	     "helloabc world",
	     8},
	    {"undo of a paste over a selection",
	     0,
	     5,
	     [](TextViewTest& t, HookTextView* v) {
		     put_on_clipboard("HI");
		     auto& h = static_cast<HookTest&>(t);
		     h.Lock();
		     v->Paste(be_clipboard);
		     v->calls.clear();
		     h.Unlock();
		     h.Key("z", 0, B_COMMAND_KEY);
	     },
	     {Deleted(0, 2), Inserted(0, "hello")},
	     "hello world",
	     5},
	    {"redo with control shift z",
	     5,
	     5,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Type("!");
		     h.Key("z", 0, B_COMMAND_KEY);
		     h.Lock();
		     v->calls.clear();
		     h.Unlock();
		     h.Key("\x1a", 0, B_CONTROL_KEY | B_SHIFT_KEY);
	     },
	     {Inserted(5, "!")},
	     "hello! world",
	     6},
	    {"drop",
	     0,
	     0,
	     [](TextViewTest& t, HookTextView* v) {
		     auto& h = static_cast<HookTest&>(t);
		     h.Lock();
		     BPoint where = v->ConvertToScreen(v->PointAt(6) + BPoint(1, 2));
		     h.Unlock();
		     BMessage drop(B_SIMPLE_DATA);
		     drop.AddData("text/plain", B_MIME_TYPE, "dd", 2);
		     drop.AddPoint("be:drop_point", where);
		     h.Window()->PostMessage(&drop);
		     h.Idle();
	     },
	     {Inserted(6, "dd")},
	     "hello ddworld",
	     8},
	};
	for (const EditCase& c : cases) {
		SCOPED_TRACE(c.name);
		Lock();
		view->SetDoesUndo(true);
		view->SetText("hello world");
		view->Select(c.selStart, c.selEnd);
		view->calls.clear();
		Unlock();
		c.edit(*this, view);
		EXPECT_EQ(TakeCalls(), c.calls);
		EXPECT_EQ(Text(), c.text);
		int32 start = -1, end = -1;
		Lock();
		view->GetSelection(&start, &end);
		Unlock();
		EXPECT_EQ(start, c.caret);
		EXPECT_EQ(end, c.caret);
	}
}

TEST_F(HookTest, AutoindentCopiesTheLeadingWhiteSpace)
{
	Lock();
	view->SetAutoindent(true);
	view->SetText("\t  int x;");
	view->Select(9, 9);
	Unlock();
	Key("\n");
	EXPECT_EQ(TakeCalls(), std::vector<HookCall>{Inserted(9, "\n\t  ")});
	EXPECT_EQ(Text(), "\t  int x;\n\t  ");
}

TEST_F(HookTest, UndoAfterASaveIsAnEditOfItsOwn)
{
	Lock();
	view->SetDoesUndo(true);
	view->SetText("abc");
	view->Select(3, 3);
	Unlock();
	Type("de");
	Lock();
	EXPECT_TRUE(view->changed);
	EXPECT_EQ(view->changes, 1);
	// Saved: the change flag goes back, as the editor does after writing the file.
	view->changed = false;
	view->calls.clear();
	Unlock();
	window->PostMessage(B_UNDO, view);
	Idle();
	EXPECT_EQ(TakeCalls(), std::vector<HookCall>{Deleted(3, 5)});
	EXPECT_EQ(Text(), "abc");
	Lock();
	EXPECT_TRUE(view->changed);
	EXPECT_EQ(view->changes, 2);
	Unlock();
	// One step per B_UNDO: typing, a move, more typing are two steps.
	Type("1");
	Key("\x1c");
	Type("2");
	window->PostMessage(B_UNDO, view);
	Idle();
	EXPECT_EQ(Text(), "abc1");
	window->PostMessage(B_UNDO, view);
	Idle();
	EXPECT_EQ(Text(), "abc");
}

TEST_F(HookTest, SettingTheTextIsNoEdit)
{
	SetText("loaded");
	EXPECT_TRUE(TakeCalls().empty());
	Lock();
	EXPECT_FALSE(view->changed);
	Unlock();
}

TEST_F(HookTest, ReadOnlyAndLimitedViews)
{
	Lock();
	view->SetText("abc");
	view->Select(3, 3);
	view->MakeEditable(false);
	Unlock();
	Type("x");
	Key("\x08");
	EXPECT_TRUE(TakeCalls().empty());
	EXPECT_EQ(Text(), "abc");

	Lock();
	view->MakeEditable(true);
	view->SetMaxBytes(5);
	view->DisallowChar('q');
	Unlock();
	Type("qxyz");
	EXPECT_EQ(Text(), "abcxy");
	// A character that does not fit whole is not cut in two.
	Lock();
	view->SetMaxBytes(6);
	Unlock();
	Type("\xC3\xA9");
	EXPECT_EQ(Text(), "abcxy");
	Lock();
	view->AllowChar('q');
	view->SetMaxBytes(INT32_MAX);
	Unlock();
	Type("q");
	EXPECT_EQ(Text(), "abcxyq");
}

TEST_F(HookTest, UnknownMessagesGoUpTheHandlerChain)
{
	Lock();
	view->SetText("some text");
	Unlock();
	window->PostMessage('FEnc', view);
	window->PostMessage(B_SELECT_ALL, view);
	Idle();
	Lock();
	EXPECT_EQ(window->received, std::vector<uint32>{'FEnc'});
	int32 start, end;
	view->GetSelection(&start, &end);
	EXPECT_EQ(start, 0);
	EXPECT_EQ(end, 9);
	Unlock();
}
