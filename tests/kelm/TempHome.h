// A private home for a test: HOME, the XDG folders and the runtime folder all point into a fresh
// temporary folder, so nothing a test does reaches the real user's files.
#ifndef KELM_TESTS_TEMP_HOME_H
#define KELM_TESTS_TEMP_HOME_H

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class TempHome : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/kelm-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		fRoot = pattern;
		Keep("HOME", fRoot);
		Keep("XDG_CONFIG_HOME", fRoot + "/config");
		Keep("XDG_DATA_HOME", fRoot + "/data");
		Keep("XDG_RUNTIME_DIR", fRoot + "/run");
		mkdir((fRoot + "/run").c_str(), 0700);
	}

	void TearDown() override
	{
		for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
			if (it->had)
				setenv(it->name.c_str(), it->value.c_str(), 1);
			else
				unsetenv(it->name.c_str());
		}
		if (!fRoot.empty())
			system(("rm -rf '" + fRoot + "'").c_str());
	}

	std::string Home() const { return fRoot; }
	std::string LogPath() const { return fRoot + "/Kelm.log"; }
	std::string PrefsPath() const { return fRoot + "/config/Kelm.prefs"; }

	static bool Exists(const std::string& path)
	{
		struct stat st;
		return stat(path.c_str(), &st) == 0;
	}

	static std::string Read(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream buffer;
		buffer << in.rdbuf();
		return buffer.str();
	}

	static void Write(const std::string& path, const std::string& bytes)
	{
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << bytes;
	}

	static std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::string line;
		std::istringstream in(text);
		while (std::getline(in, line))
			lines.push_back(line);
		return lines;
	}

	// Runs body in a child process, as one run of the program would be: the child has its own
	// globals and its own application object. Returns the child's exit status.
	static int InChild(const std::function<int()>& body)
	{
		fflush(stdout);
		pid_t pid = fork();
		if (pid == 0) {
			int status = body();
			fflush(stdout);
			_exit(status);
		}
		int status = -1;
		waitpid(pid, &status, 0);
		return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	}

private:
	struct Saved
	{
		std::string name;
		bool had;
		std::string value;
	};

	void Keep(const char* name, const std::string& value)
	{
		const char* old = getenv(name);
		fSaved.push_back({name, old != nullptr, old != nullptr ? old : ""});
		setenv(name, value.c_str(), 1);
	}

	std::string fRoot;
	std::vector<Saved> fSaved;
};

#endif // KELM_TESTS_TEMP_HOME_H
