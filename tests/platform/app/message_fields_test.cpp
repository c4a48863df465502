#include <Message.h>
#include <String.h>

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(MessageFields, EveryTypeAddsAndFinds)
{
	int marker;
	BMessage m('abcd');
	ASSERT_EQ(m.AddInt8("i8", -8), B_OK);
	ASSERT_EQ(m.AddUInt8("u8", 200), B_OK);
	ASSERT_EQ(m.AddInt16("i16", -1600), B_OK);
	ASSERT_EQ(m.AddUInt16("u16", 60000), B_OK);
	ASSERT_EQ(m.AddInt32("i32", -320000), B_OK);
	ASSERT_EQ(m.AddUInt32("u32", 4000000000u), B_OK);
	ASSERT_EQ(m.AddInt64("i64", -(1LL << 40)), B_OK);
	ASSERT_EQ(m.AddUInt64("u64", 1ULL << 63), B_OK);
	ASSERT_EQ(m.AddBool("bool", true), B_OK);
	ASSERT_EQ(m.AddFloat("float", 1.25f), B_OK);
	ASSERT_EQ(m.AddDouble("double", -2.5e300), B_OK);
	ASSERT_EQ(m.AddString("string", "text"), B_OK);
	ASSERT_EQ(m.AddString("bstring", BString("other")), B_OK);
	ASSERT_EQ(m.AddPointer("pointer", &marker), B_OK);
	ASSERT_EQ(m.AddRect("rect", BRect(1, 2, 3, 4)), B_OK);
	ASSERT_EQ(m.AddPoint("point", BPoint(5, 6)), B_OK);

	int8 i8;
	uint8 u8;
	int16 i16;
	uint16 u16;
	int32 i32;
	uint32 u32;
	int64 i64;
	uint64 u64;
	bool b;
	float f;
	double d;
	const char* s;
	BString bs;
	void* p;
	BRect r;
	BPoint pt;
	ASSERT_EQ(m.FindInt8("i8", &i8), B_OK);
	ASSERT_EQ(m.FindUInt8("u8", &u8), B_OK);
	ASSERT_EQ(m.FindInt16("i16", &i16), B_OK);
	ASSERT_EQ(m.FindUInt16("u16", &u16), B_OK);
	ASSERT_EQ(m.FindInt32("i32", &i32), B_OK);
	ASSERT_EQ(m.FindUInt32("u32", &u32), B_OK);
	ASSERT_EQ(m.FindInt64("i64", &i64), B_OK);
	ASSERT_EQ(m.FindUInt64("u64", &u64), B_OK);
	ASSERT_EQ(m.FindBool("bool", &b), B_OK);
	ASSERT_EQ(m.FindFloat("float", &f), B_OK);
	ASSERT_EQ(m.FindDouble("double", &d), B_OK);
	ASSERT_EQ(m.FindString("string", &s), B_OK);
	ASSERT_EQ(m.FindString("bstring", &bs), B_OK);
	ASSERT_EQ(m.FindPointer("pointer", &p), B_OK);
	ASSERT_EQ(m.FindRect("rect", &r), B_OK);
	ASSERT_EQ(m.FindPoint("point", &pt), B_OK);
	EXPECT_EQ(i8, -8);
	EXPECT_EQ(u8, 200);
	EXPECT_EQ(i16, -1600);
	EXPECT_EQ(u16, 60000);
	EXPECT_EQ(i32, -320000);
	EXPECT_EQ(u32, 4000000000u);
	EXPECT_EQ(i64, -(1LL << 40));
	EXPECT_EQ(u64, 1ULL << 63);
	EXPECT_TRUE(b);
	EXPECT_EQ(f, 1.25f);
	EXPECT_EQ(d, -2.5e300);
	EXPECT_STREQ(s, "text");
	EXPECT_STREQ(bs.String(), "other");
	EXPECT_EQ(p, &marker);
	EXPECT_EQ(r, BRect(1, 2, 3, 4));
	EXPECT_EQ(pt, BPoint(5, 6));
	EXPECT_EQ(m.CountNames(B_ANY_TYPE), 16);
}

