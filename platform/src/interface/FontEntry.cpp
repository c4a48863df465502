// Pango resources behind BFont. Every thread shapes with a Pango context of its own
// (Pango objects are not thread-safe), all configured alike so that every thread gets
// the same advances; entries and the family list are shared and immutable once built.
#include "FontEntry.h"
#include "support/StartupTrace.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangofc-font.h>
#include <hb.h>

#include <algorithm>
#include <list>
#include <map>
#include <math.h>
#include <mutex>
#include <thread>
#include <condition_variable>
#include <chrono>
#include <vector>
#include <string.h>
#include <strings.h>
#include <unordered_map>

namespace BPrivate {

namespace {

// Printable ASCII, 0x20 to 0x7e in order: the run fonts are measured, drawn and warmed with.
const char kPrintable[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
	"abcdefghijklmnopqrstuvwxyz{|}~";
const int kPrintableLength = sizeof(kPrintable) - 1;
static_assert(kPrintableLength == 95, "printable ASCII is 95 characters");

} // namespace

// How this thread's Pango shapes printable ASCII in one font, when every character is one
// glyph of the font's own with its own advance: such a run is drawn from the table, exactly
// as Pango would place its glyphs, without shaping it.
struct PlainGlyphs {
	cairo_scaled_font_t* font = nullptr; // null: the font needs Pango
	PangoGlyph glyph[95];
	int advance[95]; // Pango units
};

namespace {

// Be text has neither kerning nor ligatures: a string is as wide as its characters,
// which is what lets widths be summed from a table and carets fall on advances.
const char* kFeatures = "kern 0, liga 0, clig 0, calt 0";

PangoContext*
new_context(PangoFontMap* map, bool hintMetrics)
{
	PangoContext* context = pango_font_map_create_context(map);
	pango_cairo_context_set_resolution(context, 72.0);
	cairo_font_options_t* options = cairo_font_options_create();
	cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
	cairo_font_options_set_hint_metrics(options,
		hintMetrics ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	pango_context_set_round_glyph_positions(context, hintMetrics);
	pango_context_set_language(context, pango_language_from_string("en"));
	pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
	return context;
}

PangoLayout*
new_layout(PangoContext* context)
{
	PangoLayout* layout = pango_layout_new(context);
	PangoAttrList* attributes = pango_attr_list_new();
	pango_attr_list_insert(attributes, pango_attr_font_features_new(kFeatures));
	pango_layout_set_attributes(layout, attributes);
	pango_attr_list_unref(attributes);
	pango_layout_set_single_paragraph_mode(layout, TRUE);
	pango_layout_set_auto_dir(layout, FALSE);
	return layout;
}

// Shaped runs of this thread, most recently used first: views redraw the same labels
// and lines again and again, and shaping costs more than drawing.
class LayoutCache {
public:
	static const size_t kCapacity = 256;
	static const int32 kLongest = 1024;

	~LayoutCache()
	{
		for (auto& item : fItems)
			g_object_unref(item.layout);
	}

	PangoLayout* Find(const std::string& key)
	{
		auto found = fIndex.find(key);
		if (found == fIndex.end())
			return nullptr;
		fItems.splice(fItems.begin(), fItems, found->second);
		return found->second->layout;
	}

	void Add(const std::string& key, PangoLayout* layout)
	{
		if (fItems.size() >= kCapacity) {
			g_object_unref(fItems.back().layout);
			fIndex.erase(fItems.back().key);
			fItems.pop_back();
		}
		fItems.push_front(Item{key, layout});
		fIndex[key] = fItems.begin();
	}

private:
	struct Item {
		std::string key;
		PangoLayout* layout;
	};
	std::list<Item> fItems;
	std::unordered_map<std::string, std::list<Item>::iterator> fIndex;
};

// A thread's own font map, with its context and a layout.
struct PangoState {
	PangoFontMap* map;
	PangoContext* context;
	PangoLayout* layout;
};

PangoState
new_state()
{
	PangoState state;
	state.map = pango_cairo_font_map_new();
	state.context = new_context(state.map, true);
	state.layout = new_layout(state.context);
	return state;
}

// A thread that draws text for the first time made its font map then and loaded, shaped and
// rasterised every font it used afresh: half of a window's first frame. One state is kept
// ready instead, made on a thread of its own and warmed with each font as it comes into use,
// for the next thread that draws. Never destroyed: threads may still draw while the process
// exits.
struct SpareState {
	std::mutex lock;
	std::condition_variable changed;
	bool ready = false;       // `state` may be taken
	bool warming = false;     // the worker holds `state`, or is making it
	bool quitting = false;
	PangoState state;
	std::vector<PangoFontDescription*> pending;  // fonts the spare has not seen yet
	std::vector<PangoFontDescription*> fonts;    // every font in use, for the next spare
	std::thread worker;
};
SpareState& sSpare = *new SpareState;
const size_t kSpareFonts = 8;

void set_text(PangoLayout* layout, const char* string, int32 length);

// Shapes and draws printable ASCII in each font, so that its fontset, face, shaping plan and
// glyphs are loaded in the state's font map.
void
warm(const PangoState& state, const std::vector<PangoFontDescription*>& fonts)
{
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
	cairo_t* cairo = cairo_create(surface);
	for (PangoFontDescription* font : fonts) {
		pango_layout_set_font_description(state.layout, font);
		set_text(state.layout, kPrintable, kPrintableLength);
		cairo_move_to(cairo, 0, 12);
		pango_cairo_show_layout_line(cairo, pango_layout_get_line_readonly(state.layout, 0));
		cairo_new_path(cairo);
	}
	cairo_destroy(cairo);
	cairo_surface_destroy(surface);
	pango_layout_set_font_description(state.layout, nullptr);
	pango_layout_set_text(state.layout, "", 0);
}

void
spare_work()
{
	std::unique_lock<std::mutex> lock(sSpare.lock);
	while (!sSpare.quitting) {
		bool make = !sSpare.ready && !sSpare.warming;
		if (!make && sSpare.pending.empty()) {
			sSpare.changed.wait(lock);
			continue;
		}
		std::vector<PangoFontDescription*> fonts;
		if (make)
			fonts = sSpare.fonts;
		else
			fonts.swap(sSpare.pending);
		sSpare.pending.clear();
		sSpare.ready = false;
		sSpare.warming = true;
		PangoState state = sSpare.state;
		lock.unlock();
		if (make)
			state = new_state();
		warm(state, fonts);
		lock.lock();
		sSpare.state = state;
		sSpare.warming = false;
		sSpare.ready = true;
		sSpare.changed.notify_all();
	}
}

void
stop_spare_worker()
{
	{
		std::lock_guard<std::mutex> guard(sSpare.lock);
		sSpare.quitting = true;
		sSpare.changed.notify_all();
	}
	if (sSpare.worker.joinable())
		sSpare.worker.join();
}

// A font came into use (gLock held): the spare learns it, and the worker starts with the first.
void
spare_learns(const PangoFontDescription* description)
{
	std::lock_guard<std::mutex> guard(sSpare.lock);
	// The first fonts are the system's and the program's own; a font panel that lists every
	// family would otherwise load all of them into every spare.
	if (sSpare.quitting || sSpare.fonts.size() >= kSpareFonts)
		return;
	sSpare.fonts.push_back(pango_font_description_copy(description));
	sSpare.pending.push_back(sSpare.fonts.back());
	if (!sSpare.worker.joinable()) {
		sSpare.worker = std::thread(spare_work);
		atexit(stop_spare_worker);
	}
	sSpare.changed.notify_all();
}

// The spare for this thread, if one is ready or about to be (a window's thread starts while
// the spare still learns the fonts its window was made with); a new one is then made.
bool
take_spare(PangoState* state)
{
	std::unique_lock<std::mutex> lock(sSpare.lock);
	if (!sSpare.worker.joinable() || sSpare.quitting)
		return false;
	if (!sSpare.ready
		&& !sSpare.changed.wait_for(lock, std::chrono::milliseconds(50),
			[] { return sSpare.ready || sSpare.quitting; }))
		return false;
	if (!sSpare.ready)
		return false;
	*state = sSpare.state;
	sSpare.ready = false;
	sSpare.changed.notify_all();
	return true;
}

struct ThreadPango {
	PangoFontMap* map;
	PangoContext* context;
	PangoLayout* layout;
	LayoutCache cache;
	std::unordered_map<const void*, PlainGlyphs> plain;
	std::vector<cairo_glyph_t> glyphs;

	ThreadPango()
	{
		PangoState state;
		if (!take_spare(&state))
			state = new_state();
		map = state.map;
		context = state.context;
		layout = state.layout;
	}

	~ThreadPango()
	{
		for (auto& item : plain) {
			if (item.second.font != nullptr)
				cairo_scaled_font_destroy(item.second.font);
		}
		g_object_unref(layout);
		g_object_unref(context);
		g_object_unref(map);
	}
};

ThreadPango&
thread_pango()
{
	thread_local ThreadPango pango;
	return pango;
}

// Shared resources, used only with gLock held.
std::mutex gLock;
PangoFontMap* gMap = nullptr;
PangoContext* gHinted = nullptr;
PangoContext* gUnhinted = nullptr;
PangoLayout* gLayout = nullptr;
std::vector<FontFamilyInfo>* gFamilies = nullptr;
std::unordered_map<std::string, FontEntry*>* gEntries = nullptr;

struct SystemFont {
	std::string family;
	std::string style;
};
SystemFont gSystemFonts[4];

void
init_shared_locked()
{
	if (gMap != nullptr)
		return;
	trace_startup("fonts");
	gMap = pango_cairo_font_map_new();
	gHinted = new_context(gMap, true);
	gUnhinted = new_context(gMap, false);
	gLayout = new_layout(gHinted);
	gEntries = new std::unordered_map<std::string, FontEntry*>;
	trace_startup("fonts ready");
}

uint16
face_of(const PangoFontDescription* description)
{
	uint16 face = 0;
	PangoWeight weight = pango_font_description_get_weight(description);
	if (weight >= PANGO_WEIGHT_SEMIBOLD)
		face |= weight >= PANGO_WEIGHT_HEAVY ? (uint16)(B_HEAVY_FACE | B_BOLD_FACE) : (uint16)B_BOLD_FACE;
	else if (weight <= PANGO_WEIGHT_LIGHT)
		face |= B_LIGHT_FACE;
	if (pango_font_description_get_style(description) != PANGO_STYLE_NORMAL)
		face |= B_ITALIC_FACE;
	if (pango_font_description_get_stretch(description) < PANGO_STRETCH_NORMAL)
		face |= B_CONDENSED_FACE;
	return face == 0 ? (uint16)B_REGULAR_FACE : face;
}

std::vector<FontFamilyInfo>*
read_families_locked()
{
	init_shared_locked();
	auto* list = new std::vector<FontFamilyInfo>;
	PangoFontFamily** families = nullptr;
	int count = 0;
	pango_font_map_list_families(gMap, &families, &count);
	for (int i = 0; i < count; i++) {
		FontFamilyInfo info;
		const char* name = pango_font_family_get_name(families[i]);
		if (name == nullptr || strlen(name) > B_FONT_FAMILY_LENGTH)
			continue;
		info.name = name;
		info.fixed = pango_font_family_is_monospace(families[i]);
		PangoFontFace** faces = nullptr;
		int faceCount = 0;
		pango_font_family_list_faces(families[i], &faces, &faceCount);
		for (int j = 0; j < faceCount; j++) {
			if (pango_font_face_is_synthesized(faces[j]))
				continue;
			const char* faceName = pango_font_face_get_face_name(faces[j]);
			if (faceName == nullptr || strlen(faceName) > B_FONT_STYLE_LENGTH)
				continue;
			FontFaceInfo face;
			face.name = faceName;
			face.description = pango_font_face_describe(faces[j]);
			pango_font_description_unset_fields(face.description, PANGO_FONT_MASK_SIZE);
			face.face = face_of(face.description);
			info.faces.push_back(face);
		}
		g_free(faces);
		if (!info.faces.empty())
			list->push_back(info);
	}
	g_free(families);
	std::sort(list->begin(), list->end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
		return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
	});
	for (auto& family : *list) {
		std::sort(family.faces.begin(), family.faces.end(),
			[](const FontFaceInfo& a, const FontFaceInfo& b) {
				// Regular first, then by name.
				bool ra = a.face == B_REGULAR_FACE;
				bool rb = b.face == B_REGULAR_FACE;
				if (ra != rb)
					return ra;
				return a.name < b.name;
			});
	}
	return list;
}

const std::vector<FontFamilyInfo>&
families_locked()
{
	if (gFamilies == nullptr)
		gFamilies = read_families_locked();
	return *gFamilies;
}

const FontFamilyInfo*
find_family_locked(const char* family, int32* index)
{
	if (family == nullptr)
		return nullptr;
	const auto& list = families_locked();
	for (size_t i = 0; i < list.size(); i++) {
		if (strcasecmp(list[i].name.c_str(), family) == 0) {
			if (index != nullptr)
				*index = (int32)i;
			return &list[i];
		}
	}
	return nullptr;
}

// fontconfig's choice for a generic name such as "sans:bold".
bool
fontconfig_match(const char* pattern, std::string& family, std::string& style)
{
	FcPattern* query = FcNameParse((const FcChar8*)pattern);
	if (query == nullptr)
		return false;
	FcConfigSubstitute(nullptr, query, FcMatchPattern);
	FcDefaultSubstitute(query);
	FcResult result;
	FcPattern* match = FcFontMatch(nullptr, query, &result);
	FcPatternDestroy(query);
	if (match == nullptr)
		return false;
	FcChar8* value = nullptr;
	bool found = false;
	if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
		family = (const char*)value;
		found = true;
		if (FcPatternGetString(match, FC_STYLE, 0, &value) == FcResultMatch)
			style = (const char*)value;
	}
	FcPatternDestroy(match);
	return found;
}

// The first of `preferred` (NULL-terminated) that is installed, else what fontconfig gives
// for `generic`, else the first family there is.
void
choose_system_font_locked(int which, const char* const* preferred, const char* preferredStyle,
	const char* generic, bool bold)
{
	SystemFont& font = gSystemFonts[which];
	const FontFamilyInfo* family = nullptr;
	for (int i = 0; family == nullptr && preferred[i] != nullptr; i++)
		family = find_family_locked(preferred[i], nullptr);
	std::string name, style = preferredStyle;
	if (family == nullptr && fontconfig_match(generic, name, style))
		family = find_family_locked(name.c_str(), nullptr);
	if (family == nullptr) {
		const auto& list = families_locked();
		if (list.empty()) {
			font.family = preferred[0];
			font.style = preferredStyle;
			return;
		}
		family = &list.front();
	}
	font.family = family->name;
	int32 face = family->FindFace(style.c_str());
	if (face < 0)
		face = family->FindFace(bold ? (uint16)B_BOLD_FACE : (uint16)B_REGULAR_FACE);
	if (face < 0)
		face = family->RegularFace();
	font.style = family->faces[face].name;
}

void
init_system_fonts_locked()
{
	if (!gSystemFonts[1].family.empty())
		return;
	// Every fixed layout is measured in the original platform's system fonts, which have
	// Helvetica's and Courier's metrics: families with those metrics first.
	static const char* const sans[]
		= {"Liberation Sans", "Nimbus Sans", "Nimbus Sans L", "Arimo", nullptr};
	static const char* const mono[]
		= {"Liberation Mono", "Nimbus Mono PS", "Nimbus Mono L", "Cousine", nullptr};
	choose_system_font_locked(1, sans, "Regular", "Helvetica", false);
	choose_system_font_locked(2, sans, "Bold", "Helvetica:bold", true);
	choose_system_font_locked(3, mono, "Regular", "Courier", false);
}

std::string
valid_utf8(const char* string, int32 length)
{
	gchar* valid = g_utf8_make_valid(string, length);
	std::string result(valid);
	g_free(valid);
	return result;
}

void
set_text(PangoLayout* layout, const char* string, int32 length)
{
	const gchar* end = nullptr;
	if (g_utf8_validate(string, length, &end)) {
		pango_layout_set_text(layout, string, length);
	} else {
		std::string valid = valid_utf8(string, length);
		pango_layout_set_text(layout, valid.c_str(), (int)valid.size());
	}
}

int32
clamp_length(const char* string, int32 length)
{
	if (string == nullptr)
		return 0;
	if (length < 0)
		return (int32)strlen(string);
	return (int32)strnlen(string, length);
}

} // namespace

int32
FontFamilyInfo::RegularFace() const
{
	int32 index = FindFace((uint16)B_REGULAR_FACE);
	return index >= 0 ? index : 0;
}

int32
FontFamilyInfo::FindFace(const char* style) const
{
	if (style == nullptr)
		return -1;
	for (size_t i = 0; i < faces.size(); i++) {
		if (strcasecmp(faces[i].name.c_str(), style) == 0)
			return (int32)i;
	}
	return -1;
}

int32
FontFamilyInfo::FindFace(uint16 face) const
{
	const uint16 kMask = B_BOLD_FACE | B_ITALIC_FACE;
	uint16 wanted = face & kMask;
	for (size_t i = 0; i < faces.size(); i++) {
		uint16 have = faces[i].face & kMask;
		if (have == wanted && (wanted != 0 || (faces[i].face & B_REGULAR_FACE) != 0))
			return (int32)i;
	}
	for (size_t i = 0; i < faces.size(); i++) {
		if ((faces[i].face & kMask) == wanted)
			return (int32)i;
	}
	return -1;
}

const std::vector<FontFamilyInfo>&
FontFamilies::List()
{
	std::lock_guard<std::mutex> lock(gLock);
	return families_locked();
}

const FontFamilyInfo*
FontFamilies::Find(const char* family, int32* index)
{
	std::lock_guard<std::mutex> lock(gLock);
	return find_family_locked(family, index);
}

void
FontFamilies::Reload()
{
	std::lock_guard<std::mutex> lock(gLock);
	// The old list stays allocated: callers may still hold references into it.
	init_shared_locked();
	pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(gMap));
	gFamilies = read_families_locked();
}

