// Queries: the predicate language, and BQuery over a real volume.
#include <Entry.h>
#include <Node.h>
#include <Path.h>
#include <Query.h>
#include <String.h>
#include <TypeConstants.h>
#include <Volume.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/storage/TempFolder.h"
#include "storage/query/QueryPredicate.h"

namespace {

class FakeFile : public BPrivate::QueryAttributes {
public:
	FakeFile()
	{
		SetString("name", "main.cpp");
		SetInt64("size", 2048);
		SetInt32("Kelm:rating", 4);
		SetString("BEOS:TYPE", "text/x-c++src");
		// Noon on 15 June 2026, local time.
		struct tm saved = {};
		saved.tm_year = 126;
		saved.tm_mon = 5;
		saved.tm_mday = 15;
		saved.tm_hour = 12;
		saved.tm_isdst = -1;
		SetInt64("Kelm:saved", (int64)mktime(&saved));
		fAttrs["Kelm:ratio"] = {B_DOUBLE_TYPE, std::string((const char*)&kRatio, 8)};
	}

	bool Get(const std::string& name, type_code* type, std::string* data) override
	{
		auto found = fAttrs.find(name);
		if (found == fAttrs.end())
			return false;
		*type = found->second.first;
		*data = found->second.second;
		return true;
	}

private:
	void SetString(const char* name, const char* value)
	{
		fAttrs[name] = {B_STRING_TYPE, std::string(value) + '\0'};
	}
	void SetInt64(const char* name, int64 value)
	{
		fAttrs[name] = {B_INT64_TYPE, std::string((const char*)&value, 8)};
	}
	void SetInt32(const char* name, int32 value)
	{
		fAttrs[name] = {B_INT32_TYPE, std::string((const char*)&value, 4)};
	}

	static constexpr double kRatio = 0.25;
	std::map<std::string, std::pair<type_code, std::string>> fAttrs;
};

TEST(QueryPredicate, AnswersTheLanguage)
{
	struct Case {
		const char* predicate;
		bool matches;
	} cases[] = {
		{"name==\"main.cpp\"", true},
		{"name == \"*.cpp\"", true},
		{"name==\"*.h\"", false},
		{"name!=\"*.h\"", true},
		{"name==\"[mM]ain.???\"", true},
		{"name==main.cpp", true},
		{"name>\"a\" && name<\"n\"", true},
		{"size>1000", true},
		{"size>=2048&&size<=2048", true},
		{"size<1000", false},
		{"size==\"2048\"", true},
		{"size==\"big\"", false},
		{"Kelm:rating>3", true},
		{"Kelm:rating==-4", false},
		{"Kelm:ratio<0.5", true},
		{"BEOS:TYPE==\"text/*\"", true},
		{"(size<10)||(name==\"*.cpp\")", true},
		{"!(size<10) && !(name==\"x\")", true},
		{"(size<10||name==\"x\")&&Kelm:rating>0", false},
		// Dates are seconds since 1970, compared with times and numbers only.
		{"Kelm:saved>%2026-06-15% && Kelm:saved<%2026-06-15 12:00:01%", true},
		{"Kelm:saved>=%2026/06/15 12:00%", true},
		{"Kelm:saved>%2026-06-16%", false},
		{"Kelm:saved<%now% && Kelm:saved<%1 day ago%", true},
		{"name>%2 days ago%", false},
		{"name<%2 days ago%", false},
		// A file without the attribute matches no comparison, != included.
		{"Kelm:missing!=\"x\"", false},
		{"!(Kelm:missing==\"x\")", true},
		{"name==\"main\\.cpp\"", true},
		{"name==\"\\*.cpp\"", false},
	};
	for (const Case& c : cases) {
		BPrivate::QueryPredicate predicate;
		ASSERT_EQ(predicate.Parse(c.predicate), B_OK) << c.predicate;
		FakeFile file;
		EXPECT_EQ(predicate.Matches(file), c.matches) << c.predicate;
	}
}

TEST(QueryPredicate, RefusesWhatItCannotAnswer)
{
	struct Case {
		const char* predicate;
		status_t status;
	} cases[] = {
		{"", B_BAD_VALUE},
		{"name", B_BAD_VALUE},
		{"name==", B_BAD_VALUE},
		{"name==\"unterminated", B_BAD_VALUE},
		{"(name==\"x\"", B_BAD_VALUE},
		{"name==\"x\")", B_BAD_VALUE},
		{"name==\"x\" &&", B_BAD_VALUE},
		{"name~\"x\"", B_BAD_VALUE},
		{"==\"x\"", B_BAD_VALUE},
		{"last_modified>%a while ago%", B_NOT_SUPPORTED},
		{"last_modified>%2 days ago", B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		BPrivate::QueryPredicate predicate;
		EXPECT_EQ(predicate.Parse(c.predicate), c.status) << c.predicate;
		FakeFile file;
		EXPECT_FALSE(predicate.Matches(file)) << c.predicate;
	}
	std::string deep(10000, '(');
	BPrivate::QueryPredicate predicate;
	EXPECT_EQ(predicate.Parse((deep + "size>1").c_str()), B_BAD_VALUE);
}

TEST(Query, PushedPredicateReadsBack)
{
	BQuery query;
	query.PushAttr("name");
	query.PushString("*.cpp");
	query.PushOp(B_EQ);
	query.PushAttr("size");
	query.PushInt64(1000);
	query.PushOp(B_GT);
	query.PushOp(B_AND);
	query.PushAttr("Kelm:title");
	query.PushString("Be", true);
	query.PushOp(B_CONTAINS);
	query.PushOp(B_OR);
	BString text;
	ASSERT_EQ(query.GetPredicate(&text), B_OK);
	EXPECT_STREQ(text.String(),
		"(((name==\"*.cpp\")&&(size>1000))||(Kelm:title==\"*[bB][eE]*\"))");
	EXPECT_EQ(query.PredicateLength(), (size_t)text.Length() + 1);
	char small[10];
	EXPECT_EQ(query.GetPredicate(small, sizeof(small)), B_BUFFER_OVERFLOW);

	BQuery broken;
	broken.PushAttr("name");
	broken.PushOp(B_EQ);
	EXPECT_EQ(broken.GetPredicate(&text), B_BAD_VALUE);
	BQuery empty;
	EXPECT_EQ(empty.Fetch(), B_NO_INIT);
	EXPECT_EQ(empty.SetTarget(BMessenger()), B_NOT_SUPPORTED);
	EXPECT_FALSE(empty.IsLive());
	EXPECT_EQ(empty.PushDate("whenever"), B_NOT_SUPPORTED);

	BQuery dated;
	dated.PushAttr("last_modified");
	EXPECT_EQ(dated.PushDate("2 days ago"), B_OK);
	dated.PushOp(B_GT);
	ASSERT_EQ(dated.GetPredicate(&text), B_OK);
	EXPECT_STREQ(text.String(), "(last_modified>%2 days ago%)");
}

// A volume of its own keeps the walk small: /dev/shm is a memory file system on Linux.
class QueryOnVolume : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/dev/shm/kelm-query-XXXXXX";
		if (access("/dev/shm", W_OK) != 0 || mkdtemp(pattern) == NULL)
			GTEST_SKIP() << "no /dev/shm";
		fRoot = pattern;
	}

