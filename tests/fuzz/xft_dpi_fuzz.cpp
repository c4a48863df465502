// The X resource database text, where the display scale reads Xft.dpi. Whatever the lines,
// the resolution found is 0 or positive and finite, and its scale is one the platform draws.
#include <stdint.h>
#include <stdlib.h>

#include <cmath>
#include <string>

#include "server/DisplayScale.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text((const char*)data, size);
	double dpi = BPrivate::parse_xft_dpi(text);
	if (!(dpi >= 0) || !std::isfinite(dpi))
		abort();
	int32 scale = BPrivate::scale_for_dpi(dpi);
	if (scale < 1 || scale > BPrivate::kMaxDisplayScale)
		abort();
	return 0;
}