void
start_fonts()
{
	std::lock_guard<std::mutex> lock(gLock);
	init_shared_locked();
}

void
system_font(int which, const char** family, const char** style)
{
	std::lock_guard<std::mutex> lock(gLock);
	init_system_fonts_locked();
	if (which < 1 || which > 3)
		which = 1;
	*family = gSystemFonts[which].family.c_str();
	*style = gSystemFonts[which].style.c_str();
}

FontEntry*
FontEntry::Get(const char* family, const char* style, float size)
{
	if (!(size > 0))
		size = 0.1f;
	if (size > 10000)
		size = 10000;
	std::string key(family);
	key += '\n';
	key += style;
	key += '\n';
	key.append((const char*)&size, sizeof(size));

	std::lock_guard<std::mutex> lock(gLock);
	init_shared_locked();
	auto found = gEntries->find(key);
	if (found != gEntries->end())
		return found->second;
	// Entries live as long as the process: BFonts and painters keep plain pointers.
	FontEntry* entry = new FontEntry;
	entry->_Init(family, style, size);
	gEntries->emplace(key, entry);
	spare_learns(entry->fDescription);
	return entry;
}

void
FontEntry::_Init(const char* family, const char* style, float size)
{
	fSize = size;
	const FontFamilyInfo* info = find_family_locked(family, nullptr);
	if (info != nullptr) {
		int32 face = info->FindFace(style);
		if (face < 0)
			face = info->RegularFace();
		fDescription = pango_font_description_copy(info->faces[face].description);
		fFixed = info->fixed;
	} else {
		fDescription = pango_font_description_new();
		pango_font_description_set_family(fDescription, family);
	}
	fFace = face_of(fDescription);
	pango_font_description_set_absolute_size(fDescription, size * PANGO_SCALE);

	// Advances of printable ASCII from one shaped run; kept only when they add up to
	// the run's own width, so that the table and Pango always agree.
	for (int i = 0; i < 128; i++)
		fAdvance[i] = -1;
	pango_layout_set_font_description(gLayout, fDescription);
	pango_layout_set_text(gLayout, kPrintable, kPrintableLength);
	PangoLayoutLine* line = pango_layout_get_line_readonly(gLayout, 0);

	// The height is that of the first font the family gives, as Pango's context metrics have
	// it; read from the font that shaped the run, without Pango shaping its sample text of the
	// language again for average widths we never use (a few milliseconds a font).
	PangoFont* first = line->runs != nullptr
		? ((PangoGlyphItem*)line->runs->data)->item->analysis.font : nullptr;
	hb_font_t* shaper = first != nullptr ? pango_font_get_hb_font(first) : nullptr;
	hb_font_extents_t extents;
	FcMatrix* matrix = nullptr;
	bool plain = first != nullptr && PANGO_IS_FC_FONT(first)
		&& FcPatternGetMatrix(pango_fc_font_get_pattern(PANGO_FC_FONT(first)), FC_MATRIX, 0,
			   &matrix) != FcResultMatch;
	if (plain && shaper != nullptr
		&& hb_font_get_h_extents(shaper, &extents)) {
		fHeight.ascent = extents.ascender / (float)PANGO_SCALE;
		fHeight.descent = -extents.descender / (float)PANGO_SCALE;
		float height = (extents.ascender - extents.descender + extents.line_gap)
			/ (float)PANGO_SCALE;
		fHeight.leading = std::max(0.0f, height - fHeight.ascent - fHeight.descent);
	} else {
		PangoFontMetrics* metrics = pango_context_get_metrics(gUnhinted, fDescription, nullptr);
		fHeight.ascent = pango_font_metrics_get_ascent(metrics) / (float)PANGO_SCALE;
		fHeight.descent = pango_font_metrics_get_descent(metrics) / (float)PANGO_SCALE;
		float height = pango_font_metrics_get_height(metrics) / (float)PANGO_SCALE;
		fHeight.leading = std::max(0.0f, height - fHeight.ascent - fHeight.descent);
		pango_font_metrics_unref(metrics);
	}
	int advance[95] = {0};
	int glyphs[95] = {0};
	int total = 0;
	for (GSList* run = line->runs; run != nullptr; run = run->next) {
		PangoGlyphItem* item = (PangoGlyphItem*)run->data;
		for (int g = 0; g < item->glyphs->num_glyphs; g++) {
			int index = item->item->offset + item->glyphs->log_clusters[g];
			if (index >= 0 && index < 95) {
				advance[index] += item->glyphs->glyphs[g].geometry.width;
				glyphs[index]++;
			}
			total += item->glyphs->glyphs[g].geometry.width;
		}
	}
	PangoRectangle ink, logical;
	pango_layout_line_get_extents(line, &ink, &logical);
	fInkAbove = std::max(0.0f, -ink.y / (float)PANGO_SCALE);
	fInkBelow = std::max(0.0f, (ink.y + ink.height) / (float)PANGO_SCALE);
	int sum = 0;
	for (int i = 0; i < 95; i++)
		sum += advance[i];
	if (sum == total && total == logical.width) {
		for (int i = 0; i < 95; i++) {
			if (glyphs[i] == 1)
				fAdvance[0x20 + i] = advance[i] / (float)PANGO_SCALE;
		}
	}
}

