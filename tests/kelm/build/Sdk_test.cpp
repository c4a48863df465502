// The SDK Kelm belongs to and the environment of its build commands: the headers and libbe
// are found without options, the command text stays as it is, and a program built from a
// build tree runs.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>

#include <string>

#include "app/Commands.h"
#include "app/Globals.h"
#include "build/SdkEnvironment.h"
#include "editor/KelmWindow.h"
#include "kelm/EditorFixture.h"
#include "settings/SettingsStore.h"

namespace {

std::string Real(const std::string& path)
{
	char* real = realpath(path.c_str(), NULL);
	std::string result = real != NULL ? real : "";
	free(real);
	return result;
}

std::string Value(const std::vector<std::string>& environment, const char* name)
{
	std::string prefix = std::string(name) + "=";
	for (const std::string& entry : environment) {
		if (entry.compare(0, prefix.size(), prefix) == 0)
			return entry.substr(prefix.size());
	}
	return "(unset)";
}

class SdkTest : public EditorTest
{
protected:
	// A prefix laid out as an installed SDK.
	std::string Prefix(const std::string& name)
	{
		std::string root = Home() + "/" + name;
		mkdir(root.c_str(), 0755);
		mkdir((root + "/lib").c_str(), 0755);
		mkdir((root + "/include").c_str(), 0755);
		mkdir((root + "/include/be").c_str(), 0755);
		Write(root + "/lib/libbe.so", "INPUT ( libbe.so.0 )\n");
		Write(root + "/include/be/Application.h", "");
		return root;
	}
};

TEST_F(SdkTest, ThisProcessBelongsToTheBuildTreeSdk)
{
	SdkLocation sdk;
	ASSERT_TRUE(FindSdk(&sdk));
	EXPECT_EQ(sdk.lib, Real(std::string(KELM_BUILD_DIR) + "/lib"));
	// The build tree's include/be leads to the headers of the source tree.
	EXPECT_EQ(Real(sdk.include), Real(std::string(KELM_TEST_DATA) + "/../../../platform/include"));
	EXPECT_FALSE(sdk.systemLib);
}

TEST_F(SdkTest, APrefixIsAnSdkOnlyWithTheLinkLibraryAndTheHeaders)
{
	std::string root = Prefix("usr local");
	SdkLocation sdk;
	ASSERT_TRUE(SdkForLibFolder(root + "/lib/", &sdk));
	EXPECT_EQ(sdk.lib, Real(root + "/lib"));
	EXPECT_EQ(sdk.include, Real(root) + "/include/be");

	unlink((root + "/include/be/Application.h").c_str());
	EXPECT_FALSE(SdkForLibFolder(root + "/lib", &sdk)) << "no headers";
	std::string other = Prefix("other");
	unlink((other + "/lib/libbe.so").c_str());
	EXPECT_FALSE(SdkForLibFolder(other + "/lib", &sdk)) << "no link library";
	EXPECT_FALSE(SdkForLibFolder(Home() + "/missing/lib", &sdk));
	// A colon would split the folder in the search-path variables.
	std::string colon = Prefix("a:b");
	EXPECT_FALSE(SdkForLibFolder(colon + "/lib", &sdk));
}

TEST_F(SdkTest, TheEnvironmentPutsTheSdkFirstAndKeepsTheRest)
{
	SdkLocation sdk;
	sdk.lib = "/opt/be sdk/lib";
	sdk.include = "/opt/be sdk/include/be";
	struct Case
	{
		std::vector<const char*> base;
		bool systemLib;
		const char* cpath;
		const char* libraryPath;
		const char* runPath;
	} cases[] = {
	    {{"HOME=/h", "PATH=/bin"},
	     false,
	     "/opt/be sdk/include/be",
	     "/opt/be sdk/lib",
	     "/opt/be sdk/lib"},
	    {{"CPATH=/mine", "LIBRARY_PATH=/l1:/l2", "LD_RUN_PATH=/r"},
	     false,
	     "/opt/be sdk/include/be:/mine",
	     "/opt/be sdk/lib:/l1:/l2",
	     "/opt/be sdk/lib:/r"},
	    // An empty value would add the current folder.
	    {{"CPATH=", "LIBRARY_PATH="},
	     false,
	     "/opt/be sdk/include/be",
	     "/opt/be sdk/lib",
	     "/opt/be sdk/lib"},
	    // The loader finds a library in its own folders without a run path.
	    {{"PATH=/bin"}, true, "/opt/be sdk/include/be", "/opt/be sdk/lib", "(unset)"},
	    {{"CPATHX=1", "LD_RUN_PATH=/r"}, true, "/opt/be sdk/include/be", "/opt/be sdk/lib", "/r"},
	};
	for (const Case& c : cases) {
		std::vector<char*> base;
		for (const char* entry : c.base)
			base.push_back((char*)entry);
		base.push_back(NULL);
		sdk.systemLib = c.systemLib;
		std::vector<std::string> environment = BuildEnvironment(base.data(), sdk);
		SCOPED_TRACE(c.base[0]);
		EXPECT_EQ(Value(environment, "CPATH"), c.cpath);
		EXPECT_EQ(Value(environment, "LIBRARY_PATH"), c.libraryPath);
		EXPECT_EQ(Value(environment, "LD_RUN_PATH"), c.runPath);
		EXPECT_EQ(Value(environment, "PKG_CONFIG_PATH").substr(0, 24), "/opt/be sdk/lib/pkgconfi");
		for (const char* entry : c.base) {
			std::string name = std::string(entry).substr(0, std::string(entry).find('='));
			EXPECT_NE(Value(environment, name.c_str()), "(unset)") << name << " kept";
		}
	}
}

// Compile of a Be API program with nothing in the environment pointing at the SDK: the
// headers, libbe and the C++ runtime are found, and the program runs from where it was built.
TEST_F(SdkTest, CompileBuildsABeApiProgramThatRuns)
{
	const char* const kCleared[] = {"CPATH", "CPLUS_INCLUDE_PATH", "LIBRARY_PATH", "LD_RUN_PATH",
	                                "LD_LIBRARY_PATH"};
	std::vector<std::pair<std::string, std::string>> saved;
	for (const char* name : kCleared) {
		if (const char* value = getenv(name))
			saved.push_back({name, value});
		unsetenv(name);
	}
	struct Restore
	{
		std::vector<std::pair<std::string, std::string>>& saved;
		~Restore()
		{
			for (auto& entry : saved)
				setenv(entry.first.c_str(), entry.second.c_str(), 1);
		}
	} restore{saved};

	std::string folder = Home() + "/my programs";
	mkdir(folder.c_str(), 0755);
	std::string source = folder + "/greet.cpp";
	Write(source, "#include <String.h>\n#include <Message.h>\n#include <stdio.h>\n"
	              "int main() {\n"
	              "\tBString text(\"greetings\");\n"
	              "\tBMessage message('GRET');\n"
	              "\tmessage.AddString(\"text\", text);\n"
	              "\tconst char* found = \"\";\n"
	              "\tmessage.FindString(\"text\", &found);\n"
	              "\tprintf(\"%s %d\\n\", found, (int)text.Length());\n"
	              "\treturn 0;\n}\n");
	BMessage settings;
	DefaultSettings(&settings);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(source.c_str(), &ref), B_OK);
	KelmWindow* window = Track(new KelmWindow(DefaultRect, &ref, 1, &settings));
	Idle(window);

	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	window->PostMessage(PROJECT_COMPILE);
	Idle(window);
	ASSERT_TRUE(window->Lock());
	thread_id thread = window->LastCompileThread();
	window->Unlock();
	status_t result;
	wait_for_thread(thread, &result);
	std::string out = testing::internal::GetCapturedStdout();
	std::string err = testing::internal::GetCapturedStderr();
	ASSERT_TRUE(Exists(folder + "/a.out")) << out << err;
	EXPECT_NE(out.find("cd '" + folder + "' \ngcc 'greet.cpp' -lbe \n"), std::string::npos)
	    << "the command text as it is: " << out;

	// Under a sanitizer build libbe brings the sanitizer's runtime, which then comes late.
	std::string run = "cd '" + folder +
	                  "' && ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ./a.out 2>&1";
	FILE* pipe = popen(run.c_str(), "r");
	ASSERT_NE(pipe, (FILE*)NULL);
	char line[256] = "";
	fgets(line, sizeof(line), pipe);
	EXPECT_EQ(pclose(pipe), 0);
	EXPECT_STREQ(line, "greetings 9\n");
}

} // namespace
