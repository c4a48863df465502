// The comment-header template that Edit > Insert > Comment Header puts at the caret.
#ifndef KELM_COMMENT_HEADER_H
#define KELM_COMMENT_HEADER_H

#include <time.h>

#include <string>
#include <vector>

// "day/month/year - hour:minutes:seconds " without leading zeros, day first.
std::string CreationTimeText(const struct tm& when);

// The twelve lines of the header, each ending in a line break, created at `when`.
std::vector<std::string> CommentHeaderLines(const struct tm& when);

#endif // KELM_COMMENT_HEADER_H