TEST(MessageFields, SeveralValuesPerName)
{
	BMessage m;
	const char* words[] = {"", "one", "a longer string value"};
	for (int32 i = 0; i < 100; i++)
		ASSERT_EQ(m.AddInt32("n", i * 3), B_OK);
	for (const char* w : words)
		ASSERT_EQ(m.AddString("w", w), B_OK);

	type_code type;
	int32 count;
	bool fixed;
	ASSERT_EQ(m.GetInfo("n", &type, &count), B_OK);
	EXPECT_EQ(type, (type_code)B_INT32_TYPE);
	EXPECT_EQ(count, 100);
	ASSERT_EQ(m.GetInfo("w", &type, &fixed), B_OK);
	EXPECT_FALSE(fixed);
	for (int32 i = 0; i < 100; i++)
		EXPECT_EQ(m.GetInt32("n", i, -1), i * 3);
	for (int32 i = 0; i < 3; i++)
		EXPECT_STREQ(m.GetString("w", i, NULL), words[i]);
	EXPECT_EQ(m.FindInt32("n", 100, &count), B_BAD_INDEX);
	EXPECT_EQ(m.FindInt32("n", -1, &count), B_BAD_INDEX);
}

TEST(MessageFields, ErrorsNameTheProblem)
{
	BMessage m;
	m.AddInt32("number", 1);
	int32 i;
	float f;
	const char* s;
	EXPECT_EQ(m.FindInt32("missing", &i), B_NAME_NOT_FOUND);
	EXPECT_EQ(m.FindFloat("number", &f), B_BAD_TYPE);
	EXPECT_EQ(m.FindInt32("number", 1, &i), B_BAD_INDEX);
	EXPECT_EQ(m.FindString("number", &s), B_BAD_TYPE);
	EXPECT_EQ(s, nullptr);
	EXPECT_EQ(m.AddString("number", "x"), B_BAD_TYPE);
	EXPECT_EQ(m.AddInt32(NULL, 1), B_BAD_VALUE);
	EXPECT_EQ(m.AddInt32("", 1), B_BAD_VALUE);
	EXPECT_EQ(m.AddString("s", (const char*)NULL), B_BAD_VALUE);
	EXPECT_EQ(m.FindInt32("number", (int32*)NULL), B_BAD_VALUE);
	EXPECT_EQ(m.ReplaceInt32("missing", 2), B_NAME_NOT_FOUND);
	EXPECT_EQ(m.ReplaceFloat("number", 2), B_BAD_TYPE);
	EXPECT_EQ(m.ReplaceInt32("number", 3, 2), B_BAD_INDEX);
	EXPECT_EQ(m.RemoveName("missing"), B_NAME_NOT_FOUND);
	EXPECT_EQ(m.RemoveData("number", 1), B_BAD_INDEX);
	EXPECT_EQ(m.AddData("any", B_ANY_TYPE, "x", 1), B_BAD_TYPE);
	std::string longName(B_FIELD_NAME_LENGTH + 1, 'n');
	EXPECT_EQ(m.AddInt32(longName.c_str(), 1), B_BAD_VALUE);
	longName.pop_back();
	EXPECT_EQ(m.AddInt32(longName.c_str(), 1), B_OK);
	// The failures changed nothing.
	EXPECT_EQ(m.GetInt32("number", 0), 1);
	EXPECT_EQ(m.CountNames(B_ANY_TYPE), 2);
}

