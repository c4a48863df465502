// BFont: the properties of a font; measuring goes through its shared FontEntry.
#include <Font.h>

#include <String.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "FontEntry.h"

using BPrivate::FontEntry;
using BPrivate::FontFamilies;
using BPrivate::FontFamilyInfo;

// The original platform's defaults: plain 10 points, bold and fixed 12.
BFont BFont::sSystemFonts[3] = {BFont(1, 10.0f), BFont(2, 12.0f), BFont(3, 12.0f)};

const BFont* be_plain_font = &BFont::sSystemFonts[0];
const BFont* be_bold_font = &BFont::sSystemFonts[1];
const BFont* be_fixed_font = &BFont::sSystemFonts[2];

namespace {

// Decorations that do not select a style of the family.
const uint16 kDecorationFaces
	= B_UNDERSCORE_FACE | B_NEGATIVE_FACE | B_OUTLINED_FACE | B_STRIKEOUT_FACE;

void
copy_name(char* target, const char* source, size_t size)
{
	strncpy(target, source, size - 1);
	target[size - 1] = '\0';
}

} // namespace

BFont::BFont()
	:
	BFont(1, 10.0f)
{
}

BFont::BFont(const BFont& font)
	:
	BFont(0, 12.0f)
{
	*this = font;
}

BFont::BFont(const BFont* font)
	:
	BFont(1, 10.0f)
{
	if (font != nullptr)
		*this = *font;
}

BFont::~BFont()
{
}

BFont&
BFont::operator=(const BFont& font)
{
	if (this == &font)
		return *this;
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fShear = font.fShear;
	fRotation = font.fRotation;
	fFalseBoldWidth = font.fFalseBoldWidth;
	fSpacing = font.fSpacing;
	fEncoding = font.fEncoding;
	fFace = font.fFace;
	fFlags = font.fFlags;
	fSystem = font.fSystem;
	fEntry.store(font.fEntry.load(std::memory_order_acquire), std::memory_order_release);
	return *this;
}

bool
BFont::operator==(const BFont& font) const
{
	return strcmp(_Family(), font._Family()) == 0 && strcmp(_Style(), font._Style()) == 0
		&& fSize == font.fSize && fShear == font.fShear && fRotation == font.fRotation
		&& fFalseBoldWidth == font.fFalseBoldWidth && fSpacing == font.fSpacing
		&& fEncoding == font.fEncoding && fFace == font.fFace && fFlags == font.fFlags;
}

bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}

const char*
BFont::_Family() const
{
	if (fSystem == 0)
		return fFamily;
	const char* family;
	const char* style;
	BPrivate::system_font(fSystem, &family, &style);
	return family;
}

const char*
BFont::_Style() const
{
	if (fSystem == 0)
		return fStyle;
	const char* family;
	const char* style;
	BPrivate::system_font(fSystem, &family, &style);
	return style;
}

void
BFont::_Changed()
{
	fEntry.store(nullptr, std::memory_order_release);
}

BPrivate::FontEntry*
BFont::Entry() const
{
	FontEntry* entry = fEntry.load(std::memory_order_acquire);
	if (entry == nullptr) {
		entry = FontEntry::Get(_Family(), _Style(), fSize);
		fEntry.store(entry, std::memory_order_release);
	}
	return entry;
}

status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	const FontFamilyInfo* info = FontFamilies::Find(family != nullptr ? family : _Family());
	if (info == nullptr)
		return B_NAME_NOT_FOUND;
	int32 face = style != nullptr ? info->FindFace(style) : -1;
	if (face < 0)
		face = info->RegularFace();
	copy_name(fFamily, info->name.c_str(), sizeof(fFamily));
	copy_name(fStyle, info->faces[face].name.c_str(), sizeof(fStyle));
	fSystem = 0;
	_Changed();
	return B_OK;
}

void
BFont::SetFamilyAndStyle(uint32 code)
{
	const auto& list = FontFamilies::List();
	uint32 family = code >> 16;
	uint32 face = code & 0xffff;
	if (family >= list.size() || face >= list[family].faces.size())
		return;
	copy_name(fFamily, list[family].name.c_str(), sizeof(fFamily));
	copy_name(fStyle, list[family].faces[face].name.c_str(), sizeof(fStyle));
	fSystem = 0;
	_Changed();
}

status_t
BFont::SetFamilyAndFace(const font_family family, uint16 face)
{
	status_t status = SetFamilyAndStyle(family, nullptr);
	if (status == B_OK)
		SetFace(face);
	return status;
}

void
BFont::SetSize(float size)
{
	if (!(size > 0))
		return;
	if (size > 10000)
		size = 10000;
	if (size != fSize) {
		fSize = size;
		_Changed();
	}
}

void
BFont::SetShear(float shear)
{
	if (shear < 45.0f)
		shear = 45.0f;
	if (shear > 135.0f)
		shear = 135.0f;
	fShear = shear;
}