void
FontEntry::GetHeight(font_height* height) const
{
	if (height != nullptr)
		*height = fHeight;
}

void
FontEntry::GetInkExtent(float* above, float* below) const
{
	*above = fInkAbove;
	*below = fInkBelow;
}

float
FontEntry::StringWidth(const char* string, int32 length) const
{
	length = clamp_length(string, length);
	float width = 0;
	for (int32 i = 0; i < length; i++) {
		uint8 c = (uint8)string[i];
		if (c >= 128 || fAdvance[c] < 0)
			return MeasureWithLayout(string, length);
		width += fAdvance[c];
	}
	return width;
}

PangoLayout*
FontEntry::Layout(const char* string, int32 length) const
{
	ThreadPango& pango = thread_pango();
	length = clamp_length(string, length);
	if (length > LayoutCache::kLongest) {
		pango_layout_set_font_description(pango.layout, fDescription);
		set_text(pango.layout, string, length);
		return pango.layout;
	}
	std::string key((const char*)this, sizeof(this));
	key.append(string, length);
	PangoLayout* layout = pango.cache.Find(key);
	if (layout == nullptr) {
		layout = new_layout(pango.context);
		pango_layout_set_font_description(layout, fDescription);
		set_text(layout, string, length);
		pango.cache.Add(key, layout);
	}
	return layout;
}

