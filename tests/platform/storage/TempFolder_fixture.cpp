#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder()
{
	char pattern[] = "/tmp/kelm-storage-XXXXXX";
	const char* made = mkdtemp(pattern);
	EXPECT_NE(made, nullptr);
	fPath = made != nullptr ? made : "/tmp";
}

TempFolder::~TempFolder()
{
	if (fPath == "/tmp")
		return;
	std::error_code error;
	// Give back write permission first: tests make folders read-only on purpose.
	for (auto& entry : std::filesystem::recursive_directory_iterator(fPath, error)) {
		if (entry.is_directory(error) && !entry.is_symlink(error))
			std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
				std::filesystem::perm_options::add, error);
	}
	std::filesystem::permissions(fPath, std::filesystem::perms::owner_all,
		std::filesystem::perm_options::add, error);
	std::filesystem::remove_all(fPath, error);
}

std::string
TempFolder::Make(const std::string& relative) const
{
	std::string path = fPath + "/" + relative;
	std::filesystem::create_directories(path);
	return path;
}

std::string
TempFolder::Write(const std::string& relative, const std::string& content) const
{
	std::string path = fPath + "/" + relative;
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::ofstream out(path, std::ios::binary);
	out << content;
	return path;
}

std::string
TempFolder::Read(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream buffer;
	buffer << in.rdbuf();
	return buffer.str();
}

namespace {
const uid_t kNobody = 65534;
}

Unprivileged::Unprivileged()
	: fSwitched(false)
{
	if (geteuid() != 0)
		return;
	EXPECT_EQ(setegid(kNobody), 0);
	EXPECT_EQ(seteuid(kNobody), 0);
	fSwitched = true;
}

Unprivileged::~Unprivileged()
{
	if (!fSwitched)
		return;
	EXPECT_EQ(seteuid(0), 0);
	EXPECT_EQ(setegid(0), 0);
}

void
Unprivileged::Adopt(const std::string& path)
{
	if (geteuid() != 0)
		return;
	EXPECT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

extern char** environ;

int
run_program(const std::vector<std::string>& argv, std::string* output)
{
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	std::vector<char*> args;
	for (const std::string& arg : argv)
		args.push_back(const_cast<char*>(arg.c_str()));
	args.push_back(nullptr);
	pid_t pid;
	int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	close(pipeFds[1]);
	std::string text;
	char buffer[4096];
	ssize_t got;
	while ((got = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		text.append(buffer, got);
	close(pipeFds[0]);
	if (output != nullptr)
		*output = text;
	if (spawned != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

void
ScopedEnv::Set(const char* name, const char* value)
{
	const char* old = getenv(name);
	fSaved.push_back({name, old != nullptr, old != nullptr ? old : ""});
	if (value != nullptr)
		setenv(name, value, 1);
	else
		unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
	for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
		if (it->had)
			setenv(it->name.c_str(), it->value.c_str(), 1);
		else
			unsetenv(it->name.c_str());
	}
}
