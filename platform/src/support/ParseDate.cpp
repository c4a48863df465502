#include <parsedate.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

// The words of the text, lower-cased; digits and letters part ("2days" is "2 days").
std::vector<std::string>
words_of(const char* text)
{
	std::vector<std::string> words;
	std::string word;
	auto flush = [&] {
		if (!word.empty())
			words.push_back(word);
		word.clear();
	};
	for (const char* c = text; *c != '\0'; c++) {
		unsigned char ch = (unsigned char)*c;
		if (isspace(ch)) {
			flush();
			continue;
		}
		if (!word.empty() && (isdigit(ch) != 0) != (isdigit((unsigned char)word.back()) != 0))
			flush();
		word += (char)tolower(ch);
	}
	flush();
	return words;
}

time_t
midnight(time_t when, int dayOffset)
{
	struct tm local;
	if (localtime_r(&when, &local) == NULL)
		return -1;
	local.tm_hour = 0;
	local.tm_min = 0;
	local.tm_sec = 0;
	local.tm_mday += dayOffset;
	local.tm_isdst = -1;
	return mktime(&local);
}

// A whole number of at most 9 digits, so that it never overflows.
bool
small_number(const std::string& text, long* value)
{
	if (text.empty() || text.size() > 9)
		return false;
	for (char c : text) {
		if (!isdigit((unsigned char)c))
			return false;
	}
	*value = strtol(text.c_str(), NULL, 10);
	return true;
}

// "N unit [ago]" from now; months and years move the calendar, the others count seconds.
time_t
relative(const std::vector<std::string>& words, time_t now)
{
	size_t at = 0;
	int sign = 1;
	if (words[at] == "+" || words[at] == "-") {
		sign = words[at] == "-" ? -1 : 1;
		at++;
	}
	long count;
	if (at + 1 >= words.size() || !small_number(words[at], &count))
		return -1;
	std::string unit = words[at + 1];
	if (unit.size() > 1 && unit.back() == 's')
		unit.pop_back();
	bool ago = at + 2 < words.size() && words[at + 2] == "ago";
	if (at + 2 + (ago ? 1 : 0) != words.size() || (ago && at > 0))
		return -1;
	if (ago)
		sign = -1;
	static const struct {
		const char* name;
		long seconds;
	} kUnits[] = {{"second", 1}, {"sec", 1}, {"minute", 60}, {"min", 60}, {"hour", 3600},
		{"day", 86400}, {"week", 7 * 86400}};
	for (const auto& known : kUnits) {
		if (unit == known.name)
			return now + sign * (time_t)count * known.seconds;
	}
	// Far past any calendar mktime() keeps; the others are bounded by the digit count.
	if ((unit != "month" && unit != "year") || count > 100000)
		return -1;
	struct tm local;
	if (localtime_r(&now, &local) == NULL)
		return -1;
	if (unit == "month")
		local.tm_mon += sign * (int)count;
	else
		local.tm_year += sign * (int)count;
	local.tm_isdst = -1;
	return mktime(&local);
}

// "YYYY-MM-DD[ HH:MM[:SS]]", '/' also separating the date.
time_t
absolute(const char* text)
{
	int year, month, day, hour = 0, minute = 0, second = 0;
	char separator, separator2;
	int used = 0;
	if (sscanf(text, " %4d%c%2d%c%2d%n", &year, &separator, &month, &separator2, &day, &used) != 5
		|| separator != separator2 || (separator != '-' && separator != '/'))
		return -1;
	const char* rest = text + used;
	int more = 0;
	if (sscanf(rest, " %2d:%2d%n", &hour, &minute, &more) == 2) {
		rest += more;
		if (sscanf(rest, ":%2d%n", &second, &more) == 1)
			rest += more;
	}
	while (isspace((unsigned char)*rest))
		rest++;
	if (*rest != '\0' || year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1
		|| day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0
		|| second < 0)
		return -1;
	struct tm local = {};
	local.tm_year = year - 1900;
	local.tm_mon = month - 1;
	local.tm_mday = day;
	local.tm_hour = hour;
	local.tm_min = minute;
	local.tm_sec = second;
	local.tm_isdst = -1;
	time_t when = mktime(&local);
	// 31 February is refused rather than moved into March.
	if (when == -1 || local.tm_mday != day || local.tm_mon != month - 1)
		return -1;
	return when;
}

} // namespace

time_t
parsedate(const char* dateString, time_t now)
{
	if (dateString == NULL)
		return -1;
	if (now == -1)
		now = time(NULL);
	std::vector<std::string> words = words_of(dateString);
	if (words.empty())
		return -1;
	if (words.size() == 1) {
		if (words[0] == "now")
			return now;
		if (words[0] == "today")
			return midnight(now, 0);
		if (words[0] == "yesterday")
			return midnight(now, -1);
		if (words[0] == "tomorrow")
			return midnight(now, 1);
	}
	if (isdigit((unsigned char)words[0][0]) && words[0].size() == 4 && words.size() > 1
		&& (words[1][0] == '-' || words[1][0] == '/'))
		return absolute(dateString);
	return relative(words, now);
}
