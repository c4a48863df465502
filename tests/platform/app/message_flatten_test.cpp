#include <DataIO.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string
Flat(const BMessage& m)
{
	ssize_t size = m.FlattenedSize();
	EXPECT_GT(size, 0);
	std::string out((size_t)size, '\0');
	EXPECT_EQ(m.Flatten(out.data(), size), B_OK);
	return out;
}

BMessage
Sample()
{
	BMessage inner('innr');
	inner.AddString("leaf", "value");
	inner.AddRect("frame", BRect(0, 0, 99, 49));
	BMessage middle('midl');
	middle.AddMessage("inner", &inner);
	middle.AddInt32("depth", 2);

	BMessage m('FMpr');
	m.AddInt8("i8", -1);
	m.AddUInt8("u8", 255);
	m.AddInt16("i16", -2);
	m.AddUInt16("u16", 65535);
	m.AddInt32("LineLength", 80);
	m.AddInt32("LineLength", 132);
	m.AddUInt32("u32", 0xdeadbeef);
	m.AddInt64("i64", INT64_MIN);
	m.AddUInt64("u64", UINT64_MAX);
	m.AddBool("HiddenToolbar", true);
	m.AddBool("HiddenToolbar", false);
	m.AddFloat("f", 0.1f);
	m.AddDouble("d", 1e-300);
	m.AddString("FontFamily", "DejaVu Sans");
	m.AddString("FontFamily", "");
	m.AddString("FontFamily", "Mono");
	m.AddPointer("p", &m);
	m.AddRect("r", BRect(1.5f, 2, 3, 4));
	m.AddPoint("pt", BPoint(-1, 7));
	m.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
	m.AddData("raw", B_RAW_TYPE, "", 0, false);
	m.AddData("fixed", 'FIXD', "abcd", 4, true);
	m.AddData("fixed", 'FIXD', "efgh", 4, true);
	m.AddMessage("middle", &middle);
	m.AddMessage("middle", &inner);
	return m;
}

TEST(MessageFlatten, RoundTripKeepsEveryField)
{
	BMessage original = Sample();
	std::string flat = Flat(original);
	BMessage copy;
	copy.AddInt32("stale", 1);
	ASSERT_EQ(copy.Unflatten(flat.data(), (ssize_t)flat.size()), B_OK);
	EXPECT_EQ(copy.what, (uint32)'FMpr');
	EXPECT_FALSE(copy.HasInt32("stale"));
	EXPECT_TRUE(copy.HasSameData(original, false, true));
	EXPECT_EQ(Flat(copy), flat);

	BMessage middle, inner;
	ASSERT_EQ(copy.FindMessage("middle", &middle), B_OK);
	ASSERT_EQ(middle.FindMessage("inner", &inner), B_OK);
	EXPECT_STREQ(inner.GetString("leaf", ""), "value");
	EXPECT_EQ(inner.GetRect("frame", BRect()), BRect(0, 0, 99, 49));
	EXPECT_FALSE(copy.GetBool("HiddenToolbar", 1, true));
	EXPECT_STREQ(copy.GetString("FontFamily", 2, ""), "Mono");
	EXPECT_EQ(copy.GetFloat("f", 0), 0.1f);
}

TEST(MessageFlatten, StreamsCarryMessagesBackToBack)
{
	BMessage first = Sample(), second('two ');
	second.AddString("s", "x");
	BMallocIO io;
	ssize_t written = 0;
	ASSERT_EQ(first.Flatten(&io, &written), B_OK);
	EXPECT_EQ(written, first.FlattenedSize());
	ASSERT_EQ(second.Flatten(&io), B_OK);

	io.Seek(0, SEEK_SET);
	BMessage a, b, c;
	ASSERT_EQ(a.Unflatten(&io), B_OK);
	ASSERT_EQ(b.Unflatten(&io), B_OK);
	EXPECT_TRUE(a.HasSameData(first));
	EXPECT_EQ(b.what, (uint32)'two ');
	EXPECT_STREQ(b.GetString("s", ""), "x");
	EXPECT_NE(c.Unflatten(&io), B_OK);
}

