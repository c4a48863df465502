#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "kelm/TempHome.h"

namespace {

class SwitchesTest : public TempHome
{
};

// Only the first argument counts, and only as the whole, case-sensitive switch.
TEST_F(SwitchesTest, FirstArgumentAloneAndWhole)
{
	struct Case
	{
		std::vector<std::string> args;
		bool log;
		bool splash;
	};
	const Case cases[] = {
	    {{}, false, true},
	    {{"-debug"}, true, true},
	    {{"-nosplash"}, false, false},
	    {{"-debug", "-nosplash"}, true, true},
	    {{"-nosplash", "-debug"}, false, false},
	    {{"main.cpp", "-debug"}, false, true},
	    {{"main.cpp", "-nosplash"}, false, true},
	    {{"-DEBUG"}, false, true},
	    {{"-Debug"}, false, true},
	    {{"-debugx"}, false, true},
	    {{"-debu"}, false, true},
	    {{"--debug"}, false, true},
	    {{" -debug"}, false, true},
	    {{"-NOSPLASH"}, false, true},
	    {{"-nosplash "}, false, true},
	    {{""}, false, true},
	};

	for (const Case& c : cases) {
		std::string name = "Kelm";
		std::vector<char*> argv{name.data()};
		std::vector<std::string> args = c.args;
		std::string trace;
		for (std::string& arg : args) {
			argv.push_back(arg.data());
			trace += "'" + arg + "' ";
		}
		SCOPED_TRACE(trace);

		DO_LOG = false;
		SPLASH = true;
		unlink(LogPath().c_str());
		ReadSwitches((int)argv.size(), argv.data());

		EXPECT_EQ(DO_LOG, c.log);
		EXPECT_EQ(SPLASH, c.splash);
		if (c.log)
			EXPECT_EQ(Read(LogPath()), "Command line parameters: " + c.args[0] + "\n");
		else
			EXPECT_FALSE(Exists(LogPath()));
	}
	DO_LOG = false;
	SPLASH = true;
}

} // namespace
