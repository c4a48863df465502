// The integer display scale: how many device pixels one Be coordinate covers on screen. The
// desktop decides it (GDK_SCALE, Xft.dpi in the X resources, the Wayland output scale);
// KELM_SCALE overrides it.
#ifndef _BPRIVATE_DISPLAY_SCALE_H
#define _BPRIVATE_DISPLAY_SCALE_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

const int32 kMaxDisplayScale = 3;

// A scale named in the environment ("1", "2", "3"); 0 for anything else, which names none.
int32 parse_scale(const char* text);
// Xft.dpi from the text of the X resource database (RESOURCE_MANAGER); 0 when it has none or
// an unusable one.
double parse_xft_dpi(const std::string& resources);
// The scale for a resolution in dots per inch: dpi / 96 rounded, within 1..kMaxDisplayScale.
int32 scale_for_dpi(double dpi);

// What the environment and the X server ask for, in order: KELM_SCALE, GDK_SCALE, Xft.dpi
// (read through Xlib when DISPLAY names a server). 0 when none of them says anything; the
// backend may then know better (the Wayland output scale).
int32 requested_display_scale();
// The override alone (KELM_SCALE), 0 when unset.
int32 scale_override();

// A 16x16 one-bit Be cursor (68 bytes: size, depth, hot spot, colour bits, mask bits) at a
// scale: each bit a square of scale x scale bits, rows of size / 8 bytes. Returns the size.
int32 scale_cursor(const uint8* data, int32 scale, std::vector<uint8>& bits,
	std::vector<uint8>& mask);

} // namespace BPrivate

#endif // _BPRIVATE_DISPLAY_SCALE_H