// The documented layout, byte for byte.
TEST(MessageFlatten, LayoutIsLittleEndianAndDocumented)
{
	BMessage m('abcd');
	m.AddInt32("n", 0x01020304);
	m.AddString("s", "hi");
	m.AddString("s", "");
	const unsigned char expected[] = {
		'K', 'M', 'S', 'G', 1, 0, 0, 0, 66, 0, 0, 0, 'd', 'c', 'b', 'a', 2, 0, 0, 0,
		// "n": LONG, fixed, name length 1, count 1, item size 4
		'G', 'N', 'O', 'L', 1, 0, 1, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'n', 4, 3, 2, 1,
		// "s": CSTR, variable, count 2, sizes 3 and 1
		'R', 'T', 'S', 'C', 0, 0, 1, 0, 2, 0, 0, 0, 's', 3, 0, 0, 0, 1, 0, 0, 0, 'h', 'i', 0, 0};
	EXPECT_EQ(Flat(m), std::string((const char*)expected, sizeof(expected)));
}

TEST(MessageFlatten, UnsizedUnflattenTrustsTheHeader)
{
	BMessage m = Sample();
	std::string flat = Flat(m) + "trailing bytes are not read";
	BMessage copy;
	ASSERT_EQ(copy.Unflatten(flat.data()), B_OK);
	EXPECT_TRUE(copy.HasSameData(m));
	EXPECT_EQ(copy.Unflatten("not a message at all"), B_NOT_A_MESSAGE);
	EXPECT_EQ(copy.Unflatten((const char*)NULL), B_BAD_VALUE);
	EXPECT_TRUE(copy.IsEmpty());
}

TEST(MessageFlatten, FlattenRefusesSmallBuffers)
{
	BMessage m = Sample();
	std::string buffer((size_t)m.FlattenedSize(), '\0');
	EXPECT_EQ(m.Flatten(buffer.data(), (ssize_t)buffer.size() - 1), B_BAD_VALUE);
	EXPECT_EQ(m.Flatten((char*)NULL, 1000), B_BAD_VALUE);
	EXPECT_EQ(m.Flatten((BDataIO*)NULL), B_BAD_VALUE);
}

// Builds flattened messages field by field, following the documented layout, so that
// hostile variations can be written directly.
struct Writer {
	std::string bytes;
	uint32 fields = 0;

	void U8(uint8 v) { bytes += (char)v; }
	void U16(uint16 v)
	{
		U8((uint8)v);
		U8((uint8)(v >> 8));
	}
	void U32(uint32 v)
	{
		U16((uint16)v);
		U16((uint16)(v >> 16));
	}
	void Fixed(type_code type, const std::string& name, uint32 count, uint32 itemSize,
		const std::string& items)
	{
		U32(type);
		U8(1);
		U8(0);
		U16((uint16)name.size());
		U32(count);
		U32(itemSize);
		bytes += name;
		bytes += items;
		fields++;
	}
	void Variable(type_code type, const std::string& name, const std::vector<std::string>& items)
	{
		U32(type);
		U8(0);
		U8(0);
		U16((uint16)name.size());
		U32((uint32)items.size());
		bytes += name;
		for (const std::string& item : items)
			U32((uint32)item.size());
		for (const std::string& item : items)
			bytes += item;
		fields++;
	}
	std::string Finish(uint32 what = 'test', uint16 version = 1, int32 sizeDelta = 0,
		int32 countDelta = 0)
	{
		Writer header;
		header.bytes = "KMSG";
		header.U16(version);
		header.U16(0);
		header.U32((uint32)(20 + bytes.size() + sizeDelta));
		header.U32(what);
		header.U32(fields + countDelta);
		return header.bytes + bytes;
	}
};

std::string
Int32s(std::initializer_list<int32> values)
{
	std::string out;
	for (int32 v : values)
		out.append((const char*)&v, 4);
	return out;
}

struct HostileCase {
	const char* label;
	std::string bytes;
	status_t expected;
};

