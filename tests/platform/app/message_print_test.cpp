#include <Message.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

namespace {

std::string
Printed(const BMessage& m)
{
	testing::internal::CaptureStdout();
	m.PrintToStream();
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

TEST(MessagePrint, SettingsRecordReadsNaturally)
{
	BMessage m('FMpr');
	m.AddInt32("LineLength", 80);
	m.AddString("FontFamily", "DejaVu Sans Mono");
	m.AddInt32("FontSize", 12);
	m.AddBool("HiddenToolbar", false);
	EXPECT_EQ(Printed(m),
		"BMessage('FMpr') {\n"
		"        LineLength = LONG(1) 80\n"
		"        FontFamily = CSTR(1) \"DejaVu Sans Mono\"\n"
		"        FontSize = LONG(1) 12\n"
		"        HiddenToolbar = BOOL(1) false\n"
		"}\n");
}

TEST(MessagePrint, EveryKindOfValue)
{
	BMessage inner('innr');
	inner.AddString("leaf", "a \"quoted\"\tvalue\n");
	BMessage m(1);
	m.AddInt32("list", -1);
	m.AddInt32("list", 2);
	m.AddInt64("big", 1LL << 40);
	m.AddUInt8("byte", 255);
	m.AddFloat("scale", 0.1f);
	m.AddDouble("ratio", 2.5);
	m.AddRect("frame", BRect(150, 150, 800, 650.5f));
	m.AddPoint("where", BPoint(-3, 4));
	m.AddPointer("ptr", NULL);
	m.AddData("raw", B_RAW_TYPE, "\x01\x02\xff", 3);
	m.AddData("code", 0x00000001, "", 0, false);
	m.AddMessage("child", &inner);
	EXPECT_EQ(Printed(m),
		"BMessage(0x00000001) {\n"
		"        list = LONG(2) -1, 2\n"
		"        big = LLNG(1) 1099511627776\n"
		"        byte = UBYT(1) 255\n"
		"        scale = FLOT(1) 0.1\n"
		"        ratio = DBLE(1) 2.5\n"
		"        frame = RECT(1) BRect(150, 150, 800, 650.5)\n"
		"        where = BPNT(1) BPoint(-3, 4)\n"
		"        ptr = PNTR(1) 0x0\n"
		"        raw = RAWT(1) 3 bytes: 01 02 ff\n"
		"        code = 0x00000001(1) 0 bytes\n"
		"        child = MSGG(1) BMessage('innr') {\n"
		"                leaf = CSTR(1) \"a \\\"quoted\\\"\\tvalue\\n\"\n"
		"        }\n"
		"}\n");
}

TEST(MessagePrint, EmptyMessage)
{
	EXPECT_EQ(Printed(BMessage('_QRQ')), "BMessage('_QRQ') {\n}\n");
}

} // namespace
