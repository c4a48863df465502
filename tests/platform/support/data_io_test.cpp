#include <DataIO.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

std::string
ReadAll(BPositionIO& io)
{
	off_t size = 0;
	EXPECT_EQ(io.GetSize(&size), B_OK);
	std::string out((size_t)size, '\0');
	EXPECT_EQ(io.ReadAt(0, out.data(), out.size()), (ssize_t)size);
	return out;
}

TEST(MallocIO, WritesGrowAndSeekModes)
{
	BMallocIO io;
	io.SetBlockSize(3);
	EXPECT_EQ(io.Write("hello", 5), 5);
	EXPECT_EQ(io.Position(), 5);
	EXPECT_EQ(io.Seek(-2, SEEK_CUR), 3);
	EXPECT_EQ(io.Write("p!", 2), 2);
	EXPECT_EQ(ReadAll(io), "help!");
	EXPECT_EQ(io.Seek(1, SEEK_END), 6);
	EXPECT_EQ(io.Write("x", 1), 1);
	EXPECT_EQ(io.BufferLength(), 7u);
	EXPECT_EQ(std::string((const char*)io.Buffer(), 7), std::string("help!\0x", 7));
	EXPECT_EQ(io.Seek(-1, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(io.Position(), 7);

	char buffer[8];
	EXPECT_EQ(io.Seek(0, SEEK_SET), 0);
	EXPECT_EQ(io.Read(buffer, sizeof(buffer)), 7);
	EXPECT_EQ(io.Read(buffer, sizeof(buffer)), 0);
}

TEST(MallocIO, SetSizeTruncatesAndZeroExtends)
{
	BMallocIO io;
	io.Write("abcdef", 6);
	EXPECT_EQ(io.SetSize(2), B_OK);
	EXPECT_EQ(ReadAll(io), "ab");
	EXPECT_EQ(io.SetSize(4), B_OK);
	EXPECT_EQ(ReadAll(io), std::string("ab\0\0", 4));
	EXPECT_EQ(io.SetSize(-1), B_BAD_VALUE);
}

TEST(MemoryIO, WritableBufferHasFixedCapacity)
{
	char storage[6] = "abcde";
	BMemoryIO io(storage, 4);
	EXPECT_EQ(ReadAll(io), "abcd");
	EXPECT_EQ(io.WriteAt(2, "XYZ", 3), 2); // cut at the buffer's end
	EXPECT_EQ(std::string(storage, 5), "abXYe");
	EXPECT_EQ(io.WriteAt(4, "Q", 1), 0);
	EXPECT_EQ(io.SetSize(2), B_OK);
	EXPECT_EQ(ReadAll(io), "ab");
	EXPECT_EQ(io.Seek(0, SEEK_END), 2);
	EXPECT_EQ(io.Write("cd", 2), 2);
	EXPECT_EQ(ReadAll(io), "abcd");
	EXPECT_EQ(io.SetSize(5), B_NO_MEMORY);
}

TEST(MemoryIO, ReadOnlyBufferRefusesWrites)
{
	const char storage[] = "constant";
	BMemoryIO io((const void*)storage, 8);
	EXPECT_EQ(io.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(io.WriteAt(0, "x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(io.SetSize(1), B_NOT_ALLOWED);
	char buffer[4];
	EXPECT_EQ(io.ReadAt(6, buffer, 4), 2);
	EXPECT_EQ(io.ReadAt(8, buffer, 4), 0);
	EXPECT_EQ(io.ReadAt(-1, buffer, 4), B_BAD_VALUE);
}

// Hands out at most two bytes per call, like a pipe.
class TrickleIO : public BDataIO {
public:
	explicit TrickleIO(std::string data) : fData(std::move(data)) {}
	ssize_t Read(void* buffer, size_t size) override
	{
		size_t n = std::min({size, (size_t)2, fData.size() - fAt});
		memcpy(buffer, fData.data() + fAt, n);
		fAt += n;
		return (ssize_t)n;
	}
	ssize_t Write(const void* buffer, size_t size) override
	{
		size_t n = std::min(size, (size_t)2);
		fWritten.append((const char*)buffer, n);
		return fWritten.size() > 6 ? (ssize_t)B_DEVICE_FULL : (ssize_t)n;
	}

	std::string fData;
	size_t fAt = 0;
	std::string fWritten;
};

TEST(DataIO, ExactlyLoopsOverShortTransfers)
{
	TrickleIO io("abcdefg");
	char buffer[8] = {};
	size_t got = 0;
	EXPECT_EQ(io.ReadExactly(buffer, 5, &got), B_OK);
	EXPECT_EQ(got, 5u);
	EXPECT_STREQ(buffer, "abcde");
	EXPECT_EQ(io.ReadExactly(buffer, 5, &got), B_PARTIAL_READ);
	EXPECT_EQ(got, 2u);

	size_t written = 0;
	EXPECT_EQ(io.WriteExactly("123456789", 9, &written), B_DEVICE_FULL);
	EXPECT_EQ(written, 6u);
}

TEST(DataIO, BaseStreamSupportsNothing)
{
	BDataIO io;
	char c;
	EXPECT_EQ(io.Read(&c, 1), B_NOT_SUPPORTED);
	EXPECT_EQ(io.Write(&c, 1), B_NOT_SUPPORTED);
	EXPECT_EQ(io.ReadExactly(&c, 1), B_NOT_SUPPORTED);
}

} // namespace