// A leaf message wrapped depth times in B_MESSAGE_TYPE fields.
std::string
Nested(int depth)
{
	BMessage leaf('leaf');
	leaf.AddInt32("n", 1);
	std::string flat = Flat(leaf);
	for (int i = 0; i < depth; i++) {
		Writer w;
		w.Variable(B_MESSAGE_TYPE, "m", {flat});
		flat = w.Finish('nest');
	}
	return flat;
}

std::vector<HostileCase>
HostileCases()
{
	std::vector<HostileCase> cases;
	auto add = [&](const char* label, std::string bytes, status_t expected) {
		cases.push_back({label, std::move(bytes), expected});
	};
	Writer ok;
	ok.Fixed(B_INT32_TYPE, "n", 1, 4, Int32s({1}));
	add("valid_control", ok.Finish(), B_OK);
	add("bad_magic", "KMSH" + ok.Finish().substr(4), B_NOT_A_MESSAGE);
	add("empty", "", B_NOT_A_MESSAGE);
	add("short_header", ok.Finish().substr(0, 12), B_BAD_DATA);
	add("future_version", ok.Finish('test', 2), B_BAD_VALUE);
	add("size_past_buffer", ok.Finish('test', 1, 1), B_BAD_DATA);
	add("size_short_of_fields", ok.Finish('test', 1, -1), B_BAD_DATA);
	add("buffer_longer_than_message", ok.Finish() + "extra", B_OK);
	{
		add("garbage_inside_size", ok.Finish('test', 1, 3) + "xyz", B_BAD_DATA);
	}
	add("more_fields_than_bytes", ok.Finish('test', 1, 0, 1000000), B_BAD_DATA);
	add("missing_field", ok.Finish('test', 1, 0, 1), B_BAD_DATA);
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, "n", 2, 4, Int32s({1}));
		add("count_past_data", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, "n", 0x40000000, 4, Int32s({1}));
		add("huge_count", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_RAW_TYPE, "n", 2, 0x80000001u, Int32s({1}));
		add("count_times_size_overflows", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, "n", 2, 2, Int32s({1}));
		add("int32_of_wrong_size", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_INT32_TYPE, "n", {Int32s({1})});
		add("int32_not_fixed", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, "", 1, 4, Int32s({1}));
		add("empty_name", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, std::string("a\0b", 3), 1, 4, Int32s({1}));
		add("nul_in_name", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_INT32_TYPE, "n", 1, 4, Int32s({1}));
		w.Fixed(B_INT32_TYPE, "n", 1, 4, Int32s({2}));
		add("duplicate_names", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		for (int i = 0; i < 40; i++)
			w.Fixed(B_INT32_TYPE, "f" + std::to_string(i), 1, 4, Int32s({i}));
		w.Fixed(B_INT32_TYPE, "f7", 1, 4, Int32s({2}));
		add("duplicate_among_many", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_STRING_TYPE, "s", {"abc"});
		add("string_without_nul", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_STRING_TYPE, "s", {""});
		add("string_of_no_bytes", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_MESSAGE_TYPE, "m", {"KMSG junk junk junk junk"});
		add("nested_garbage", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_MESSAGE_TYPE, "m", {ok.Finish() + "x"});
		add("nested_with_trailing_byte", w.Finish(), B_BAD_DATA);
	}
	{
		Writer w;
		w.Variable(B_RAW_TYPE, "r", {"ab", "cd"});
		std::string flat = w.Finish();
		flat[20 + 12 + 1] = 0x7f; // first item size far beyond the data
		add("item_size_past_data", flat, B_BAD_DATA);
	}
	{
		Writer w;
		w.Fixed(B_ANY_TYPE, "n", 1, 4, Int32s({1}));
		add("any_type_field", w.Finish(), B_BAD_DATA);
	}
	add("nesting_at_limit", Nested(32), B_OK);
	add("nesting_too_deep", Nested(33), B_BAD_DATA);
	return cases;
}

