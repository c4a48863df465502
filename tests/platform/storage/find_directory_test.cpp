#include <FindDirectory.h>
#include <Path.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "platform/storage/TempFolder.h"

namespace {

TEST(FindDirectory, MapsOntoHomeAndTheXdgFolders)
{
	TempFolder temp;
	std::string home = temp.Make("home dir");
	ScopedEnv env;
	env.Set("HOME", home.c_str());
	env.Set("XDG_CONFIG_HOME", NULL);
	env.Set("XDG_DATA_HOME", "relative/is/ignored");
	env.Set("XDG_CACHE_HOME", (temp.Path() + "/cache").c_str());

	const struct {
		directory_which which;
		std::string expected;
	} cases[] = {
		{B_USER_DIRECTORY, home},
		{B_USER_SETTINGS_DIRECTORY, home + "/.config"},
		{B_USER_CONFIG_DIRECTORY, home + "/.config"},
		{B_USER_DATA_DIRECTORY, home + "/.local/share"},
		{B_USER_CACHE_DIRECTORY, temp.Path() + "/cache"},
		{B_SYSTEM_TEMP_DIRECTORY, "/tmp"},
		{B_SYSTEM_DIRECTORY, "/usr"},
		{B_SYSTEM_SETTINGS_DIRECTORY, "/etc"},
	};
	for (const auto& c : cases) {
		BPath path;
		EXPECT_EQ(find_directory(c.which, &path), B_OK) << c.which;
		EXPECT_EQ(std::string(path.Path() != NULL ? path.Path() : ""), c.expected) << c.which;
	}

	// Without create_it nothing is made; with it the folder appears, private to the user.
	struct stat st;
	EXPECT_NE(stat((home + "/.config").c_str(), &st), 0);
	env.Set("XDG_CONFIG_HOME", (temp.Path() + "/conf/deep").c_str());
	BPath settings;
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &settings, true), B_OK);
	EXPECT_EQ(std::string(settings.Path()), temp.Path() + "/conf/deep");
	ASSERT_EQ(stat(settings.Path(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 0777, 0700u);

	char buffer[B_PATH_NAME_LENGTH];
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, (dev_t)-1, false, buffer, sizeof(buffer)),
		B_OK);
	EXPECT_STREQ(buffer, settings.Path());
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, (dev_t)-1, false, buffer, 4),
		B_BUFFER_OVERFLOW);
	BPath none;
	EXPECT_EQ(find_directory((directory_which)12345, &none), B_BAD_VALUE);
}

} // namespace
