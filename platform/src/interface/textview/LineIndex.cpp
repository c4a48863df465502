#include "interface/textview/LineIndex.h"

#include "interface/textview/TextBuffer.h"

#include <string.h>
#include <vector>

namespace BPrivate {

status_t LineIndex::_Scan(const char* text, int32 length, int32 base)
{
	const char* end = text + length;
	const char* p = text;
	while (p < end) {
		const char* newline = (const char*)memchr(p, '\n', end - p);
		if (newline == nullptr)
			break;
		if (!fStarts.AppendStart(base + (int32)(newline - text) + 1))
			return B_NO_MEMORY;
		p = newline + 1;
	}
	return B_OK;
}

status_t LineIndex::Build(const char* text, int32 length)
{
	// Source files average 30 to 60 bytes a line: reserving for 40 avoids most regrowth
	// without overshooting the memory budget much.
	fStarts.BeginBuild(length / 40 + 16);
	status_t status = _Scan(text, length, 0);
	if (status == B_OK && !fStarts.EndBuild(length))
		status = B_NO_MEMORY;
	if (status != B_OK)
		fStarts.Reset();
	return status;
}

status_t LineIndex::Build(const TextBuffer& text)
{
	int32 length = text.Length();
	int32 gap = text.GapStart();
	std::string scratch;
	fStarts.BeginBuild(length / 40 + 16);
	// The two sides of the gap are scanned where they lie.
	const char* before = text.Span(0, gap, scratch);
	status_t status = _Scan(before, gap, 0);
	if (status == B_OK) {
		const char* after = text.Span(gap, length - gap, scratch);
		status = _Scan(after, length - gap, gap);
	}
	if (status == B_OK && !fStarts.EndBuild(length))
		status = B_NO_MEMORY;
	if (status != B_OK)
		fStarts.Reset();
	return status;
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
