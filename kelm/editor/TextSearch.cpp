#include "editor/TextSearch.h"

#include <string.h>

#include <string>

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

int64 RunReplaceAll(const char* text, int32 length, int32 start, const char* pattern,
                    int32 patternLength, const char* replacement, int32 replacementLength,
                    int64 maxLength, int64 maxLaps, std::string* result, int32* last)
{
	if (text == NULL || pattern == NULL || patternLength <= 0 || start < 0 || start > length ||
	    replacementLength < 0 || (replacement == NULL && replacementLength > 0))
		return 0;
	const size_t m = (size_t)patternLength;
	const size_t r = (size_t)replacementLength;

	// The text is `left` (everything before the caret) followed by right[head..]: the caret
	// only moves forward within a lap, so each byte is moved across once per lap. Room is
	// kept in front of `head` for the replacements that are put back before the caret.
	std::string left(text, (size_t)start);
	std::string right;
	size_t head = 0;
	auto rebuild = [&](const char* front, size_t frontLength, const char* rest, size_t restLength) {
		size_t room = r + (restLength + frontLength) / 8 + 64;
		std::string fresh(room, '\0');
		fresh.append(front, frontLength);
		fresh.append(rest, restLength);
		right.swap(fresh);
		head = room;
	};
	rebuild(NULL, 0, text + start, (size_t)(length - start));

	int64 count = 0;
	int64 laps = 0;
	int64 total = length;
	for (;;) {
		// Forward: an occurrence that begins after the caret.
		const char* from = right.data() + head + 1;
		size_t rightLength = right.size() - head;
		const void* hit = rightLength > m ? memmem(from, rightLength - 1, pattern, m) : NULL;
		if (hit != NULL) {
			size_t offset = (const char*)hit - (right.data() + head);
			left.append(right, head, offset);
			head += offset + m;
			if (head < r) {
				size_t restLength = right.size() - head;
				std::string rest(right, head, restLength);
				rebuild(replacement, r, rest.data(), restLength);
			} else {
				head -= r;
				memcpy(&right[head], replacement, r);
			}
		} else {
			// The wrap: an occurrence that ends before the caret.
			hit = left.size() >= m ? memmem(left.data(), left.size(), pattern, m) : NULL;
			if (hit == NULL)
				break;
			if (r >= m && ++laps > maxLaps)
				return -2;
			size_t at = (const char*)hit - left.data();
			std::string moved = replacement != NULL ? std::string(replacement, r) : std::string();
			moved.append(left, at + m, std::string::npos);
			left.resize(at);
			size_t restLength = right.size() - head;
			std::string rest(right, head, restLength);
			rebuild(moved.data(), moved.size(), rest.data(), restLength);
		}
		count++;
		total += (int64)r - (int64)m;
		if (total > maxLength)
			return -1;
		*last = (int32)left.size();
	}
	if (count == 0)
		return 0;
	result->swap(left);
	result->append(right, head, std::string::npos);
	return count;
}
