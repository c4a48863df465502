// The platform's open command between the desktop and a single-launch application.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "roster_process.h"
#include "support/WaitFor.h"

namespace {

const char kSignature[] = "application/x-vnd.Roster-Opened";

class OpenCommand : public ::testing::Test {
protected:
	void SetUp() override
	{
		fTool = std::string(KELM_BUILD_DIR) + "/bin/be-open";
		struct stat st;
		if (stat(fTool.c_str(), &st) != 0)
			GTEST_SKIP() << "be-open is not built";
		for (const char* leaf : {"first.cpp", "second.h", "third.txt"}) {
			fFiles.push_back(fRuntime.Path() + "/" + leaf);
			std::ofstream(fFiles.back()) << leaf;
		}
	}

	std::vector<std::string> Environment()
	{
		return {"XDG_RUNTIME_DIR=" + fRuntime.Path(), "ROSTER_TEST_ROLE=app",
			std::string("ROSTER_TEST_SIGNATURE=") + kSignature, "ROSTER_TEST_SINGLE=1"};
	}

	std::vector<std::string> Command(const std::vector<std::string>& files)
	{
		std::vector<std::string> argv = {fTool, "--signature", kSignature, "--app",
			SelfExecutable()};
		argv.insert(argv.end(), files.begin(), files.end());
		return argv;
	}

	PrivateRuntimeFolder fRuntime;
	std::string fTool;
	std::vector<std::string> fFiles;
};

} // namespace

TEST_F(OpenCommand, StartsTheApplicationWithFilesBeforeReadyToRunThenHandsOverMore)
{
	// The started application inherits be-open's output, so its lines come through here.
	HelperProcess open;
	ASSERT_EQ(open.StartProgram(Command({fFiles[0], fFiles[1]}), Environment()), B_OK);
	EXPECT_EQ(open.NextLine(), "refs " + fFiles[0] + " " + fFiles[1]);
	EXPECT_EQ(open.NextLine(), "ready");
	int status = -1;
	ASSERT_TRUE(open.WaitForExit(kWaitBound, &status));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	// The application keeps running; a second open reaches it, and the tool ends.
	HelperProcess again;
	ASSERT_EQ(again.StartProgram(Command({fFiles[2]}), Environment()), B_OK);
	ASSERT_TRUE(again.WaitForExit(kWaitBound, &status));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	EXPECT_EQ(open.NextLine(), "refs " + fFiles[2]);

	// A missing file is reported and the rest still arrive.
	HelperProcess partly;
	ASSERT_EQ(partly.StartProgram(Command({fRuntime.Path() + "/missing", fFiles[0]}),
				  Environment()),
		B_OK);
	ASSERT_TRUE(partly.WaitForExit(kWaitBound, &status));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
	EXPECT_EQ(open.NextLine(), "refs " + fFiles[0]);

	// Without files it only brings the application forward.
	HelperProcess plain;
	ASSERT_EQ(plain.StartProgram(Command({}), Environment()), B_OK);
	ASSERT_TRUE(plain.WaitForExit(kWaitBound, &status));
	EXPECT_EQ(open.NextLine(), "message AREL");

	// Closing the first tool's input (shared with the application) ends it.
	open.CloseInput();
	EXPECT_EQ(open.NextLine(), "done");
}

// The tool starts the application before it has looked at the files (it needs the platform
// library for that): a missing one is still reported, and the others still arrive first.
TEST_F(OpenCommand, AMissingFileAtTheFirstStartIsReportedAndTheRestArrive)
{
	HelperProcess open;
	ASSERT_EQ(open.StartProgram(Command({fFiles[1], fRuntime.Path() + "/missing", fFiles[2]}),
				  Environment()),
		B_OK);
	EXPECT_EQ(open.NextLine(), "refs " + fFiles[1] + " " + fFiles[2]);
	EXPECT_EQ(open.NextLine(), "ready");
	int status = -1;
	ASSERT_TRUE(open.WaitForExit(kWaitBound, &status));
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
	open.CloseInput();
	EXPECT_EQ(open.NextLine(), "done");
}