	void TearDown() override
	{
		if (!fRoot.empty())
			std::filesystem::remove_all(fRoot);
	}

	std::string Write(const std::string& name, const std::string& content)
	{
		std::string path = fRoot + "/" + name;
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		FILE* file = fopen(path.c_str(), "w");
		fwrite(content.data(), 1, content.size(), file);
		fclose(file);
		return path;
	}

	// The query's results inside this test's folder (others may use /dev/shm too).
	std::set<std::string> Run(const char* predicate, status_t* status = nullptr)
	{
		struct stat st;
		stat(fRoot.c_str(), &st);
		BVolume volume(st.st_dev);
		BQuery query;
		EXPECT_EQ(query.SetVolume(&volume), B_OK);
		EXPECT_EQ(query.SetPredicate(predicate), B_OK);
		status_t result = query.Fetch();
		if (status != nullptr)
			*status = result;
		std::set<std::string> found;
		if (result != B_OK)
			return found;
		EXPECT_EQ(query.Fetch(), B_NOT_ALLOWED);
		entry_ref ref;
		while (query.GetNextRef(&ref) == B_OK) {
			BPath path(&ref);
			std::string text = path.Path();
			if (text.compare(0, fRoot.size() + 1, fRoot + "/") == 0)
				found.insert(text.substr(fRoot.size() + 1));
		}
		return found;
	}

	std::string fRoot;
};

TEST_F(QueryOnVolume, FindsFilesByNameSizeAndAttribute)
{
	Write("a.cpp", std::string(3000, 'x'));
	Write("b.cpp", "small");
	Write("sub/c.cpp", std::string(5000, 'y'));
	Write("sub/d.h", std::string(5000, 'z'));
	std::string rated = Write("sub/rated.txt", "");
	int32 rating = 5;
	BNode node(rated.c_str());
	ASSERT_EQ(node.WriteAttr("Kelm:rating", B_INT32_TYPE, 0, &rating, sizeof(rating)),
		(ssize_t)sizeof(rating));

	EXPECT_EQ(Run("name==\"*.cpp\""), (std::set<std::string>{"a.cpp", "b.cpp", "sub/c.cpp"}));
	EXPECT_EQ(Run("name==\"*.cpp\" && size>1000"), (std::set<std::string>{"a.cpp", "sub/c.cpp"}));
	EXPECT_EQ(Run("Kelm:rating>=5"), (std::set<std::string>{"sub/rated.txt"}));
	EXPECT_EQ(Run("name==\"sub\""), (std::set<std::string>{"sub"}));

	status_t status;
	EXPECT_TRUE(Run("name==", &status).empty());
	EXPECT_EQ(status, B_BAD_VALUE);
}

} // namespace
