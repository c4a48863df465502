// System and team information, read from sysinfo(), uname() and /proc.
#include <OS.h>

#include <dirent.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "kernel/ThreadRegistry.h"

namespace {

bool
ReadFile(const char* path, std::string* contents)
{
	FILE* file = fopen(path, "r");
	if (file == nullptr)
		return false;
	contents->clear();
	char buffer[4096];
	size_t length;
	while ((length = fread(buffer, 1, sizeof(buffer), file)) > 0)
		contents->append(buffer, length);
	fclose(file);
	return true;
}

// A "Key:   value" line of /proc/meminfo or /proc/<pid>/status; false when absent.
bool
FindField(const std::string& text, const char* key, unsigned long long* value)
{
	std::string prefix = std::string("\n") + key + ":";
	size_t at = ("\n" + text).find(prefix);
	if (at == std::string::npos)
		return false;
	const char* start = text.c_str() + at + prefix.size() - 1;
	*value = strtoull(start, nullptr, 10);
	return true;
}

uint32
CountNumericEntries(const char* folder)
{
	DIR* dir = opendir(folder);
	if (dir == nullptr)
		return 0;
	uint32 count = 0;
	while (struct dirent* entry = readdir(dir)) {
		if (isdigit((unsigned char)entry->d_name[0]))
			count++;
	}
	closedir(dir);
	return count;
}

uint32
ReadNumber(const char* path, uint32 fallback)
{
	std::string text;
	if (!ReadFile(path, &text))
		return fallback;
	return (uint32)strtoul(text.c_str(), nullptr, 10);
}

} // namespace

status_t
get_system_info(system_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	memset(info, 0, sizeof(*info));

	std::string meminfo;
	if (!ReadFile("/proc/meminfo", &meminfo))
		return B_ERROR;
	unsigned long long totalKiB = 0, availableKiB = 0, freeKiB = 0, cachedKiB = 0,
					   buffersKiB = 0, swapTotalKiB = 0, swapFreeKiB = 0;
	if (!FindField(meminfo, "MemTotal", &totalKiB))
		return B_ERROR;
	FindField(meminfo, "MemFree", &freeKiB);
	if (!FindField(meminfo, "MemAvailable", &availableKiB))
		availableKiB = freeKiB;
	FindField(meminfo, "Cached", &cachedKiB);
	FindField(meminfo, "Buffers", &buffersKiB);
	FindField(meminfo, "SwapTotal", &swapTotalKiB);
	FindField(meminfo, "SwapFree", &swapFreeKiB);

	const unsigned long long kPageKiB = B_PAGE_SIZE / 1024;
	info->max_pages = totalKiB / kPageKiB;
	// Memory the system could not hand out without swapping counts as used.
	info->used_pages = (totalKiB - std::min(availableKiB, totalKiB)) / kPageKiB;
	info->cached_pages = cachedKiB / kPageKiB;
	info->block_cache_pages = buffersKiB / kPageKiB;
	info->free_memory = availableKiB * 1024;
	info->needed_memory = (totalKiB - std::min(availableKiB, totalKiB)) * 1024;
	info->max_swap_pages = swapTotalKiB / kPageKiB;
	info->free_swap_pages = swapFreeKiB / kPageKiB;

	long cpus = sysconf(_SC_NPROCESSORS_ONLN);
	info->cpu_count = cpus > 0 ? (uint32)cpus : 1;

	// What never changes is read once; counting processes walks /proc, so that count is
	// refreshed at most once a second (a status line asks for this on every pulse).
	static std::once_flag sOnce;
	static bigtime_t sBootTime;
	static uint32 sMaxThreads, sMaxTeams;
	std::call_once(sOnce, [] {
		std::string stat;
		unsigned long long bootSeconds = 0;
		if (ReadFile("/proc/stat", &stat) && FindField(stat, "btime", &bootSeconds))
			sBootTime = (bigtime_t)bootSeconds * 1000000;
		else
			sBootTime = real_time_clock_usecs() - system_time();
		sMaxThreads = ReadNumber("/proc/sys/kernel/threads-max", 0);
		sMaxTeams = ReadNumber("/proc/sys/kernel/pid_max", 0);
	});
	info->boot_time = sBootTime;
	info->max_threads = sMaxThreads;
	info->max_teams = sMaxTeams;

	// sysinfo() counts every thread of the system as a process.
	struct sysinfo kernel;
	if (sysinfo(&kernel) == 0)
		info->used_threads = kernel.procs;

	static std::mutex sTeamsLock;
	static bigtime_t sTeamsCounted = 0;
	static uint32 sTeams = 0;
	{
		std::lock_guard<std::mutex> guard(sTeamsLock);
		bigtime_t now = system_time();
		if (sTeamsCounted == 0 || now - sTeamsCounted > 1000000) {
			sTeams = CountNumericEntries("/proc");
			sTeamsCounted = now;
		}
		info->used_teams = sTeams;
	}

	info->max_sems = 65536;
	info->used_sems = (uint32)BPrivate::CountSemaphores();

	struct utsname names;
	if (uname(&names) == 0) {
		snprintf(info->kernel_name, sizeof(info->kernel_name), "%.*s", B_OS_NAME_LENGTH - 1,
			names.sysname);
		snprintf(info->kernel_build_date, sizeof(info->kernel_build_date), "%.*s", B_OS_NAME_LENGTH - 1,
			names.version);
		snprintf(info->kernel_build_time, sizeof(info->kernel_build_time), "%.*s", B_OS_NAME_LENGTH - 1,
			names.release);
		unsigned major = 0, minor = 0, patch = 0;
		sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
		info->kernel_version = (int64)major << 32 | (int64)minor << 16 | patch;
	}
	return B_OK;
}