void
BFont::SetRotation(float rotation)
{
	fRotation = rotation;
}

void
BFont::SetFalseBoldWidth(float width)
{
	fFalseBoldWidth = width;
}

void
BFont::SetSpacing(uint8 spacing)
{
	fSpacing = spacing;
}

void
BFont::SetEncoding(uint8 encoding)
{
	fEncoding = encoding;
}

void
BFont::SetFace(uint16 face)
{
	fFace = face & kDecorationFaces;
	const FontFamilyInfo* info = FontFamilies::Find(_Family());
	if (info == nullptr)
		return;
	int32 index = info->FindFace(face);
	if (index < 0)
		return;
	if (fSystem != 0)
		copy_name(fFamily, info->name.c_str(), sizeof(fFamily));
	copy_name(fStyle, info->faces[index].name.c_str(), sizeof(fStyle));
	fSystem = 0;
	_Changed();
}

void
BFont::SetFlags(uint32 flags)
{
	fFlags = flags;
}

void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != nullptr)
		copy_name(*family, _Family(), sizeof(font_family));
	if (style != nullptr)
		copy_name(*style, _Style(), sizeof(font_style));
}

uint32
BFont::FamilyAndStyle() const
{
	int32 family = -1;
	const FontFamilyInfo* info = FontFamilies::Find(_Family(), &family);
	if (info == nullptr)
		return 0;
	int32 face = info->FindFace(_Style());
	return ((uint32)family << 16) | (uint32)(face < 0 ? 0 : face);
}

float
BFont::Size() const
{
	return fSize;
}

float
BFont::Shear() const
{
	return fShear;
}

float
BFont::Rotation() const
{
	return fRotation;
}

float
BFont::FalseBoldWidth() const
{
	return fFalseBoldWidth;
}

uint8
BFont::Spacing() const
{
	return fSpacing;
}

uint8
BFont::Encoding() const
{
	return fEncoding;
}

uint16
BFont::Face() const
{
	return Entry()->Face() | fFace;
}

uint32
BFont::Flags() const
{
	return fFlags;
}

font_direction
BFont::Direction() const
{
	return B_FONT_LEFT_TO_RIGHT;
}

bool
BFont::IsFixed() const
{
	return Entry()->IsFixed();
}

bool
BFont::IsFullAndHalfFixed() const
{
	return false;
}

BRect
BFont::BoundingBox() const
{
	font_height height;
	GetHeight(&height);
	return BRect(0, -height.ascent, fSize, height.descent);
}

font_file_format
BFont::FileFormat() const
{
	return B_TRUETYPE_WINDOWS;
}

int32
BFont::CountTuned() const
{
	return 0;
}

float
BFont::StringWidth(const char* string) const
{
	return Entry()->StringWidth(string, -1);
}

float
BFont::StringWidth(const char* string, int32 length) const
{
	if (length < 0)
		return 0;
	return Entry()->StringWidth(string, length);
}

void
BFont::GetStringWidths(const char* stringArray[], const int32 lengthArray[], int32 numStrings,
	float widthArray[]) const
{
	if (stringArray == nullptr || lengthArray == nullptr || widthArray == nullptr)
		return;
	FontEntry* entry = Entry();
	for (int32 i = 0; i < numStrings; i++)
		widthArray[i] = lengthArray[i] < 0 ? 0 : entry->StringWidth(stringArray[i], lengthArray[i]);
}

namespace {

// `text` cut to fit `width` with an ellipsis; empty when not even that fits.
std::string
truncated(FontEntry* entry, const std::string& text, uint32 mode, float width)
{
	if (entry->StringWidth(text.c_str(), (int32)text.size()) <= width)
		return text;
	const char* ellipsis = B_UTF8_ELLIPSIS;
	float ellipsisWidth = entry->StringWidth(ellipsis, (int32)strlen(ellipsis));
	if (ellipsisWidth > width)
		return std::string();

	// Character boundaries, so that no UTF-8 sequence is split.
	std::vector<size_t> bounds;
	for (size_t i = 0; i < text.size(); i++) {
		if (((uint8)text[i] & 0xc0) != 0x80)
			bounds.push_back(i);
	}
	bounds.push_back(text.size());
	size_t chars = bounds.size() - 1;
	auto fits = [&](size_t head, size_t tail) {
		std::string candidate = text.substr(0, bounds[head]) + ellipsis
			+ text.substr(bounds[chars - tail]);
		return entry->StringWidth(candidate.c_str(), (int32)candidate.size()) <= width;
	};
	auto build = [&](size_t head, size_t tail) {
		return text.substr(0, bounds[head]) + ellipsis + text.substr(bounds[chars - tail]);
	};

	if (mode == B_TRUNCATE_END || mode == B_TRUNCATE_BEGINNING) {
		// Widths grow with every character kept: search for the most that fit.
		bool end = mode == B_TRUNCATE_END;
		size_t low = 0;
		size_t high = chars;
		while (low < high) {
			size_t middle = (low + high + 1) / 2;
			if (end ? fits(middle, 0) : fits(0, middle))
				low = middle;
			else
				high = middle - 1;
		}
		return end ? build(low, 0) : build(0, low);
	}
	// Middle: keep characters from both ends in turn while they fit.
	size_t head = 0;
	size_t tail = 0;
	bool growHead = true;
	bool headFull = false;
	bool tailFull = false;
	while (head + tail < chars && !(headFull && tailFull)) {
		if (growHead && !headFull) {
			if (fits(head + 1, tail))
				head++;
			else
				headFull = true;
		} else if (!growHead && !tailFull) {
			if (fits(head, tail + 1))
				tail++;
			else
				tailFull = true;
		}
		growHead = !growHead;
	}
	return build(head, tail);
}

} // namespace

