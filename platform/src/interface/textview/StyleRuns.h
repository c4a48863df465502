// Style runs of a text: consecutive ranges of one font, size and colour, covering the whole
// text, neighbours always different. Run starts live in a Partition, so edits shift them in
// O(1) amortised; styles are interned in a small table and runs hold their index.
#ifndef _TEXTVIEW_STYLE_RUNS_H
#define _TEXTVIEW_STYLE_RUNS_H

#include "interface/textview/Partition.h"

#include <functional>
#include <vector>

namespace BPrivate {

struct RunStyle
{
	uint32 font = 0; // the view's font number (family and face)
	float size = 12.0f;
	uint8 red = 0;
	uint8 green = 0;
	uint8 blue = 0;
	uint8 alpha = 255;

	bool operator==(const RunStyle& other) const
	{
		return font == other.font && size == other.size && red == other.red &&
		       green == other.green && blue == other.blue && alpha == other.alpha;
	}
	bool operator!=(const RunStyle& other) const { return !(*this == other); }
};

struct StyleRun
{
	int32 start;
	int32 end;
	RunStyle style;
};

class StyleRuns
{
public:
	StyleRuns();

	// The whole text of length bytes in one style.
	void Reset(int32 length, const RunStyle& style);

	// length bytes went in at offset, in style, or without one in the style typed text
	// takes there (StyleForInsert).
	status_t Inserted(int32 offset, int32 length, const RunStyle* style = nullptr);
	status_t Removed(int32 from, int32 to);
	status_t SetStyle(int32 from, int32 to, const RunStyle& style);

	int32 TextLength() const { return fRuns.Total(); }
	int32 CountRuns() const { return fRuns.Count(); }
	StyleRun RunAt(int32 index) const;
	int32 RunIndexAt(int32 offset) const { return fRuns.Find(offset); }
	const RunStyle& StyleAt(int32 offset) const { return fStyles[fIds[fRuns.Find(offset)]]; }
	// Text inserted at offset takes the style of the byte before it, at the start the style
	// of the first byte (or of the empty text).
	const RunStyle& StyleForInsert(int32 offset) const
	{
		return StyleAt(offset > 0 ? offset - 1 : 0);
	}

	// Runs overlapping [from, to), clipped to it.
	void GetRuns(int32 from, int32 to, std::vector<StyleRun>& runs) const;
	void ForEachRun(int32 from, int32 to,
	                const std::function<void(const StyleRun&)>& function) const;

	size_t MemoryUsage() const { return fRuns.MemoryUsage() + fIds.MemoryUsage(); }

private:
	uint32 _Intern(const RunStyle& style);
	status_t _Split(int32 offset);
	void _MergeAt(int32 offset);

	Partition<int32> fRuns;
	GapArray<uint32> fIds;
	std::vector<RunStyle> fStyles;
};

} // namespace BPrivate

#endif // _TEXTVIEW_STYLE_RUNS_H