TEST(MessageFields, DataOfKnownTypesMustHaveTheirSize)
{
	BMessage m;
	int64 wide = 1;
	EXPECT_EQ(m.AddData("n", B_INT32_TYPE, &wide, 8), B_BAD_VALUE);
	EXPECT_EQ(m.AddData("s", B_STRING_TYPE, "abc", 3), B_BAD_VALUE); // no terminator
	EXPECT_EQ(m.AddData("m", B_MESSAGE_TYPE, "junkjunkjunkjunkjunk", 20), B_BAD_VALUE);
	EXPECT_EQ(m.AddData("raw", B_RAW_TYPE, "abc", 3, true), B_OK);
	EXPECT_EQ(m.AddData("raw", B_RAW_TYPE, "abcd", 4, true), B_BAD_VALUE);
	EXPECT_EQ(m.AddData("var", 'MINE', "abc", 3, false), B_OK);
	EXPECT_EQ(m.AddData("var", 'MINE', "", 0, false), B_OK);
	EXPECT_EQ(m.AddData("var", 'MINE', "abcdef", 6, false), B_OK);
	const void* data;
	ssize_t size;
	ASSERT_EQ(m.FindData("var", 'MINE', 1, &data, &size), B_OK);
	EXPECT_EQ(size, 0);
	ASSERT_EQ(m.FindData("var", B_ANY_TYPE, 2, &data, &size), B_OK);
	EXPECT_EQ(std::string((const char*)data, (size_t)size), "abcdef");
	EXPECT_TRUE(m.HasData("var", 'MINE', 2));
	EXPECT_FALSE(m.HasData("var", 'MINE', 3));
	EXPECT_FALSE(m.HasData("var", 'OTHR'));
}

TEST(MessageFields, ReplaceAndRemoveKeepOtherValues)
{
	BMessage m;
	m.AddString("s", "first");
	m.AddString("s", "second");
	m.AddString("s", "third");
	ASSERT_EQ(m.ReplaceString("s", 1, "a much longer second value"), B_OK);
	EXPECT_STREQ(m.GetString("s", 0, ""), "first");
	EXPECT_STREQ(m.GetString("s", 1, ""), "a much longer second value");
	EXPECT_STREQ(m.GetString("s", 2, ""), "third");
	ASSERT_EQ(m.ReplaceString("s", 1, "2"), B_OK);
	EXPECT_STREQ(m.GetString("s", 2, ""), "third");
	ASSERT_EQ(m.RemoveData("s", 0), B_OK);
	EXPECT_STREQ(m.GetString("s", 0, ""), "2");
	EXPECT_STREQ(m.GetString("s", 1, ""), "third");
	ASSERT_EQ(m.RemoveData("s", 0), B_OK);
	EXPECT_STREQ(m.GetString("s", 0, ""), "third");
	ASSERT_EQ(m.RemoveData("s", 0), B_OK);
	EXPECT_FALSE(m.HasString("s"));
	EXPECT_TRUE(m.IsEmpty());

	m.AddInt32("n", 1);
	m.AddInt32("n", 2);
	m.AddInt32("n", 3);
	ASSERT_EQ(m.RemoveData("n", 1), B_OK);
	ASSERT_EQ(m.ReplaceInt32("n", 1, 30), B_OK);
	EXPECT_EQ(m.GetInt32("n", 0, 0), 1);
	EXPECT_EQ(m.GetInt32("n", 1, 0), 30);
}

