// Any bytes at all survive: NUL, 0xFF, invalid UTF-8, CR LF, through SetText, Text, the
// clipboard and a file.
#include "TextViewTest.h"

#include <AppDefs.h>
#include <Clipboard.h>
#include <File.h>
#include <Message.h>

#include <algorithm>
#include <stdio.h>
#include <unistd.h>

namespace {

const std::string kBytes("a\0b\xFF"
                         "c\r\n\xC3(\xE2\x82\xAC\x80z",
                         14);

class BytesTest : public TextViewTest
{
};

} // namespace

TEST_F(BytesTest, BytesRoundTripThroughSetTextAndText)
{
	SetText(kBytes);
	EXPECT_EQ(Text(), kBytes);
	Lock();
	EXPECT_EQ(view->TextLength(), 14);
	EXPECT_EQ(view->ByteAt(1), 0x00);
	EXPECT_EQ(view->ByteAt(3), 0xFF);
	char buffer[16];
	view->GetText(1, 4, buffer);
	EXPECT_EQ(std::string(buffer, 5), std::string("\0b\xFF"
	                                              "c\0",
	                                              5));
	// The caret steps over whole characters and over single stray bytes.
	view->Select(7, 7);
	Unlock();
	Key("\x1d");
	Lock();
	int32 start, end;
	view->GetSelection(&start, &end);
	EXPECT_EQ(start, 8); // 0xC3 before '(' is a byte alone
	view->Select(9, 9);
	Unlock();
	Key("\x1d");
	Lock();
	view->GetSelection(&start, &end);
	EXPECT_EQ(start, 12); // the euro sign is three bytes
	Unlock();
	Key("\x08");
	EXPECT_EQ(Text(), kBytes.substr(0, 9) + kBytes.substr(12));
}

TEST_F(BytesTest, BytesRoundTripThroughAFile)
{
	SetText(kBytes);
	char path[] = "/tmp/textview_bytes_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	{
		BFile file(path, B_WRITE_ONLY | B_ERASE_FILE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		Lock();
		ssize_t written = file.Write(view->Text(), view->TextLength());
		Unlock();
		EXPECT_EQ(written, 14);
	}
	NewView(BRect(0, 0, 399, 10));
	{
		BFile file(path, B_READ_WRITE);
		off_t size = 0;
		ASSERT_EQ(file.GetSize(&size), B_OK);
		Lock();
		view->SetText(&file, 0, (int32)size);
		Unlock();
	}
	EXPECT_EQ(Text(), kBytes);
	// An offset and a length take a slice.
	{
		BFile file(path, B_READ_ONLY);
		Lock();
		view->SetText(&file, 2, 4);
		Unlock();
	}
	EXPECT_EQ(Text(), kBytes.substr(2, 4));
	unlink(path);
}

TEST_F(BytesTest, ClipboardRoundTrip)
{
	SetText(kBytes);
	Select(1, 8);
	window->PostMessage(B_COPY, view);
	Idle();
	ASSERT_TRUE(be_clipboard->Lock());
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, size), kBytes.substr(1, 7));
	be_clipboard->Unlock();

	Select(14, 14);
	window->PostMessage(B_PASTE, view);
	Idle();
	EXPECT_EQ(Text(), kBytes + kBytes.substr(1, 7));
	Select(0, 1);
	window->PostMessage(B_CUT, view);
	Idle();
	window->PostMessage(B_PASTE, view);
	window->PostMessage(B_PASTE, view);
	Idle();
	EXPECT_EQ(Text(), "a" + kBytes + kBytes.substr(1, 7));
}

// A big file comes in on a thread of its own while its first lines are drawn: whatever asks
// first (a caller, the frame after the first, a key) finds all of it, byte for byte.
TEST_F(BytesTest, BigFileIsWholeForWhateverAsksFirst)
{
	std::string data;
	while (data.size() < 5 * 1024 * 1024)
		data += kBytes + "int value = compute(state);\n";
	data += "no final newline";
	char path[] = "/tmp/textview_big_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
	close(fd);
	auto load = [&] {
		BFile file(path, B_READ_ONLY);
		ASSERT_EQ(file.InitCheck(), B_OK);
		Lock();
		view->SetText(&file, 0, (int32)data.size());
		Unlock();
	};
	auto expectWhole = [&](const std::string& expected) {
		Lock();
		int32 length = view->TextLength();
		bool same = std::string(view->Text(), length) == expected;
		int32 lines = view->CountLines();
		Unlock();
		EXPECT_EQ(length, (int32)expected.size());
		EXPECT_TRUE(same);
		EXPECT_EQ(lines, (int32)std::count(expected.begin(), expected.end(), '\n') + 1);
	};

	load();
	expectWhole(data);

	load();
	Idle();
	expectWhole(data);
	Lock();
	EXPECT_TRUE(view->calls.empty());
	Unlock();

	load();
	Key("\x04", 0, B_CONTROL_KEY); // to the end of the whole text
	Type("!");
	expectWhole(data + "!");

	// Back at the top, far from where the typing left the gap: the gap follows in steps a
	// moment later. The view's own messages for that and for the load never reach a subclass's
	// MessageReceived (an editor's logs every message it gets).
	Key("\x01", 0, B_CONTROL_KEY);
	snooze(200000);
	Idle();
	Type("?");
	expectWhole("?" + data + "!");
	Lock();
	std::vector<uint32> received = view->received;
	Unlock();
	for (uint32 what : received)
		EXPECT_NE(what >> 16, (uint32)('_' << 8 | 'T')) << std::hex << what;

	// A view that goes while its file is still coming in stops the reading.
	for (int i = 0; i < 3; i++) {
		load();
		NewView(BRect(0, 0, 399, 10));
	}
	load();
	unlink(path);
}