TEST(MessageFlatten, HostileInputFailsCleanly)
{
	for (const HostileCase& c : HostileCases()) {
		SCOPED_TRACE(c.label);
		BMessage m('keep');
		m.AddString("old", "field");
		status_t status = m.Unflatten(c.bytes.data(), (ssize_t)c.bytes.size());
		EXPECT_EQ(status, c.expected) << strerror_be(status);
		if (c.expected != B_OK) {
			EXPECT_TRUE(m.IsEmpty());
			BMemoryIO io(c.bytes.data(), c.bytes.size());
			EXPECT_NE(m.Unflatten(&io), B_OK);
			EXPECT_TRUE(m.IsEmpty());
		}
	}
}

// Every cut of a valid message must be refused, whichever way it is read.
TEST(MessageFlatten, TruncatedInputIsRefused)
{
	std::string flat = Flat(Sample());
	for (size_t cut = 0; cut < flat.size(); cut++) {
		BMessage m;
		m.AddInt32("old", 1);
		ASSERT_NE(m.Unflatten(flat.data(), (ssize_t)cut), B_OK) << cut;
		ASSERT_TRUE(m.IsEmpty());
		BMemoryIO io(flat.data(), cut);
		ASSERT_NE(m.Unflatten(&io), B_OK) << cut;
	}
}

// A flipped bit either still forms a valid message, which then flattens to the same size,
// or is refused and leaves the message empty.
TEST(MessageFlatten, BitFlipsNeverYieldBrokenMessages)
{
	std::string flat = Flat(Sample());
	for (size_t i = 0; i < flat.size(); i++) {
		for (int bit = 0; bit < 8; bit++) {
			std::string damaged = flat;
			damaged[i] ^= (char)(1 << bit);
			BMessage m;
			if (m.Unflatten(damaged.data(), (ssize_t)damaged.size()) == B_OK) {
				ASSERT_EQ(m.FlattenedSize(), (ssize_t)flat.size()) << i << ":" << bit;
				std::string again = Flat(m);
				BMessage n;
				ASSERT_EQ(n.Unflatten(again.data(), (ssize_t)again.size()), B_OK);
			} else {
				ASSERT_TRUE(m.IsEmpty());
			}
		}
	}
}

TEST(MessageFlatten, RandomBytesAreRefused)
{
	std::mt19937 rng(7);
	for (int i = 0; i < 2000; i++) {
		std::string junk(rng() % 200, '\0');
		for (char& c : junk)
			c = (char)rng();
		if (i % 2 == 0 && junk.size() >= 20)
			memcpy(junk.data(), "KMSG\1\0\0\0", 8); // get past the first checks
		BMessage m;
		EXPECT_NE(m.Unflatten(junk.data(), (ssize_t)junk.size()), B_OK);
		EXPECT_TRUE(m.IsEmpty());
	}
}

// Hands out bytes of a header that claims a huge message, then runs dry.
class LyingStream : public BDataIO {
public:
	ssize_t Read(void* buffer, size_t size) override
	{
		fRequested += size;
		if (fSent >= fHeader.size())
			return 0;
		size_t n = std::min(size, fHeader.size() - fSent);
		memcpy(buffer, fHeader.data() + fSent, n);
		fSent += n;
		return (ssize_t)n;
	}

	std::string fHeader;
	size_t fSent = 0;
	size_t fRequested = 0;
};

TEST(MessageFlatten, StreamSizeClaimsAreBounded)
{
	Writer w;
	LyingStream tooBig;
	tooBig.fHeader = w.Finish('test', 1, 100 * 1024 * 1024);
	BMessage m;
	EXPECT_EQ(m.Unflatten(&tooBig), B_BAD_DATA);
	EXPECT_EQ(tooBig.fRequested, 20u);

	LyingStream shortStream;
	shortStream.fHeader = w.Finish('test', 1, 60 * 1024 * 1024);
	EXPECT_EQ(m.Unflatten(&shortStream), B_BAD_DATA);
	EXPECT_LE(shortStream.fRequested, 20u + 2 * 1024 * 1024);
}

} // namespace
