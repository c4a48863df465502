// Byte-string searching for the text view's Find, Replace and Replace All, on a plain block of
// bytes so that a whole Replace All can be planned before the text is touched.
#ifndef KELM_TEXT_SEARCH_H
#define KELM_TEXT_SEARCH_H

#include <SupportDefs.h>

#include <string>
#include <vector>

// The occurrence Find selects for a selection beginning at start: the first one that begins
// after start, else the first one that ends at or before start. -1 when there is none.
int32 FindOccurrence(const char* text, int32 length, int32 start, const char* pattern,
                     int32 patternLength);

// Where Replace All replaces, in the coordinates of the untouched text, in the order the
// replacements are made: first the occurrences after start (*forwardCount of them, ascending),
// then, from the top, those that lie before the first replacement (ascending again).
// One lap through the text: nothing that a replacement inserted is searched again, so a
// replacement that contains the pattern still ends.
void PlanReplaceAll(const char* text, int32 length, int32 start, const char* pattern,
                    int32 patternLength, int32 replacementLength, std::vector<int32>* positions,
                    size_t* forwardCount);

// Replace All for a replacement that does not hold the pattern: Find, replace, and again from
// one byte past that replacement, wrapping round the text, until Find finds nothing, exactly as
// one replacement after the other would go; such a run always ends when the replacement is
// shorter than the pattern. *result is the text afterwards and *last the start of the last
// replacement made. Returns the number of replacements (0: *result is not set), -1 when the
// text would grow beyond maxLength, and -2 when a replacement as long as the pattern or longer
// is still finding occurrences after maxLaps rounds.
int64 RunReplaceAll(const char* text, int32 length, int32 start, const char* pattern,
                    int32 patternLength, const char* replacement, int32 replacementLength,
                    int64 maxLength, int64 maxLaps, std::string* result, int32* last);

#endif // KELM_TEXT_SEARCH_H
