#include "editor/TextSearch.h"

#include <string.h>

namespace {

// First occurrence lying wholly in [from, to), or -1.
int64 Search(const char* text, int64 from, int64 to, const char* pattern, int32 patternLength)
{
	if (from < 0 || to - from < patternLength)
		return -1;
	const void* hit = memmem(text + from, (size_t)(to - from), pattern, (size_t)patternLength);
	return hit == NULL ? -1 : (const char*)hit - text;
}

} // namespace

int32 FindOccurrence(const char* text, int32 length, int32 start, const char* pattern,
                     int32 patternLength)
{
	if (text == NULL || pattern == NULL || patternLength <= 0 || start < 0 || start > length)
		return -1;
	// The byte at start is never looked at: a found occurrence that is selected is stepped over.
	int64 at = Search(text, (int64)start + 1, length, pattern, patternLength);
	if (at < 0 && start > 0)
		at = Search(text, 0, start, pattern, patternLength);
	return (int32)at;
}

void PlanReplaceAll(const char* text, int32 length, int32 start, const char* pattern,
                    int32 patternLength, int32 replacementLength, std::vector<int32>* positions,
                    size_t* forwardCount)
{
	positions->clear();
	*forwardCount = 0;
	if (text == NULL || pattern == NULL || patternLength <= 0 || start < 0 || start > length)
		return;

	// After a replacement the next search starts one byte past its start; in the untouched
	// text that is just after the replaced occurrence, or one byte further when the
	// replacement is empty. Starting inside a replacement would search text it inserted.
	const int64 step = patternLength + (replacementLength == 0 ? 1 : 0);

	for (int64 from = (int64)start + 1;;) {
		int64 at = Search(text, from, length, pattern, patternLength);
		if (at < 0)
			break;
		positions->push_back((int32)at);
		from = at + step;
	}
	*forwardCount = positions->size();

	// The wrap: from the top up to the first replacement. With none, the first occurrence
	// must end before start, and the scan then goes on to the end of the text.
	int64 limit = *forwardCount > 0 ? (*positions)[0] : start;
	for (int64 from = 0;;) {
		int64 at = Search(text, from, limit, pattern, patternLength);
		if (at < 0)
			break;
		positions->push_back((int32)at);
		from = at + step;
		if (*forwardCount == 0)
			limit = length;
	}
}
