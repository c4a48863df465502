// Byte-string searching for the text view's Find, Replace and Replace All, on a plain block of
// bytes so that a whole Replace All can be planned before the text is touched.
#ifndef KELM_TEXT_SEARCH_H
#define KELM_TEXT_SEARCH_H

#include <SupportDefs.h>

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

#endif // KELM_TEXT_SEARCH_H
