#include "server/DisplayScale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace BPrivate {

int32
parse_scale(const char* text)
{
	if (text == nullptr)
		return 0;
	while (*text == ' ' || *text == '\t')
		text++;
	if (*text < '1' || *text > '0' + kMaxDisplayScale)
		return 0;
	int32 scale = *text - '0';
	text++;
	while (*text == ' ' || *text == '\t')
		text++;
	return *text == '\0' ? scale : 0;
}

double
parse_xft_dpi(const std::string& resources)
{
	// Lines "name:\tvalue"; the resource database keeps the last value of a name.
	double found = 0;
	size_t start = 0;
	while (start < resources.size()) {
		size_t end = resources.find('\n', start);
		if (end == std::string::npos)
			end = resources.size();
		size_t p = start;
		start = end + 1;
		while (p < end && (resources[p] == ' ' || resources[p] == '\t'))
			p++;
		static const char kName[] = "Xft.dpi";
		size_t nameLength = sizeof(kName) - 1;
		if (end - p < nameLength || resources.compare(p, nameLength, kName) != 0)
			continue;
		p += nameLength;
		while (p < end && (resources[p] == ' ' || resources[p] == '\t'))
			p++;
		if (p >= end || resources[p] != ':')
			continue;
		p++;
		while (p < end && (resources[p] == ' ' || resources[p] == '\t'))
			p++;
		// Digits with at most one point, then only blanks.
		double value = 0, unit = 1;
		bool digits = false, point = false, bad = false;
		for (; p < end && !bad; p++) {
			char c = resources[p];
			if (c >= '0' && c <= '9') {
				digits = true;
				if (point) {
					unit /= 10;
					value += (c - '0') * unit;
				} else if (value < 1e6) {
					value = value * 10 + (c - '0');
				} else {
					bad = true;
				}
			} else if (c == '.' && !point) {
				point = true;
			} else if (c == ' ' || c == '\t' || c == '\r') {
				break;
			} else {
				bad = true;
			}
		}
		for (; p < end && !bad; p++) {
			if (resources[p] != ' ' && resources[p] != '\t' && resources[p] != '\r')
				bad = true;
		}
		if (digits && !bad && value > 0)
			found = value;
		else
			found = 0;
	}
	return found;
}

int32
scale_for_dpi(double dpi)
{
	if (!(dpi > 0))
		return 1;
	double scale = std::floor(dpi / 96.0 + 0.5);
	if (scale < 1)
		return 1;
	if (scale > kMaxDisplayScale)
		return kMaxDisplayScale;
	return (int32)scale;
}

namespace {

// The RESOURCE_MANAGER text of the X server named by DISPLAY, through Xlib loaded at run
// time (as the SDL backend does): empty when there is no server or no database.
std::string
x_resources()
{
	const char* display = getenv("DISPLAY");
	if (display == nullptr || *display == '\0')
		return "";
	void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
	if (xlib == nullptr)
		return "";
	typedef void* (*OpenFunction)(const char*);
	typedef char* (*ResourcesFunction)(void*);
	typedef int (*CloseFunction)(void*);
	auto open = (OpenFunction)dlsym(xlib, "XOpenDisplay");
	auto resources = (ResourcesFunction)dlsym(xlib, "XResourceManagerString");
	auto close = (CloseFunction)dlsym(xlib, "XCloseDisplay");
	std::string text;
	if (open != nullptr && resources != nullptr && close != nullptr) {
		if (void* connection = open(display)) {
			if (const char* database = resources(connection))
				text = database;
			close(connection);
		}
	}
	// libX11 stays loaded: SDL uses it too, and unloading it under its feet helps nobody.
	return text;
}

} // namespace

int32
scale_cursor(const uint8* data, int32 scale, std::vector<uint8>& bits, std::vector<uint8>& mask)
{
	if (scale < 1)
		scale = 1;
	int32 size = 16 * scale, rowBytes = size / 8;
	bits.assign((size_t)rowBytes * size, 0);
	mask.assign(bits.size(), 0);
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++) {
			int32 from = (y / scale) * 2 + (x / scale) / 8;
			uint8 bit = 0x80 >> ((x / scale) % 8);
			uint8 to = 0x80 >> (x % 8);
			if (data[4 + from] & bit)
				bits[(size_t)y * rowBytes + x / 8] |= to;
			if (data[36 + from] & bit)
				mask[(size_t)y * rowBytes + x / 8] |= to;
		}
	}
	return size;
}

int32
scale_override()
{
	return parse_scale(getenv("KELM_SCALE"));
}

int32
requested_display_scale()
{
	if (int32 scale = scale_override())
		return scale;
	if (const char* gdk = getenv("GDK_SCALE")) {
		// Desktops set any whole number; more than we draw for is the most we draw for.
		char* end = nullptr;
		long value = strtol(gdk, &end, 10);
		if (end != gdk && *end == '\0' && value >= 1)
			return value > kMaxDisplayScale ? kMaxDisplayScale : (int32)value;
	}
	double dpi = parse_xft_dpi(x_resources());
	if (dpi > 0)
		return scale_for_dpi(dpi);
	return 0;
}

} // namespace BPrivate
