#include "interface/textview/LineIndex.h"

#include "interface/textview/TextBuffer.h"

#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace BPrivate {

status_t LineIndex::_Scan(const char* text, int32 length, int32 base)
{
	// Starts are gathered in a small batch and appended together: one append per line was
	// most of the time a big load spent indexing.
	const int32 kBatch = 512;
	int32 batch[kBatch];
	int32 count = 0;
	int32 i = 0;
#ifdef __SSE2__
	// 64 bytes a step: source lines are short, so a memchr call per line costs more.
	const __m128i newlines = _mm_set1_epi8('\n');
	for (; i + 64 <= length; i += 64) {
		const __m128i* block = (const __m128i*)(text + i);
		uint64 mask = (uint64)(uint32)_mm_movemask_epi8(
		                  _mm_cmpeq_epi8(_mm_loadu_si128(block), newlines)) |
		              (uint64)(uint32)_mm_movemask_epi8(
		                  _mm_cmpeq_epi8(_mm_loadu_si128(block + 1), newlines))
		                  << 16 |
		              (uint64)(uint32)_mm_movemask_epi8(
		                  _mm_cmpeq_epi8(_mm_loadu_si128(block + 2), newlines))
		                  << 32 |
		              (uint64)(uint32)_mm_movemask_epi8(
		                  _mm_cmpeq_epi8(_mm_loadu_si128(block + 3), newlines))
		                  << 48;
		if (mask == 0)
			continue;
		if (count > kBatch - 64) {
			if (!fStarts.AppendStarts(batch, count))
				return B_NO_MEMORY;
			count = 0;
		}
		int32 start = base + i + 1;
		while (mask != 0) {
			batch[count++] = start + __builtin_ctzll(mask);
			mask &= mask - 1;
		}
	}
#endif
	for (; i < length; i++) {
		if (text[i] != '\n')
			continue;
		if (count == kBatch) {
			if (!fStarts.AppendStarts(batch, count))
				return B_NO_MEMORY;
			count = 0;
		}
		batch[count++] = base + i + 1;
	}
	if (count > 0 && !fStarts.AppendStarts(batch, count))
		return B_NO_MEMORY;
	return B_OK;
}

void LineIndex::BeginBuild(int32 expectedLength)
{
	// Source files average 30 to 60 bytes a line: reserving for 40 avoids most regrowth
	// without overshooting the memory budget much.
	fStarts.BeginBuild(expectedLength / 40 + 16);
}

status_t LineIndex::AddChunk(const char* bytes, int32 length, int32 offset)
{
	status_t status = _Scan(bytes, length, offset);
	if (status != B_OK)
		fStarts.Reset();
	return status;
}

status_t LineIndex::EndBuild(int32 length)
{
	if (!fStarts.EndBuild(length)) {
		fStarts.Reset();
		return B_NO_MEMORY;
	}
	return B_OK;
}

status_t LineIndex::Build(const char* text, int32 length)
{
	BeginBuild(length);
	status_t status = AddChunk(text, length, 0);
	return status == B_OK ? EndBuild(length) : status;
}

status_t LineIndex::Build(const TextBuffer& text)
{
	int32 length = text.Length();
	int32 gap = text.GapStart();
	std::string scratch;
	BeginBuild(length);
	// The two sides of the gap are scanned where they lie.
	status_t status = AddChunk(text.Span(0, gap, scratch), gap, 0);
	if (status == B_OK)
		status = AddChunk(text.Span(gap, length - gap, scratch), length - gap, gap);
	return status == B_OK ? EndBuild(length) : status;
}

status_t LineIndex::Inserted(int32 offset, const char* data, int32 length, int32* addedLines)
{
	if (addedLines != nullptr)
		*addedLines = 0;
	if (length <= 0)
		return B_OK;
	int32 line = LineAt(offset);
	fStarts.AddToItem(line, length);
	// New starts go in after line, in order; small batches keep the temporary bounded.
	int32 added = 0;
	int32 batch[256];
	int32 count = 0;
	const char* end = data + length;
	const char* p = data;
	while (p < end) {
		const char* newline = (const char*)memchr(p, '\n', end - p);
		if (newline == nullptr)
			break;
		batch[count++] = offset + (int32)(newline - data) + 1;
		if (count == 256) {
			if (!fStarts.InsertStarts(line + 1 + added, batch, count))
				return B_NO_MEMORY;
			added += count;
			count = 0;
		}
		p = newline + 1;
	}
	if (count > 0) {
		if (!fStarts.InsertStarts(line + 1 + added, batch, count))
			return B_NO_MEMORY;
		added += count;
	}
	if (addedLines != nullptr)
		*addedLines = added;
	return B_OK;
}

void LineIndex::Removed(int32 from, int32 to, int32* removedLines)
{
	if (removedLines != nullptr)
		*removedLines = 0;
	if (to <= from)
		return;
	int32 first = LineAt(from);
	int32 last = LineAt(to);
	// Starts in (from, to] belong to removed '\n's: exactly lines first+1 .. last.
	if (last > first)
		fStarts.RemoveStarts(first + 1, last - first);
	fStarts.AddToItem(first, from - to);
	if (removedLines != nullptr)
		*removedLines = last - first;
}

} // namespace BPrivate
