// The bytes of a text view, any bytes at all, kept byte for byte.
//
// A gap buffer rather than a piece table: the view hands out Text() as one contiguous,
// NUL-terminated block, which a gap buffer gives by parking the gap at the end (free when
// repeated, one memmove otherwise), while a piece table would have to be flattened; editing
// in a source file clusters around the caret, so gap moves stay short, and the memory is the
// text plus one small gap instead of a growing piece list.
#ifndef _TEXTVIEW_TEXT_BUFFER_H
#define _TEXTVIEW_TEXT_BUFFER_H

#include <SupportDefs.h>

#include <atomic>
#include <functional>
#include <string>

namespace BPrivate {

class TextBuffer
{
public:
	TextBuffer();
	~TextBuffer();
	TextBuffer(const TextBuffer&) = delete;
	TextBuffer& operator=(const TextBuffer&) = delete;

	// Replaces the whole text. On failure the old text stays.
	status_t SetText(const char* data, int32 length);
	// Bytes just read, at offset in the new text; an error stops the load.
	typedef std::function<status_t(const char* bytes, int32 length, int32 offset)> ChunkFunction;
	// Reads length bytes at offset of fd straight into the buffer, handing each chunk to
	// chunkRead while it is still in the cache. A file that ends early gives the bytes it
	// had; a read error (or one from chunkRead) keeps the old text. A big text's pages are
	// made on a second thread ahead of the reader; that thread holds the process's memory map
	// much of the time, which slows other threads that map memory (loading libraries), so a
	// load in the background starts it only once populateWhen is set.
	status_t SetTextFromFile(int fd, off_t offset, int32 length,
	                         const ChunkFunction& chunkRead = nullptr,
	                         const std::atomic<bool>* populateWhen = nullptr);

	void Swap(TextBuffer& other);

	status_t Insert(int32 offset, const char* data, int32 length);
	status_t Remove(int32 from, int32 to);

	int32 Length() const { return fLength; }
	// 0 outside the text.
	char ByteAt(int32 offset) const
	{
		if (offset < 0 || offset >= fLength)
			return 0;
		return offset < fGapStart ? fData[offset] : fData[offset + fGapLength];
	}
	// Copies up to length bytes from offset; returns how many were copied.
	int32 GetText(int32 offset, int32 length, char* out) const;

	// The whole text, contiguous and NUL-terminated (the NUL is not part of the text; the
	// text may hold NULs of its own). Valid until the next change.
	const char* Text() const;
	// length bytes from offset, contiguous: a pointer into the buffer when the range does
	// not straddle the gap, else a copy in scratch. Does not move the gap.
	const char* Span(int32 offset, int32 length, std::string& scratch) const;
	// The range made contiguous in place (moves the gap out of it).
	const char* RangePointer(int32 offset, int32 length) const;

	// Moves the gap towards offset by at most `most` bytes of text, so that the next edit there
	// moves nothing: idle time moves it far in steps that input gets between. True once it is at
	// offset.
	bool MoveGapToward(int32 offset, int32 most) const;

	size_t MemoryUsage() const { return fCapacity; }
	int32 GapStart() const { return fGapStart; }

private:
	status_t _MakeRoom(int32 length);
	void _MoveGap(int32 offset) const;
	void _ShiftGap(int32 offset) const;
	static int32 _GapFor(int32 length);

	// The gap's place is not part of the value: moving it is allowed on const access.
	mutable char* fData;
	mutable int32 fGapStart;
	// How far the gap went in steps since its pages were last given back.
	mutable int64 fSteppedDistance = 0;
	int32 fGapLength;
	int32 fLength;
	int32 fCapacity;
};

} // namespace BPrivate

#endif // _TEXTVIEW_TEXT_BUFFER_H
