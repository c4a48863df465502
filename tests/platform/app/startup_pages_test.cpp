// Letting go of the libraries' start-up pages loses nothing: code, constants, relocated
// tables (virtual calls, calls into other libraries) and written data read as before, and
// doing it twice is as harmless as once.
#include <Message.h>
#include <String.h>

#include "app/StartupPages.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

int gWritten = 1;
const char kConstant[] = "a constant in read-only data";

std::string Work()
{
	BMessage message('test');
	message.AddString("name", kConstant);
	message.AddInt32("value", gWritten);
	BMessage copy(message);
	const char* name = NULL;
	int32 value = 0;
	copy.FindString("name", &name);
	copy.FindInt32("value", &value);
	BString text(name);
	text << " " << value << " " << (int)floor(sqrt(1e6));
	return text.String();
}

} // namespace

TEST(StartupPagesTest, ReleasedPagesComeBackAsTheyWere)
{
	gWritten = 42;
	const std::string before = Work();
	EXPECT_EQ("a constant in read-only data 42 1000", before);
	EXPECT_GT(BPrivate::release_startup_pages(), (size_t)0);
	EXPECT_EQ(before, Work());
	EXPECT_EQ(42, gWritten);
	EXPECT_STREQ("a constant in read-only data", kConstant);
	BPrivate::release_startup_pages();
	EXPECT_EQ(before, Work());
}
