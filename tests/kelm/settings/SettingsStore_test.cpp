#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string.h>
#include <sys/resource.h>

#include <chrono>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include <Font.h>
#include <Message.h>

#include "app/Commands.h"
#include "app/Log.h"
#include "kelm/TempHome.h"
#include "settings/SettingsStore.h"
#include "settings/SyntaxHighlightingSetting.h"

namespace {

static int32 Int(const BMessage& m, const char* name)
{
	int32 value = -1;
	return m.FindInt32(name, &value) == B_OK ? value : -1;
}

static std::string Str(const BMessage& m, const char* name)
{
	const char* value = NULL;
	return m.FindString(name, &value) == B_OK ? value : "<absent>";
}

static int Bool(const BMessage& m, const char* name)
{
	bool value = false;
	return m.FindBool(name, &value) == B_OK ? value : -1;
}

class SettingsStoreTest : public TempHome
{
protected:
	static std::string Flattened(const BMessage& message)
	{
		std::string bytes(message.FlattenedSize(), '\0');
		EXPECT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
		return bytes;
	}

	static BMessage Record(int32 lineLength, const char* family, int32 size, bool hidden)
	{
		BMessage record(SETTINGS_CHANGED);
		record.AddInt32("LineLength", lineLength);
		record.AddString("FontFamily", family);
		record.AddInt32("FontSize", size);
		record.AddBool("HiddenToolbar", hidden);
		return record;
	}

	// Loads into a fresh record and returns what was printed.
	static std::string Load(BMessage* record)
	{
		testing::internal::CaptureStdout();
		LoadSettings(record);
		return testing::internal::GetCapturedStdout();
	}

	static std::string Save(BMessage* record)
	{
		testing::internal::CaptureStdout();
		SaveSettings(record);
		return testing::internal::GetCapturedStdout();
	}
};

TEST_F(SettingsStoreTest, DefaultsFollowTheFixedFont)
{
	BMessage record;
	DefaultSettings(&record);

	font_family family;
	font_style style;
	be_fixed_font->GetFamilyAndStyle(&family, &style);

	EXPECT_EQ(record.what, SETTINGS_CHANGED);
	EXPECT_EQ(record.CountNames(B_ANY_TYPE), 4);
	EXPECT_EQ(Int(record, "LineLength"), 255);
	EXPECT_EQ(Str(record, "FontFamily"), std::string(family));
	EXPECT_EQ(Int(record, "FontSize"), (int32)be_fixed_font->Size());
	EXPECT_EQ(Bool(record, "HiddenToolbar"), 0);
}

TEST_F(SettingsStoreTest, FirstRunKeepsTheDefaultsAndSaveCreatesTheFile)
{
	BMessage record;
	std::string out = Load(&record);
	EXPECT_NE(out.find("file.InitCheck not OK\n"), std::string::npos) << out;

	BMessage defaults;
	DefaultSettings(&defaults);
	EXPECT_EQ(Flattened(record), Flattened(defaults));

	// No settings folder exists yet in this home; saving makes it.
	EXPECT_FALSE(Exists(Home() + "/config"));
	Save(&record);
	EXPECT_EQ(Read(PrefsPath()), Flattened(defaults));
}

TEST_F(SettingsStoreTest, RoundTrip)
{
	BMessage applied = Record(80, "DejaVu Sans Mono", 14, true);
	Save(&applied);
	EXPECT_EQ(Read(PrefsPath()), Flattened(applied));

	BMessage loaded;
	std::string out = Load(&loaded);
	EXPECT_EQ(out.find("not OK"), std::string::npos) << out;
	EXPECT_EQ(Flattened(loaded), Flattened(applied));
	EXPECT_EQ(loaded.what, SETTINGS_CHANGED);
	EXPECT_EQ(Int(loaded, "LineLength"), 80);
	EXPECT_EQ(Str(loaded, "FontFamily"), std::string("DejaVu Sans Mono"));
	EXPECT_EQ(Int(loaded, "FontSize"), 14);
	EXPECT_EQ(Bool(loaded, "HiddenToolbar"), 1);

	// Saving again replaces the whole file.
	BMessage changed = Record(100, "Monospace", 9, false);
	Save(&changed);
	EXPECT_EQ(Read(PrefsPath()), Flattened(changed));
}

// Whatever the file holds replaces the defaults: fields it lacks are then absent.
TEST_F(SettingsStoreTest, PartialFileLeavesTheOtherFieldsAbsent)
{
	BMessage partial(SETTINGS_CHANGED);
	partial.AddInt32("LineLength", 72);
	partial.AddBool("HiddenToolbar", true);
	mkdir((Home() + "/config").c_str(), 0700);
	Write(PrefsPath(), Flattened(partial));

	BMessage loaded;
	std::string out = Load(&loaded);
	EXPECT_EQ(out.find("not OK"), std::string::npos) << out;
	EXPECT_EQ(Int(loaded, "LineLength"), 72);
	EXPECT_EQ(Bool(loaded, "HiddenToolbar"), 1);
	EXPECT_EQ(Str(loaded, "FontFamily"), "<absent>");
	EXPECT_EQ(Int(loaded, "FontSize"), -1);
}

TEST_F(SettingsStoreTest, DamagedFileIsReportedAndSurvived)
{
	std::string good = Flattened(Record(80, "DejaVu Sans Mono", 14, true));
	struct Case
	{
		const char* name;
		std::string bytes;
	};
	const Case cases[] = {
	    {"empty", ""},
	    {"text", "LineLength=80\nFontSize=14\n"},
	    {"truncated", good.substr(0, good.size() / 2)},
	    {"one byte short", good.substr(0, good.size() - 1)},
	    {"bad header", "XXXX" + good.substr(4)},
	    {"another record", Flattened(BMessage('XXXX'))},
	};
	mkdir((Home() + "/config").c_str(), 0700);
	BMessage defaults;
	DefaultSettings(&defaults);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Write(PrefsPath(), c.bytes);
		BMessage loaded;
		std::string out = Load(&loaded);
		EXPECT_NE(out.find("Unflatten not OK\n"), std::string::npos) << out;
		EXPECT_EQ(Flattened(loaded), Flattened(defaults)) << "the damaged record was taken";
		// The damaged file stays beside the one the next save writes.
		EXPECT_EQ(Read(PrefsPath() + ".damaged"), c.bytes);
		Save(&loaded);
		EXPECT_EQ(Read(PrefsPath()), Flattened(defaults));
		EXPECT_EQ(Read(PrefsPath() + ".damaged"), c.bytes);
	}
}