TEST(MessageFields, GetInfoByTypeAndIndex)
{
	BMessage m;
	m.AddInt32("a", 1);
	m.AddString("b", "x");
	m.AddInt32("c", 2);
	m.AddInt32("c", 3);
	const char* name;
	type_code type;
	int32 count;
	ASSERT_EQ(m.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "c");
	EXPECT_EQ(count, 2);
	ASSERT_EQ(m.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
	EXPECT_STREQ(name, "b");
	EXPECT_EQ(type, (type_code)B_STRING_TYPE);
	EXPECT_EQ(m.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(m.GetInfo(B_FLOAT_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_EQ(m.GetInfo("nope", &type), B_NAME_NOT_FOUND);
	EXPECT_EQ(m.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(m.CountNames(B_STRING_TYPE), 1);
	EXPECT_EQ(m.CountNames(B_RECT_TYPE), 0);
	char* legacyName;
	ASSERT_EQ(m.GetInfo(B_STRING_TYPE, 0, &legacyName, &type), B_OK);
	EXPECT_STREQ(legacyName, "b");
}

TEST(MessageFields, CopiesAreIndependent)
{
	BMessage original('orig');
	original.AddString("s", "value");
	original.AddInt32("n", 7);
	BMessage copy(original);
	EXPECT_EQ(copy.what, (uint32)'orig');
	copy.ReplaceString("s", "changed");
	copy.AddInt32("n", 8);
	EXPECT_STREQ(original.GetString("s", ""), "value");
	EXPECT_FALSE(original.HasInt32("n", 1));

	BMessage assigned('othr');
	assigned.AddBool("old", true);
	assigned = original;
	EXPECT_EQ(assigned.what, (uint32)'orig');
	EXPECT_FALSE(assigned.HasBool("old"));
	EXPECT_TRUE(assigned.HasSameData(original));
	EXPECT_FALSE(copy.HasSameData(original));

	BMessage moved(std::move(assigned));
	EXPECT_STREQ(moved.GetString("s", ""), "value");
	EXPECT_TRUE(assigned.IsEmpty());
}

TEST(MessageFields, CopyCarriesNoDeliveryState)
{
	BMessage m('abcd');
	m.AddInt32("n", 1);
	BMessage copy(m);
	EXPECT_FALSE(copy.WasDelivered());
	EXPECT_FALSE(copy.IsReply());
	EXPECT_FALSE(copy.WasDropped());
	EXPECT_EQ(copy.Previous(), nullptr);
	EXPECT_EQ(copy.DropPoint(), BPoint(0, 0));
}

TEST(MessageFields, GettersFallBackAndSettersUpsert)
{
	BMessage m;
	EXPECT_EQ(m.GetInt32("LineLength", 80), 80);
	EXPECT_STREQ(m.GetString("FontFamily", "Sans"), "Sans");
	EXPECT_FALSE(m.GetBool("HiddenToolbar", false));
	EXPECT_EQ(m.GetRect("r", BRect(1, 1, 2, 2)), BRect(1, 1, 2, 2));
	ASSERT_EQ(m.SetInt32("LineLength", 100), B_OK);
	ASSERT_EQ(m.SetInt32("LineLength", 120), B_OK);
	ASSERT_EQ(m.SetString("FontFamily", "Serif"), B_OK);
	ASSERT_EQ(m.SetBool("HiddenToolbar", true), B_OK);
	EXPECT_EQ(m.GetInt32("LineLength", 80), 120);
	int32 count;
	type_code type;
	m.GetInfo("LineLength", &type, &count);
	EXPECT_EQ(count, 1);
	EXPECT_STREQ(m.GetString("FontFamily", ""), "Serif");
	EXPECT_TRUE(m.GetBool("HiddenToolbar", false));
	EXPECT_EQ(m.SetFloat("LineLength", 1), B_BAD_TYPE);
}

TEST(MessageFields, NestedMessagesAreCopies)
{
	BMessage inner('innr');
	inner.AddString("leaf", "green");
	BMessage outer('outr');
	ASSERT_EQ(outer.AddMessage("child", &inner), B_OK);
	inner.ReplaceString("leaf", "brown");
	ASSERT_EQ(outer.AddMessage("child", &inner), B_OK);

	BMessage found;
	ASSERT_EQ(outer.FindMessage("child", &found), B_OK);
	EXPECT_EQ(found.what, (uint32)'innr');
	EXPECT_STREQ(found.GetString("leaf", ""), "green");
	ASSERT_EQ(outer.FindMessage("child", 1, &found), B_OK);
	EXPECT_STREQ(found.GetString("leaf", ""), "brown");
	EXPECT_EQ(outer.FindMessage("child", 2, &found), B_BAD_INDEX);

	// Unflattening a message from one of its own fields.
	ASSERT_EQ(outer.FindMessage("child", &outer), B_OK);
	EXPECT_EQ(outer.what, (uint32)'innr');
	EXPECT_STREQ(outer.GetString("leaf", ""), "green");
}

TEST(MessageFields, RenameKeepsValues)
{
	BMessage m;
	m.AddInt32("a", 1);
	m.AddInt32("b", 2);
	EXPECT_EQ(m.Rename("a", "b"), B_NAME_IN_USE);
	EXPECT_EQ(m.Rename("x", "y"), B_NAME_NOT_FOUND);
	ASSERT_EQ(m.Rename("a", "c"), B_OK);
	EXPECT_EQ(m.GetInt32("c", 0), 1);
	EXPECT_FALSE(m.HasInt32("a"));
}

} // namespace

#include <Looper.h>
#include <Messenger.h>

namespace {

TEST(MessageFields, MessengersSurviveFlattening)
{
	BLooper* looper = new BLooper("message target");
	looper->Run();
	BMessenger target(NULL, looper);
	ASSERT_TRUE(target.IsValid());

	BMessage m('msng');
	ASSERT_EQ(m.AddMessenger("target", target), B_OK);
	ASSERT_EQ(m.AddMessenger("target", BMessenger()), B_OK);
	ssize_t size = m.FlattenedSize();
	std::string flat((size_t)size, '\0');
	ASSERT_EQ(m.Flatten(flat.data(), size), B_OK);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.data(), size), B_OK);

	BMessenger found, invalid;
	ASSERT_EQ(copy.FindMessenger("target", &found), B_OK);
	ASSERT_EQ(copy.FindMessenger("target", 1, &invalid), B_OK);
	EXPECT_TRUE(found == target);
	EXPECT_TRUE(found.IsValid());
	BLooper* reached = NULL;
	found.Target(&reached);
	EXPECT_EQ(reached, looper);
	EXPECT_FALSE(invalid.IsValid());
	EXPECT_EQ(copy.FindMessenger("target", 2, &found), B_BAD_INDEX);

	ASSERT_EQ(copy.ReplaceMessenger("target", BMessenger()), B_OK);
	ASSERT_EQ(copy.FindMessenger("target", &found), B_OK);
	EXPECT_FALSE(found.IsValid());

	looper->Lock();
	looper->Quit();
}

} // namespace

#include <Entry.h>

namespace {

TEST(MessageFields, RefsRoundTripAndPrintAsPaths)
{
	entry_ref first(0, 0, "main.cpp");
	ASSERT_EQ(first.set_directory_path("/tmp"), B_OK);
	entry_ref second(0, 0, "Makefile");
	ASSERT_EQ(second.set_directory_path("/"), B_OK);

	BMessage m('RREF');
	ASSERT_EQ(m.AddRef("refs", &first), B_OK);
	ASSERT_EQ(m.AddRef("refs", &second), B_OK);
	EXPECT_EQ(m.AddRef("refs", NULL), B_BAD_VALUE);
	ssize_t size = m.FlattenedSize();
	std::string flat((size_t)size, '\0');
	ASSERT_EQ(m.Flatten(flat.data(), size), B_OK);
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.data(), size), B_OK);

	entry_ref found;
	ASSERT_EQ(copy.FindRef("refs", 1, &found), B_OK);
	EXPECT_TRUE(found == second);
	ASSERT_EQ(copy.FindRef("refs", &found), B_OK);
	EXPECT_TRUE(found == first);
	EXPECT_STREQ(found.name, "main.cpp");
	EXPECT_STREQ(found.directory_path(), "/tmp");
	EXPECT_EQ(copy.FindRef("refs", 2, &found), B_BAD_INDEX);
	EXPECT_EQ(m.AddData("refs", B_REF_TYPE, "junk", 4, false), B_BAD_VALUE);

	testing::internal::CaptureStdout();
	copy.PrintToStream();
	fflush(stdout);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		"BMessage('RREF') {\n"
		"        refs = RREF(2) /tmp/main.cpp, /Makefile\n"
		"}\n");
}

} // namespace
