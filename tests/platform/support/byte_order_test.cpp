#include <ByteOrder.h>

#include <gtest/gtest.h>

#include <string.h>

namespace {

// The conversions must agree with the bytes as they lie in memory.
TEST(ByteOrder, ConversionsMatchMemoryLayout)
{
	const uint8 bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
	uint16 v16;
	uint32 v32;
	uint64 v64;
	memcpy(&v16, bytes, 2);
	memcpy(&v32, bytes, 4);
	memcpy(&v64, bytes, 8);
	EXPECT_EQ(B_LENDIAN_TO_HOST_INT16(v16), 0x0201u);
	EXPECT_EQ(B_BENDIAN_TO_HOST_INT16(v16), 0x0102u);
	EXPECT_EQ(B_LENDIAN_TO_HOST_INT32(v32), 0x04030201u);
	EXPECT_EQ(B_BENDIAN_TO_HOST_INT32(v32), 0x01020304u);
	EXPECT_EQ(B_LENDIAN_TO_HOST_INT64(v64), 0x0807060504030201ull);
	EXPECT_EQ(B_BENDIAN_TO_HOST_INT64(v64), 0x0102030405060708ull);
	EXPECT_EQ(B_SWAP_FLOAT(B_SWAP_FLOAT(1.5f)), 1.5f);
	EXPECT_EQ(B_BENDIAN_TO_HOST_DOUBLE(B_HOST_TO_BENDIAN_DOUBLE(-2.25)), -2.25);
}

} // namespace
