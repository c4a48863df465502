// Byte order conversions between the host and little- or big-endian data.
#ifndef _BYTE_ORDER_H
#define _BYTE_ORDER_H

#include <SupportDefs.h>

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define B_HOST_IS_LENDIAN 1
#define B_HOST_IS_BENDIAN 0
#else
#define B_HOST_IS_LENDIAN 0
#define B_HOST_IS_BENDIAN 1
#endif

static inline uint16
__swap_int16(uint16 value)
{
	return __builtin_bswap16(value);
}

static inline uint32
__swap_int32(uint32 value)
{
	return __builtin_bswap32(value);
}

static inline uint64
__swap_int64(uint64 value)
{
	return __builtin_bswap64(value);
}

static inline float
__swap_float(float value)
{
	uint32 bits;
	__builtin_memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap32(bits);
	__builtin_memcpy(&value, &bits, sizeof(bits));
	return value;
}

static inline double
__swap_double(double value)
{
	uint64 bits;
	__builtin_memcpy(&bits, &value, sizeof(bits));
	bits = __builtin_bswap64(bits);
	__builtin_memcpy(&value, &bits, sizeof(bits));
	return value;
}

#define B_SWAP_INT16(v) __swap_int16(v)
#define B_SWAP_INT32(v) __swap_int32(v)
#define B_SWAP_INT64(v) __swap_int64(v)
#define B_SWAP_FLOAT(v) __swap_float(v)
#define B_SWAP_DOUBLE(v) __swap_double(v)

#if B_HOST_IS_LENDIAN
#define B_HOST_TO_LENDIAN_INT16(v) ((uint16)(v))
#define B_HOST_TO_LENDIAN_INT32(v) ((uint32)(v))
#define B_HOST_TO_LENDIAN_INT64(v) ((uint64)(v))
#define B_HOST_TO_LENDIAN_FLOAT(v) ((float)(v))
#define B_HOST_TO_LENDIAN_DOUBLE(v) ((double)(v))
#define B_HOST_TO_BENDIAN_INT16(v) __swap_int16(v)
#define B_HOST_TO_BENDIAN_INT32(v) __swap_int32(v)
#define B_HOST_TO_BENDIAN_INT64(v) __swap_int64(v)
#define B_HOST_TO_BENDIAN_FLOAT(v) __swap_float(v)
#define B_HOST_TO_BENDIAN_DOUBLE(v) __swap_double(v)
#else
#define B_HOST_TO_LENDIAN_INT16(v) __swap_int16(v)
#define B_HOST_TO_LENDIAN_INT32(v) __swap_int32(v)
#define B_HOST_TO_LENDIAN_INT64(v) __swap_int64(v)
#define B_HOST_TO_LENDIAN_FLOAT(v) __swap_float(v)
#define B_HOST_TO_LENDIAN_DOUBLE(v) __swap_double(v)
#define B_HOST_TO_BENDIAN_INT16(v) ((uint16)(v))
#define B_HOST_TO_BENDIAN_INT32(v) ((uint32)(v))
#define B_HOST_TO_BENDIAN_INT64(v) ((uint64)(v))
#define B_HOST_TO_BENDIAN_FLOAT(v) ((float)(v))
#define B_HOST_TO_BENDIAN_DOUBLE(v) ((double)(v))
#endif

// Conversions are their own inverses.
#define B_LENDIAN_TO_HOST_INT16(v) B_HOST_TO_LENDIAN_INT16(v)
#define B_LENDIAN_TO_HOST_INT32(v) B_HOST_TO_LENDIAN_INT32(v)
#define B_LENDIAN_TO_HOST_INT64(v) B_HOST_TO_LENDIAN_INT64(v)
#define B_LENDIAN_TO_HOST_FLOAT(v) B_HOST_TO_LENDIAN_FLOAT(v)
#define B_LENDIAN_TO_HOST_DOUBLE(v) B_HOST_TO_LENDIAN_DOUBLE(v)
#define B_BENDIAN_TO_HOST_INT16(v) B_HOST_TO_BENDIAN_INT16(v)
#define B_BENDIAN_TO_HOST_INT32(v) B_HOST_TO_BENDIAN_INT32(v)
#define B_BENDIAN_TO_HOST_INT64(v) B_HOST_TO_BENDIAN_INT64(v)
#define B_BENDIAN_TO_HOST_FLOAT(v) B_HOST_TO_BENDIAN_FLOAT(v)
#define B_BENDIAN_TO_HOST_DOUBLE(v) B_HOST_TO_BENDIAN_DOUBLE(v)

#endif // _BYTE_ORDER_H