status_t
get_team_info(team_id team, team_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (team == B_CURRENT_TEAM)
		team = getpid();
	if (team <= 0)
		return B_BAD_TEAM_ID;

	char path[64];
	snprintf(path, sizeof(path), "/proc/%d/stat", (int)team);
	std::string stat;
	if (!ReadFile(path, &stat))
		return B_BAD_TEAM_ID;
	size_t close = stat.rfind(')');
	if (close == std::string::npos)
		return B_BAD_TEAM_ID;
	char state = ' ';
	long threads = 0;
	// Fields after the command name: state, then 16 more up to num_threads.
	if (sscanf(stat.c_str() + close + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d "
			"%*d %*d %*d %ld", &state, &threads) != 2)
		return B_BAD_TEAM_ID;
	// A process that has ended but was not reaped yet is no longer running.
	if (state == 'Z' || state == 'X' || state == 'x')
		return B_BAD_TEAM_ID;

	uid_t owner = 0;
	gid_t group = 0;
	std::string status;
	snprintf(path, sizeof(path), "/proc/%d/status", (int)team);
	if (ReadFile(path, &status)) {
		// Threads have /proc entries too; only a process's main thread names a team.
		unsigned long long threadGroup = 0;
		if (FindField(status, "Tgid", &threadGroup) && threadGroup != (unsigned long long)team)
			return B_BAD_TEAM_ID;
		unsigned long long uid = 0, gid = 0;
		FindField(status, "Uid", &uid);
		FindField(status, "Gid", &gid);
		owner = (uid_t)uid;
		group = (gid_t)gid;
	}

	memset(info, 0, sizeof(*info));
	info->team = team;
	info->thread_count = (int32)threads;
	info->debugger_nub_thread = -1;
	info->debugger_nub_port = -1;
	info->uid = owner;
	info->gid = group;

	std::string cmdline;
	snprintf(path, sizeof(path), "/proc/%d/cmdline", (int)team);
	if (ReadFile(path, &cmdline)) {
		std::string args;
		int32 argc = 0;
		size_t start = 0;
		while (start < cmdline.size()) {
			size_t end = cmdline.find('\0', start);
			if (end == std::string::npos)
				end = cmdline.size();
			if (argc > 0)
				args += ' ';
			args.append(cmdline, start, end - start);
			argc++;
			start = end + 1;
		}
		info->argc = argc;
		snprintf(info->args, sizeof(info->args), "%s", args.c_str());
	}

	// Areas are mappings; images are the distinct mapped files with code in them.
	std::string maps;
	snprintf(path, sizeof(path), "/proc/%d/maps", (int)team);
	if (ReadFile(path, &maps)) {
		std::set<std::string> images;
		size_t start = 0;
		while (start < maps.size()) {
			size_t end = maps.find('\n', start);
			if (end == std::string::npos)
				end = maps.size();
			std::string line = maps.substr(start, end - start);
			info->area_count++;
			size_t slash = line.find('/');
			char permissions[8] = "";
			if (slash != std::string::npos && sscanf(line.c_str(), "%*s %7s", permissions) == 1
				&& strchr(permissions, 'x') != nullptr)
				images.insert(line.substr(slash));
			start = end + 1;
		}
		info->image_count = (int32)images.size();
	}
	return B_OK;
}

status_t
kill_team(team_id team)
{
	if (team == B_CURRENT_TEAM)
		team = getpid();
	if (team <= 0)
		return B_BAD_TEAM_ID;
	if (kill(team, SIGKILL) != 0)
		return errno == EPERM ? B_PERMISSION_DENIED : B_BAD_TEAM_ID;
	return B_OK;
}