float
FontEntry::MeasureWithLayout(const char* string, int32 length) const
{
	length = clamp_length(string, length);
	if (length == 0)
		return 0;
	PangoLayout* layout = Layout(string, length);
	PangoRectangle logical;
	pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
	return logical.width / (float)PANGO_SCALE;
}

const PlainGlyphs&
FontEntry::_PlainGlyphs() const
{
	ThreadPango& pango = thread_pango();
	auto found = pango.plain.find(this);
	if (found != pango.plain.end())
		return found->second;
	PlainGlyphs& plain = pango.plain[this];
	PangoLayout* layout = new_layout(pango.context);
	pango_layout_set_font_description(layout, fDescription);
	pango_layout_set_text(layout, kPrintable, kPrintableLength);
	PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
	// One run in one font, one glyph per character in order, none missing or moved, and the
	// advances the width table holds.
	bool usable = line->runs != nullptr && line->runs->next == nullptr;
	PangoGlyphItem* item = usable ? (PangoGlyphItem*)line->runs->data : nullptr;
	usable = usable && item->item->offset == 0 && item->glyphs->num_glyphs == 95;
	for (int g = 0; usable && g < 95; g++) {
		const PangoGlyphInfo& info = item->glyphs->glyphs[g];
		usable = item->glyphs->log_clusters[g] == g && (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0
			&& info.geometry.x_offset == 0 && info.geometry.y_offset == 0
			&& fAdvance[0x20 + g] * PANGO_SCALE == info.geometry.width;
		plain.glyph[g] = info.glyph;
		plain.advance[g] = info.geometry.width;
	}
	if (usable) {
		cairo_scaled_font_t* font
			= pango_cairo_font_get_scaled_font((PangoCairoFont*)item->item->analysis.font);
		if (font != nullptr && cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS)
			plain.font = cairo_scaled_font_reference(font);
	}
	g_object_unref(layout);
	return plain;
}

bool
FontEntry::DrawPlain(cairo_t* cairo, const char* string, int32 length, double x,
	double baseline) const
{
	length = clamp_length(string, length);
	for (int32 i = 0; i < length; i++) {
		uint8 c = (uint8)string[i];
		if (c < 0x20 || c > 0x7e)
			return false;
	}
	// A surface that keeps the text (PDF) gets it through Pango.
	if (cairo_surface_has_show_text_glyphs(cairo_get_target(cairo)))
		return false;
	const PlainGlyphs& plain = _PlainGlyphs();
	if (plain.font == nullptr)
		return false;
	std::vector<cairo_glyph_t>& glyphs = thread_pango().glyphs;
	glyphs.clear();
	int position = 0;
	for (int32 i = 0; i < length; i++) {
		int index = (uint8)string[i] - 0x20;
		if (plain.glyph[index] != PANGO_GLYPH_EMPTY)
			glyphs.push_back(cairo_glyph_t{plain.glyph[index], x + (double)position / PANGO_SCALE,
				baseline});
		position += plain.advance[index];
	}
	if (!glyphs.empty()) {
		cairo_set_scaled_font(cairo, plain.font);
		cairo_show_glyphs(cairo, glyphs.data(), (int)glyphs.size());
	}
	return true;
}

void
FontEntry::Draw(cairo_t* cairo, const char* string, int32 length, double x,
	double baseline) const
{
	if (!DrawPlain(cairo, string, length, x, baseline))
		DrawShaped(cairo, string, length, x, baseline);
}

void
FontEntry::DrawShaped(cairo_t* cairo, const char* string, int32 length, double x,
	double baseline) const
{
	length = clamp_length(string, length);
	if (length == 0)
		return;
	PangoLayout* layout = Layout(string, length);
	cairo_move_to(cairo, x, baseline);
	pango_cairo_show_layout_line(cairo, pango_layout_get_line_readonly(layout, 0));
	cairo_new_path(cairo);
}

} // namespace BPrivate
