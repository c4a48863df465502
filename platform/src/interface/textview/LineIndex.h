// Where the hard lines start: line 0 at offset 0 and one more after every '\n'. A text ending
// in '\n' has an empty last line. Updates near an edit cost O(1) amortised (a Partition with
// a lazily applied step); LineAt is a binary search, CountLines and OffsetOf are O(1)-ish.
// Nothing here walks the text except the bytes an edit brings in.
#ifndef _TEXTVIEW_LINE_INDEX_H
#define _TEXTVIEW_LINE_INDEX_H

#include "interface/textview/PackedStarts.h"
#include "interface/textview/Partition.h"

namespace BPrivate {

class TextBuffer;

class LineIndex
{
public:
	LineIndex() = default;

	// Rebuilds from the whole text (one scan).
	status_t Build(const TextBuffer& text);
	status_t Build(const char* text, int32 length);
	// The same in pieces, as the text is read: the bytes of each chunk in text order, at
	// offset in the text. A failed build leaves the index of an empty text.
	void BeginBuild(int32 expectedLength);
	status_t AddChunk(const char* bytes, int32 length, int32 offset);
	status_t EndBuild(int32 length);
	void Swap(LineIndex& other) { fStarts.Swap(other.fStarts); }

	// The text changed: length bytes (data) went in at offset; returns the number of line
	// starts added through addedLines.
	status_t Inserted(int32 offset, const char* data, int32 length, int32* addedLines = nullptr);
	// Bytes [from, to) went out; the line starts inside go too.
	void Removed(int32 from, int32 to, int32* removedLines = nullptr);

	int32 CountLines() const { return fStarts.Count(); }
	int32 TextLength() const { return fStarts.Total(); }
	// The line holding offset (the last line for offsets at or past the end).
	int32 LineAt(int32 offset) const { return fStarts.Find(offset < 0 ? 0 : offset); }
	// Start of line; CountLines() gives the text length. Clamped to the valid range.
	int32 OffsetOf(int32 line) const
	{
		if (line < 0)
			return 0;
		if (line > CountLines())
			line = CountLines();
		return fStarts.Start(line);
	}
	// OffsetOf(first) .. OffsetOf(first + count - 1) into out, for lines 0 .. CountLines().
	void OffsetsOf(int32 first, int32 count, int32* out) const { fStarts.Starts(first, count, out); }
	// End of line, its '\n' included.
	int32 EndOf(int32 line) const { return OffsetOf(line + 1); }

	size_t MemoryUsage() const { return fStarts.MemoryUsage(); }

private:
	status_t _Scan(const char* text, int32 length, int32 base);

	// Starts as 16-bit distances in blocks: 2 bytes a line instead of 4.
	Partition<int32, PackedStarts> fStarts;
};

} // namespace BPrivate

#endif // _TEXTVIEW_LINE_INDEX_H
