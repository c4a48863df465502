// parsedate: the dates people write, read against a fixed "now", and what it refuses.
#include <parsedate.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Local time of a calendar date, as the expectations are written.
time_t
local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
	struct tm when = {};
	when.tm_year = year - 1900;
	when.tm_mon = month - 1;
	when.tm_mday = day;
	when.tm_hour = hour;
	when.tm_min = minute;
	when.tm_sec = second;
	when.tm_isdst = -1;
	return mktime(&when);
}

} // namespace

TEST(ParseDate, ReadsTheDatesPeopleWrite)
{
	const time_t now = local(2026, 6, 15, 14, 30, 0);
	struct Case {
		const char* text;
		time_t expected;
	} cases[] = {
		{"now", now},
		{"  Today ", local(2026, 6, 15)},
		{"yesterday", local(2026, 6, 14)},
		{"tomorrow", local(2026, 6, 16)},
		{"2 days ago", now - 2 * 86400},
		{"2days ago", now - 2 * 86400},
		{"1 day", now + 86400},
		{"+3 hours", now + 3 * 3600},
		{"- 1 week", now - 7 * 86400},
		{"90 sec ago", now - 90},
		{"5 minutes ago", now - 300},
		{"1 month ago", local(2026, 5, 15, 14, 30, 0)},
		{"2 years", local(2028, 6, 15, 14, 30, 0)},
		{"2026-12-24", local(2026, 12, 24)},
		{"2026/01/02 08:05", local(2026, 1, 2, 8, 5, 0)},
		{"1999-12-31 23:59:59", local(1999, 12, 31, 23, 59, 59)},
	};
	for (const Case& c : cases)
		EXPECT_EQ(parsedate(c.text, now), c.expected) << c.text;
	// -1 stands for the current time.
	time_t before = time(NULL);
	time_t read = parsedate("now", -1);
	EXPECT_GE(read, before);
	EXPECT_LE(read, time(NULL));
}

TEST(ParseDate, RefusesWhatItDoesNotUnderstand)
{
	const time_t now = local(2026, 6, 15, 14, 30, 0);
	const char* cases[] = {"", "   ", "soon", "2 fortnights ago", "days ago", "2", "ago 2 days",
		"-2 days ago", "2 days ago later", "1234567890 days", "200000 years", "2026-02-30",
		"2026-13-01", "2026-12", "2026-12/24", "2026-12-24 25:00", "2026-12-24 10:61",
		"2026-12-24 tea time", "1969-07-20"};
	for (const char* text : cases)
		EXPECT_EQ(parsedate(text, now), -1) << text;
	EXPECT_EQ(parsedate(NULL, now), -1);
}