// A FIFO or a device at the preferences path is never opened: Kelm would wait at start.
TEST_F(SettingsStoreTest, PreferencesPathThatIsNoFileIsNotOpened)
{
	mkdir((Home() + "/config").c_str(), 0700);
	BMessage defaults;
	DefaultSettings(&defaults);
	for (bool fifo : {true, false}) {
		SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
		unlink(PrefsPath().c_str());
		if (fifo)
			ASSERT_EQ(mkfifo(PrefsPath().c_str(), 0600), 0);
		else
			ASSERT_EQ(symlink("/dev/zero", PrefsPath().c_str()), 0);
		BMessage loaded;
		std::future<std::string> done =
		    std::async(std::launch::async, [&] { return Load(&loaded); });
		bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
		if (!returned && fifo) {
			// Let the stuck open go on so that the test can end.
			int writer = open(PrefsPath().c_str(), O_WRONLY | O_NONBLOCK);
			close(writer);
		}
		EXPECT_TRUE(returned) << "loading waits on the preferences path";
		EXPECT_NE(done.get().find("file.InitCheck not OK\n"), std::string::npos);
		EXPECT_EQ(Flattened(loaded), Flattened(defaults));
		struct stat st;
		ASSERT_EQ(lstat(PrefsPath().c_str(), &st), 0);
		EXPECT_EQ(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode), true) << "left as it is";
		Save(&loaded);
	}
}

// A save that cannot finish (here the file size limit stops the write) keeps the previous file
// byte for byte.
TEST_F(SettingsStoreTest, FailedSaveKeepsThePreviousFile)
{
	BMessage previous = Record(80, "DejaVu Sans Mono", 14, false);
	Save(&previous);
	std::string before = Read(PrefsPath());
	ASSERT_FALSE(before.empty());

	int status = InChild([&] {
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {16, 16};
		setrlimit(RLIMIT_FSIZE, &limit);
		BMessage big = Record(120, std::string(4000, 'F').c_str(), 30, true);
		std::string out = Save(&big);
		return out.find("not OK") != std::string::npos ? 0 : 1;
	});
	EXPECT_EQ(status, 0) << "the failed save was not reported";
	EXPECT_EQ(Read(PrefsPath()), before);
}

TEST_F(SettingsStoreTest, LoggedSteps)
{
	DO_LOG = true;
	BMessage record;
	Load(&record);
	Save(&record);
	DO_LOG = false;
	EXPECT_EQ(Read(LogPath()), "LoadSettings\nKelmApp SavePref\n");
}

} // namespace

// The syntax highlighting field: read from any record, old ones without it included, and
// kept when a record from the settings window, which never has it, takes the old one's place.
TEST(SyntaxHighlightingSetting, ReadAndKept)
{
	BMessage none(SETTINGS_CHANGED);
	DefaultSettings(&none);
	BMessage off(none);
	off.AddBool("SyntaxHighlighting", false);
	BMessage on(none);
	on.AddBool("SyntaxHighlighting", true);
	BMessage wrongType(none);
	wrongType.AddInt32("SyntaxHighlighting", 0);

	EXPECT_TRUE(SyntaxHighlightingOn(&none));
	EXPECT_TRUE(SyntaxHighlightingOn(&on));
	EXPECT_FALSE(SyntaxHighlightingOn(&off));
	EXPECT_TRUE(SyntaxHighlightingOn(&wrongType));
	EXPECT_TRUE(SyntaxHighlightingOn(NULL));

	struct Case
	{
		const BMessage* old;
		const BMessage* incoming;
		int expected; // -1: no field afterwards
	};
	const Case cases[] = {
	    {&off, &none, 0}, {&on, &none, 1}, {&none, &none, -1}, {&off, &on, 1}, {&on, &off, 0}};
	for (const Case& c : cases) {
		BMessage incoming(*c.incoming);
		KeepSyntaxHighlighting(c.old, &incoming);
		bool value = true;
		status_t found = incoming.FindBool("SyntaxHighlighting", &value);
		EXPECT_EQ(found == B_OK ? (int)value : -1, c.expected);
		// The four fields stay as they came.
		EXPECT_EQ(incoming.CountNames(B_ANY_TYPE), c.expected < 0 ? 4 : 5);
	}

	SetSyntaxHighlightingSetting(&off, true);
	EXPECT_TRUE(SyntaxHighlightingOn(&off));
	EXPECT_EQ(off.CountNames(B_ANY_TYPE), 5);
}
