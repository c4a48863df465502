// The comment header: its twelve lines with the creation time, where it lands in the text,
// and that inserting it is a change like typing.
#include <time.h>

#include "editor/CommentHeader.h"
#include "kelm/search/SearchFixture.h"

namespace {

struct tm At(int year, int month, int day, int hour, int minute, int second)
{
	struct tm when = {};
	when.tm_year = year - 1900;
	when.tm_mon = month - 1;
	when.tm_mday = day;
	when.tm_hour = hour;
	when.tm_min = minute;
	when.tm_sec = second;
	return when;
}

TEST(CommentHeaderText, TimeIsDayMonthYearWithoutLeadingZeros)
{
	struct Case
	{
		struct tm when;
		const char* text;
	};
	const Case cases[] = {
	    {At(2003, 12, 21, 9, 5, 7), "21/12/2003 - 9:5:7 "},
	    {At(2004, 1, 1, 0, 0, 0), "1/1/2004 - 0:0:0 "},
	    {At(1999, 12, 31, 23, 59, 59), "31/12/1999 - 23:59:59 "},
	};
	for (const Case& c : cases)
		EXPECT_EQ(CreationTimeText(c.when), c.text);

	std::vector<std::string> lines = CommentHeaderLines(At(2003, 12, 21, 9, 5, 7));
	ASSERT_EQ(lines.size(), 12u);
	EXPECT_EQ(lines[0], "/*\n");
	EXPECT_EQ(lines[1], "\tFile:\t\t\t\tfilename.cpp\n");
	EXPECT_EQ(lines[2], "\tCreated:\t\t\t21/12/2003 - 9:5:7 \n");
	EXPECT_EQ(lines[3], "\tVersion:\t\t\tV.0.0.1\n");
	EXPECT_EQ(lines[10].substr(0, 12), "\tE-Mail:\t\t\t\t");
	EXPECT_EQ(lines[11], "*/\n");
	for (const std::string& line : lines)
		EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

class CommentHeaderTest : public SearchTest
{
protected:
	// The header as it reads once inserted, with the creation time it carries.
	static std::string HeaderIn(const std::string& text, size_t at)
	{
		std::string header;
		size_t created = text.find("\tCreated:\t\t\t", at);
		if (created == std::string::npos)
			return header;
		size_t end = text.find('\n', created);
		std::string when = text.substr(created + 12, end - created - 12);
		int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
		if (sscanf(when.c_str(), "%d/%d/%d - %d:%d:%d", &day, &month, &year, &hour, &minute,
		           &second) != 6)
			return header;
		for (const std::string& line :
		     CommentHeaderLines(At(year, month, day, hour, minute, second)))
			header += line;
		return header;
	}
};

TEST_F(CommentHeaderTest, IntoAnEmptyDocumentComesExactlyTheHeader)
{
	time_t before = time(NULL);
	KelmWindow* window = Open();
	Command(window, EDIT_COMMENT_HEADER);
	std::string text = Text(window);
	std::string header = HeaderIn(text, 0);
	ASSERT_FALSE(header.empty()) << text;
	EXPECT_EQ(text, header);
	EXPECT_EQ(text.substr(text.size() - 3), "*/\n");
	EXPECT_EQ(SelectionOf(window), (Selection{(int32)text.size(), (int32)text.size()}));

	// The time is now's local time.
	struct tm local;
	localtime_r(&before, &local);
	char year[16];
	snprintf(year, sizeof(year), "/%d - ", local.tm_year + 1900);
	EXPECT_NE(text.find(year), std::string::npos) << text;
}

TEST_F(CommentHeaderTest, LandsAtTheCaretSplittingTheLineAndKeepsTheSelection)
{
	KelmWindow* window = Open();
	for (Selection selection : {Selection{3, 3}, Selection{3, 6}}) {
		SCOPED_TRACE(selection.end - selection.start);
		Load(window, "int main() {}\n", selection.start, selection.end);
		Command(window, EDIT_COMMENT_HEADER);
		std::string text = Text(window);
		std::string header = HeaderIn(text, 0);
		ASSERT_FALSE(header.empty()) << text;
		EXPECT_EQ(text, "int" + header + " main() {}\n");
		int32 length = (int32)header.size();
		EXPECT_EQ(SelectionOf(window),
		          (Selection{selection.start + length, selection.end + length}))
		    << "a selection is not deleted";
	}
}

TEST_F(CommentHeaderTest, InsertingIntoASavedDocumentEnablesSave)
{
	std::string path = Path("main.cpp");
	Write(path, "int main() {}\n");
	KelmWindow* window = Open(path.c_str());
	EXPECT_FALSE(SaveEnabled(window));
	Command(window, EDIT_COMMENT_HEADER);
	Idle(window);
	EXPECT_TRUE(SaveEnabled(window));
	EXPECT_TRUE(Changed(window));
	EXPECT_EQ(Read(path), "int main() {}\n") << "nothing is saved by itself";
}

} // namespace