void
BFont::TruncateString(BString* inOut, uint32 mode, float width) const
{
	if (inOut == nullptr)
		return;
	std::string result = truncated(Entry(), inOut->String(), mode, width);
	if (result != inOut->String())
		inOut->SetTo(result.c_str());
}

void
BFont::GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode,
	float width, BString resultArray[]) const
{
	if (stringArray == nullptr || resultArray == nullptr)
		return;
	for (int32 i = 0; i < numStrings; i++) {
		resultArray[i].SetTo(stringArray[i] != nullptr ? stringArray[i] : "");
		TruncateString(&resultArray[i], mode, width);
	}
}

void
BFont::GetTruncatedStrings(const char* stringArray[], int32 numStrings, uint32 mode,
	float width, char* resultArray[]) const
{
	if (stringArray == nullptr || resultArray == nullptr)
		return;
	// Each result buffer must hold the string plus the ellipsis' 3 bytes and a NUL.
	for (int32 i = 0; i < numStrings; i++) {
		std::string result
			= truncated(Entry(), stringArray[i] != nullptr ? stringArray[i] : "", mode, width);
		memcpy(resultArray[i], result.c_str(), result.size() + 1);
	}
}

void
BFont::GetHeight(font_height* height) const
{
	Entry()->GetHeight(height);
}

void
BFont::GetEscapements(const char charArray[], int32 numChars, float escapementArray[]) const
{
	GetEscapements(charArray, numChars, nullptr, escapementArray);
}

void
BFont::GetEscapements(const char charArray[], int32 numChars, escapement_delta* delta,
	float escapementArray[]) const
{
	if (charArray == nullptr || escapementArray == nullptr)
		return;
	FontEntry* entry = Entry();
	const char* p = charArray;
	for (int32 i = 0; i < numChars && *p != '\0'; i++) {
		int32 bytes = 1;
		while ((p[bytes] & 0xc0) == 0x80)
			bytes++;
		float width = entry->StringWidth(p, bytes);
		if (delta != nullptr)
			width += *p == ' ' ? delta->space : delta->nonspace;
		escapementArray[i] = width / fSize;
		p += bytes;
	}
}

bool
BFont::IsValid() const
{
	return FontFamilies::Find(_Family()) != nullptr;
}

void
BFont::PrintToStream() const
{
	printf("BFont(\"%s\" \"%s\" %g)\n", _Family(), _Style(), fSize);
}

int32
count_font_families()
{
	return (int32)FontFamilies::List().size();
}

status_t
get_font_family(int32 index, font_family* family, uint32* flags)
{
	const auto& list = FontFamilies::List();
	if (family == nullptr)
		return B_BAD_VALUE;
	if (index < 0 || index >= (int32)list.size())
		return B_BAD_INDEX;
	copy_name(*family, list[index].name.c_str(), sizeof(font_family));
	if (flags != nullptr)
		*flags = list[index].fixed ? B_IS_FIXED : 0;
	return B_OK;
}

int32
count_font_styles(font_family family)
{
	const FontFamilyInfo* info = FontFamilies::Find(family);
	return info != nullptr ? (int32)info->faces.size() : 0;
}

status_t
get_font_style(font_family family, int32 index, font_style* style, uint32* flags)
{
	return get_font_style(family, index, style, nullptr, flags);
}

status_t
get_font_style(font_family family, int32 index, font_style* style, uint16* face, uint32* flags)
{
	if (style == nullptr)
		return B_BAD_VALUE;
	const FontFamilyInfo* info = FontFamilies::Find(family);
	if (info == nullptr)
		return B_NAME_NOT_FOUND;
	if (index < 0 || index >= (int32)info->faces.size())
		return B_BAD_INDEX;
	copy_name(*style, info->faces[index].name.c_str(), sizeof(font_style));
	if (face != nullptr)
		*face = info->faces[index].face;
	if (flags != nullptr)
		*flags = info->fixed ? B_IS_FIXED : 0;
	return B_OK;
}

bool
update_font_families(bool checkOnly)
{
	if (!checkOnly)
		FontFamilies::Reload();
	return false;
}
