// Launching on Linux:
// - An application signature names the program whose desktop entry (in the XDG data
//   folders' applications/) declares it with "X-Be-Signature=<signature>"; the entry's Exec
//   line, without its file field codes, starts it, and messages reach it through the launch
//   hand-over. A running single-launch application gets them over its socket instead.
// - "application/x-vnd.Be-SHEL" is the user's terminal: $TERMINAL, else x-terminal-emulator,
//   else xterm, started in the home folder.
// - Any other MIME type: URL arguments go to xdg-open (the user's browser for web pages);
//   otherwise the type's default application (xdg-mime query default) runs with the
//   arguments and the messages' refs as files, expanded into its Exec line.
// - A file: a program runs with the arguments; a document opens with the default application
//   of its type, read from the user.mime_type attribute, else from xdg-mime.
// No shell is involved anywhere; a team id is the started process's id.
#include <Roster.h>

#include <Application.h>
#include <Errors.h>
#include <List.h>
#include <Message.h>
#include <Resources.h>

#include <dirent.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/DesktopEntry.h"
#include "app/LaunchHandover.h"
#include "app/RefPath.h"

using BPrivate::DesktopEntry;

namespace {

const char kTerminalSignature[] = "application/x-vnd.Be-SHEL";

BRoster sRoster;

bool
IsApplicationSignature(const char* type)
{
	return strncasecmp(type, "application/", 12) == 0;
}

bool
IsValidType(const char* type)
{
	if (type == NULL)
		return false;
	size_t length = strlen(type);
	const char* slash = strchr(type, '/');
	return length > 0 && length < B_MIME_TYPE_LENGTH && slash != NULL && slash != type
		&& slash[1] != '\0';
}

// "scheme:" followed by something, the scheme made of letters, digits, '+', '-', '.'.
bool
LooksLikeUrl(const std::string& text)
{
	size_t colon = text.find(':');
	if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
		return false;
	if (!isalpha((unsigned char)text[0]))
		return false;
	for (size_t i = 0; i < colon; i++) {
		char c = text[i];
		if (!isalnum((unsigned char)c) && c != '+' && c != '-' && c != '.')
			return false;
	}
	return true;
}

std::string
ExecutableOf(team_id team)
{
	char link[64];
	snprintf(link, sizeof(link), "/proc/%d/exe", (int)team);
	char path[4096];
	ssize_t length = readlink(link, path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	path[length] = '\0';
	std::string result(path);
	// A program replaced on disk while it runs.
	const char kDeleted[] = " (deleted)";
	if (result.size() > sizeof(kDeleted) - 1
		&& result.compare(result.size() - (sizeof(kDeleted) - 1), std::string::npos, kDeleted)
			== 0)
		result.resize(result.size() - (sizeof(kDeleted) - 1));
	return result;
}

// The signature ("BEOS:APP_SIG") and launch flags ("BEOS:APP_FLAGS") a program carries among
// its resources; false for programs without a signature.
bool
ProgramIdentity(const std::string& path, std::string* signature, uint32* flags)
{
	BResources resources(path.c_str());
	if (resources.InitCheck() != B_OK)
		return false;
	size_t size = 0;
	const char* data = (const char*)resources.LoadResource('MIMS', "BEOS:APP_SIG", &size);
	if (data == NULL || size == 0)
		return false;
	std::string found(data, strnlen(data, size));
	if (!IsValidType(found.c_str()) || !IsApplicationSignature(found.c_str()))
		return false;
	*signature = found;
	*flags = B_MULTIPLE_LAUNCH;
	const uint8* bytes = (const uint8*)resources.LoadResource('APPF', "BEOS:APP_FLAGS", &size);
	if (bytes != NULL && size == 4)
		*flags = uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16
			| uint32(bytes[3]) << 24;
	return true;
}

bool
IsRunningProcess(team_id team)
{
	team_info info;
	return team > 0 && get_team_info(team, &info) == B_OK;
}

void
FillInfo(app_info* info, team_id team, const std::string& signature, uint32 flags)
{
	info->thread = -1;
	info->team = team;
	info->port = -1;
	info->flags = flags;
	entry_ref ref;
	std::string executable = ExecutableOf(team);
	if (!executable.empty() && BPrivate::ref_from_path(executable.c_str(), &ref) == B_OK)
		info->ref = ref;
	else
		info->ref = entry_ref();
	strncpy(info->signature, signature.c_str(), B_MIME_TYPE_LENGTH - 1);
	info->signature[B_MIME_TYPE_LENGTH - 1] = '\0';
}

bool
FillOwnInfo(app_info* info)
{
	if (be_app == NULL)
		return false;
	FillInfo(info, getpid(), be_app->Signature(), BPrivate::application_launch_flags());
	info->thread = be_app->Thread();
	return true;
}

bool
IsOwnSignature(const char* signature)
{
	return be_app != NULL && strcasecmp(be_app->Signature(), signature) == 0;
}

// Calls visit with a connected socket for every single-launch application of this user
// listening in the private folder, until visit returns true. The socket is closed afterwards.
void
ForEachListener(const std::function<bool(int fd, pid_t pid)>& visit)
{
	std::string folder = BPrivate::launch_socket_folder();
	DIR* dir = folder.empty() ? NULL : opendir(folder.c_str());
	if (dir == NULL)
		return;
	while (struct dirent* entry = readdir(dir)) {
		std::string path = folder + "/" + entry->d_name;
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
			continue;
		int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		struct sockaddr_un address;
		memset(&address, 0, sizeof(address));
		address.sun_family = AF_UNIX;
		if (fd < 0 || path.size() >= sizeof(address.sun_path)) {
			if (fd >= 0)
				close(fd);
			continue;
		}
		memcpy(address.sun_path, path.c_str(), path.size());
		struct ucred credentials;
		socklen_t length = sizeof(credentials);
		bool done = connect(fd, (struct sockaddr*)&address, sizeof(address)) == 0
			&& getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
			&& credentials.uid == geteuid() && visit(fd, credentials.pid);
		close(fd);
		if (done)
			break;
	}
	closedir(dir);
}

// Single-launch applications listening in the private folder, with their process ids.
std::vector<team_id>
ListeningTeams()
{
	std::vector<team_id> teams;
	ForEachListener([&](int, pid_t pid) {
		teams.push_back((team_id)pid);
		return false;
	});
	return teams;
}

std::vector<BMessage>
MessagesFrom(const BMessage* message)
{
	std::vector<BMessage> messages;
	if (message != NULL)
		messages.push_back(*message);
	return messages;
}

std::vector<BMessage>
MessagesFrom(const BList* list)
{
	std::vector<BMessage> messages;
	for (int32 i = 0; list != NULL && i < list->CountItems(); i++) {
		const BMessage* message = static_cast<const BMessage*>(list->ItemAt(i));
		if (message != NULL)
			messages.push_back(*message);
	}
	return messages;
}

std::vector<std::string>
ArgsFrom(int argc, const char* const* args)
{
	std::vector<std::string> result;
	for (int i = 0; args != NULL && i < argc; i++) {
		if (args[i] != NULL)
			result.push_back(args[i]);
	}
	return result;
}

// The paths of every ref in the messages, in order.
std::vector<std::string>
RefPaths(const std::vector<BMessage>& messages)
{
	std::vector<std::string> paths;
	for (const BMessage& message : messages) {
		entry_ref ref;
		for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; i++) {
			std::string path = BPrivate::path_from_ref(ref);
			if (!path.empty())
				paths.push_back(path);
		}
	}
	return paths;
}

// The default application of a MIME type, as the desktop knows it.
bool
DefaultApplication(const char* type, DesktopEntry* entry)
{
	std::string output;
	if (BPrivate::run_and_capture({"xdg-mime", "query", "default", type}, &output) != 0)
		return false;
	// It may list several ids separated by ';'; the first one that exists wins.
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find_first_of(";\n", start);
		if (end == std::string::npos)
			end = output.size();
		std::string id = output.substr(start, end - start);
		while (!id.empty() && isspace((unsigned char)id.back()))
			id.pop_back();
		if (!id.empty() && BPrivate::find_desktop_entry(id, entry))
			return true;
		start = end + 1;
	}
	return false;
}

std::string
FileType(const std::string& path)
{
	char value[B_MIME_TYPE_LENGTH];
	ssize_t length = getxattr(path.c_str(), "user.mime_type", value, sizeof(value) - 1);
	if (length > 0) {
		value[length] = '\0';
		std::string type(value, strnlen(value, (size_t)length));
		if (IsValidType(type.c_str()))
			return type;
	}
	std::string output;
	if (BPrivate::run_and_capture({"xdg-mime", "query", "filetype", path}, &output) == 0) {
		while (!output.empty() && isspace((unsigned char)output.back()))
			output.pop_back();
		// Old versions append "; charset=...".
		output = output.substr(0, output.find(';'));
		if (IsValidType(output.c_str()))
			return output;
	}
	return "";
}

// The words of $TERMINAL, else the first terminal program found.
std::vector<std::string>
TerminalCommand()
{
	std::vector<std::string> words;
	const char* terminal = getenv("TERMINAL");
	if (terminal != NULL) {
		std::string text = terminal;
		size_t start = text.find_first_not_of(" \t");
		while (start != std::string::npos) {
			size_t end = text.find_first_of(" \t", start);
			words.push_back(text.substr(start, end - start));
			start = end == std::string::npos ? end : text.find_first_not_of(" \t", end);
		}
		if (!words.empty() && !BPrivate::find_program(words[0]).empty())
			return words;
		words.clear();
	}
	for (const char* name : {"x-terminal-emulator", "xterm"}) {
		if (!BPrivate::find_program(name).empty())
			return {name};
	}
	return words;
}

// Starts a program named by a desktop entry; Be applications get the messages handed
// over, others get the files in their Exec line.
status_t
LaunchEntry(const DesktopEntry& entry, const std::string& signature,
	const std::vector<BMessage>& messages, const std::vector<std::string>& args, bool beApp,
	team_id* team)
{
	std::vector<std::string> files;
	if (!beApp) {
		files = RefPaths(messages);
		files.insert(files.end(), args.begin(), args.end());
	}
	std::vector<std::vector<std::string>> commands;
	if (BPrivate::expand_exec_line(entry, files, &commands) != B_OK || commands.empty())
		return B_LAUNCH_FAILED_EXECUTABLE;
	BPrivate::SpawnOptions options;
	options.signature = signature;
	status_t result = B_LAUNCH_FAILED;
	team_id first = -1;
	for (size_t i = 0; i < commands.size(); i++) {
		std::vector<std::string> argv = commands[i];
		if (beApp)
			argv.insert(argv.end(), args.begin(), args.end());
		team_id started = -1;
		status_t status = beApp ? BPrivate::spawn_with_messages(argv, options, messages, &started)
								: BPrivate::spawn_process(argv, options, &started);
		if (i == 0) {
			result = status;
			first = started;
		}
	}
	if (result == B_ENTRY_NOT_FOUND)
		result = B_LAUNCH_FAILED_APP_NOT_FOUND;
	if (result == B_OK && team != NULL)
		*team = first;
	return result;
}

// Hands messages (or arguments, or a relaunch notice) to a running single-launch instance.
// B_NAME_NOT_FOUND when none listens.
status_t
HandToRunning(const char* signature, const std::vector<BMessage>& messages,
	const std::vector<std::string>& args, team_id* team)
{
	team_id running = -1;
	int probe = BPrivate::connect_to_instance(signature, &running);
	if (probe < 0)
		return B_NAME_NOT_FOUND;
	close(probe);
	std::vector<BMessage> outgoing = messages;
	if (!args.empty()) {
		BMessage argv(B_ARGV_RECEIVED);
		std::string program = ExecutableOf(running);
		argv.AddInt32("argc", (int32)args.size() + 1);
		argv.AddString("argv", program.empty() ? signature : program.c_str());
		for (const std::string& arg : args)
			argv.AddString("argv", arg.c_str());
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd)) != NULL)
			argv.AddString("cwd", cwd);
		outgoing.push_back(argv);
	}
	if (outgoing.empty())
		outgoing.push_back(BMessage(B_SILENT_RELAUNCH));
	for (const BMessage& message : outgoing)
		BPrivate::deliver_to_instance(signature, message, NULL);
	if (team != NULL)
		*team = running;
	return B_ALREADY_RUNNING;
}

status_t
LaunchTerminal(const std::vector<std::string>& args, team_id* team)
{
	std::vector<std::string> argv = TerminalCommand();
	if (argv.empty())
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	if (!args.empty()) {
		argv.push_back("-e");
		argv.insert(argv.end(), args.begin(), args.end());
	}
	BPrivate::SpawnOptions options;
	options.signature = kTerminalSignature;
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		options.directory = home;
	status_t status = BPrivate::spawn_process(argv, options, team);
	return status == B_ENTRY_NOT_FOUND ? B_LAUNCH_FAILED_APP_NOT_FOUND : status;
}

status_t
LaunchType(const char* type, const std::vector<BMessage>& messages,
	const std::vector<std::string>& args, team_id* team)
{
	if (!IsValidType(type))
		return B_BAD_VALUE;
	if (strcasecmp(type, kTerminalSignature) == 0)
		return LaunchTerminal(args, team);

	if (IsApplicationSignature(type)) {
		status_t status = HandToRunning(type, messages, args, team);
		if (status != B_NAME_NOT_FOUND)
			return status;
		DesktopEntry entry;
		if (BPrivate::find_desktop_entry_for_signature(type, &entry))
			return LaunchEntry(entry, type, messages, args, true, team);
		if (IsOwnSignature(type)) {
			// Another instance of this very program.
			DesktopEntry self;
			self.exec = "\"" + ExecutableOf(getpid()) + "\"";
			return LaunchEntry(self, type, messages, args, true, team);
		}
	}

	// Web addresses and other URLs: the desktop's own opener knows the user's choice.
	bool allUrls = !args.empty() && messages.empty();
	for (const std::string& arg : args)
		allUrls = allUrls && LooksLikeUrl(arg);
	if (allUrls) {
		status_t result = B_OK;
		for (size_t i = 0; i < args.size(); i++) {
			team_id started = -1;
			status_t status = BPrivate::spawn_process({"xdg-open", args[i]},
				BPrivate::SpawnOptions(), &started);
			if (i == 0) {
				result = status == B_ENTRY_NOT_FOUND ? B_LAUNCH_FAILED_NO_PREFERRED_APP : status;
				if (status == B_OK && team != NULL)
					*team = started;
			}
		}
		return result;
	}

	DesktopEntry entry;
	if (!DefaultApplication(type, &entry))
		return IsApplicationSignature(type) ? B_LAUNCH_FAILED_APP_NOT_FOUND
											: B_LAUNCH_FAILED_NO_PREFERRED_APP;
	if (!entry.signature.empty()) {
		status_t status = HandToRunning(entry.signature.c_str(), messages, args, team);
		if (status != B_NAME_NOT_FOUND)
			return status;
		return LaunchEntry(entry, entry.signature, messages, args, true, team);
	}
	return LaunchEntry(entry, "", messages, args, false, team);
}

bool
IsProgram(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

status_t
LaunchRef(const entry_ref* ref, const std::vector<BMessage>& messages,
	const std::vector<std::string>& args, team_id* team)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::string path = BPrivate::path_from_ref(*ref);
	if (path.empty())
		return B_BAD_VALUE;
	struct stat st;
	if (stat(path.c_str(), &st) != 0)
		return lstat(path.c_str(), &st) == 0 ? B_LAUNCH_FAILED_NO_RESOLVE_LINK
											 : B_ENTRY_NOT_FOUND;
	if (IsProgram(path)) {
		BPrivate::SpawnOptions options;
		options.searchPath = false;
		std::string signature;
		uint32 flags = B_MULTIPLE_LAUNCH;
		if (ProgramIdentity(path, &signature, &flags)) {
			options.signature = signature;
			if ((flags & B_LAUNCH_MASK) != B_MULTIPLE_LAUNCH) {
				status_t status = HandToRunning(signature.c_str(), messages, args, team);
				if (status != B_NAME_NOT_FOUND)
					return status;
			}
		}
		std::vector<std::string> argv = {path};
		argv.insert(argv.end(), args.begin(), args.end());
		status_t status = BPrivate::spawn_with_messages(argv, options, messages, team);
		if (status == B_ENTRY_NOT_FOUND || status == B_PERMISSION_DENIED)
			return B_LAUNCH_FAILED_EXECUTABLE;
		return status;
	}
	std::string type = S_ISDIR(st.st_mode) ? "inode/directory" : FileType(path);
	if (type.empty())
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	// The document travels as the first refs message, the way an application expects it.
	std::vector<BMessage> withDocument;
	BMessage refs(B_REFS_RECEIVED);
	entry_ref document;
	if (BPrivate::ref_from_path(path.c_str(), &document) != B_OK)
		return B_ENTRY_NOT_FOUND;
	refs.AddRef("refs", &document);
	withDocument.push_back(refs);
	withDocument.insert(withDocument.end(), messages.begin(), messages.end());

	DesktopEntry entry;
	if (!DefaultApplication(type.c_str(), &entry))
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	if (!entry.signature.empty()) {
		status_t status = HandToRunning(entry.signature.c_str(), withDocument, args, team);
		if (status != B_NAME_NOT_FOUND)
			return status;
		return LaunchEntry(entry, entry.signature, withDocument, args, true, team);
	}
	return LaunchEntry(entry, "", withDocument, args, false, team);
}

// The program behind a desktop entry's Exec line.
status_t
ProgramOf(const DesktopEntry& entry, entry_ref* app)
{
	std::vector<std::vector<std::string>> commands;
	if (BPrivate::expand_exec_line(entry, {}, &commands) != B_OK || commands.empty())
		return B_LAUNCH_FAILED_EXECUTABLE;
	std::string program = BPrivate::find_program(commands[0][0]);
	if (program.empty())
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	return BPrivate::ref_from_path(program.c_str(), app);
}

} // namespace

const BRoster* be_roster = &sRoster;

app_info::app_info()
	:
	thread(-1),
	team(-1),
	port(-1),
	flags(B_MULTIPLE_LAUNCH)
{
	signature[0] = '\0';
}

app_info::~app_info()
{
}

BRoster::BRoster()
{
}

BRoster::~BRoster()
{
}

bool
BRoster::IsRunning(const char* signature) const
{
	return TeamFor(signature) >= 0;
}

bool
BRoster::IsRunning(entry_ref* ref) const
{
	return TeamFor(ref) >= 0;
}

team_id
BRoster::TeamFor(const char* signature) const
{
	app_info info;
	status_t status = GetAppInfo(signature, &info);
	return status == B_OK ? info.team : status;
}

team_id
BRoster::TeamFor(entry_ref* ref) const
{
	app_info info;
	status_t status = GetAppInfo(ref, &info);
	return status == B_OK ? info.team : status;
}

void
BRoster::GetAppList(BList* teams) const
{
	GetAppList(NULL, teams);
}

void
BRoster::GetAppList(const char* signature, BList* teams) const
{
	if (teams == NULL)
		return;
	std::vector<team_id> found;
	if (be_app != NULL && (signature == NULL || IsOwnSignature(signature)))
		found.push_back(getpid());
	for (team_id team : BPrivate::running_children(signature)) {
		if (IsRunningProcess(team))
			found.push_back(team);
	}
	if (signature == NULL) {
		for (team_id team : ListeningTeams())
			found.push_back(team);
	} else {
		team_id team = -1;
		int fd = BPrivate::connect_to_instance(signature, &team);
		if (fd >= 0) {
			close(fd);
			found.push_back(team);
		}
	}
	for (size_t i = 0; i < found.size(); i++) {
		bool seen = false;
		for (size_t j = 0; j < i; j++)
			seen = seen || found[j] == found[i];
		if (!seen)
			teams->AddItem((void*)(intptr_t)found[i]);
	}
}

status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	if (IsOwnSignature(signature) && FillOwnInfo(info))
		return B_OK;
	team_id team = -1;
	int fd = BPrivate::connect_to_instance(signature, &team);
	if (fd >= 0) {
		close(fd);
		FillInfo(info, team, signature, B_SINGLE_LAUNCH);
		return B_OK;
	}
	for (team_id child : BPrivate::running_children(signature)) {
		if (IsRunningProcess(child)) {
			FillInfo(info, child, signature, B_MULTIPLE_LAUNCH);
			return B_OK;
		}
	}
	return B_ERROR;
}

status_t
BRoster::GetAppInfo(entry_ref* ref, app_info* info) const
{
	if (ref == NULL || info == NULL)
		return B_BAD_VALUE;
	std::string wanted = BPrivate::path_from_ref(*ref);
	char* resolved = wanted.empty() ? NULL : realpath(wanted.c_str(), NULL);
	if (resolved == NULL)
		return B_ERROR;
	wanted = resolved;
	free(resolved);
	BList teams;
	GetAppList(&teams);
	for (int32 i = 0; i < teams.CountItems(); i++) {
		team_id team = (team_id)(intptr_t)teams.ItemAt(i);
		if (ExecutableOf(team) == wanted)
			return GetRunningAppInfo(team, info);
	}
	return B_ERROR;
}

status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (team == getpid() && FillOwnInfo(info))
		return B_OK;
	if (!IsRunningProcess(team))
		return B_BAD_TEAM_ID;
	std::string signature;
	if (BPrivate::child_signature(team, &signature)) {
		uint32 flags = B_MULTIPLE_LAUNCH;
		std::string carried;
		if (ProgramIdentity(ExecutableOf(team), &carried, &flags) && signature.empty())
			signature = carried;
		FillInfo(info, team, signature, flags);
		return B_OK;
	}
	for (team_id listening : ListeningTeams()) {
		if (listening == team) {
			uint32 flags = B_SINGLE_LAUNCH;
			ProgramIdentity(ExecutableOf(team), &signature, &flags);
			FillInfo(info, team, signature, flags);
			return B_OK;
		}
	}
	return B_BAD_TEAM_ID;
}

status_t
BRoster::GetActiveAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	// Only this process knows whether it is active; it answers for itself.
	return FillOwnInfo(info) ? B_OK : B_ERROR;
}

status_t
BRoster::FindApp(const char* type, entry_ref* app) const
{
	if (!IsValidType(type) || app == NULL)
		return B_BAD_VALUE;
	if (strcasecmp(type, kTerminalSignature) == 0) {
		std::vector<std::string> terminal = TerminalCommand();
		std::string program = terminal.empty() ? "" : BPrivate::find_program(terminal[0]);
		if (program.empty())
			return B_LAUNCH_FAILED_APP_NOT_FOUND;
		return BPrivate::ref_from_path(program.c_str(), app);
	}
	DesktopEntry entry;
	if (IsApplicationSignature(type) && BPrivate::find_desktop_entry_for_signature(type, &entry))
		return ProgramOf(entry, app);
	if (IsOwnSignature(type))
		return BPrivate::ref_from_path(ExecutableOf(getpid()).c_str(), app);
	if (DefaultApplication(type, &entry))
		return ProgramOf(entry, app);
	return IsApplicationSignature(type) ? B_LAUNCH_FAILED_APP_NOT_FOUND
										: B_LAUNCH_FAILED_NO_PREFERRED_APP;
}

status_t
BRoster::FindApp(entry_ref* ref, entry_ref* app) const
{
	if (ref == NULL || app == NULL)
		return B_BAD_VALUE;
	std::string path = BPrivate::path_from_ref(*ref);
	struct stat st;
	if (path.empty() || stat(path.c_str(), &st) != 0)
		return B_ENTRY_NOT_FOUND;
	if (IsProgram(path))
		return BPrivate::ref_from_path(path.c_str(), app);
	std::string type = S_ISDIR(st.st_mode) ? "inode/directory" : FileType(path);
	if (type.empty())
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	return FindApp(type.c_str(), app);
}

status_t
BRoster::ActivateApp(team_id team) const
{
	if (team == getpid() && be_app != NULL) {
		BMessage activated(B_APP_ACTIVATED);
		activated.AddBool("active", true);
		return be_app->PostMessage(&activated);
	}
	if (!IsRunningProcess(team))
		return B_BAD_TEAM_ID;
	// Find the socket whose listener is that process.
	status_t result = B_ERROR;
	ForEachListener([&](int fd, pid_t pid) {
		if ((team_id)pid != team)
			return false;
		BMessage activated(B_APP_ACTIVATED);
		activated.AddBool("active", true);
		result = BPrivate::send_to_instance(fd, activated);
		return true;
	});
	return result;
}

status_t
BRoster::Launch(const char* mimeType, BMessage* initialMessage, team_id* appTeam) const
{
	return LaunchType(mimeType, MessagesFrom(initialMessage), {}, appTeam);
}

status_t
BRoster::Launch(const char* mimeType, BList* messageList, team_id* appTeam) const
{
	return LaunchType(mimeType, MessagesFrom(messageList), {}, appTeam);
}

status_t
BRoster::Launch(const char* mimeType, int argc, const char* const* args, team_id* appTeam) const
{
	if (argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	return LaunchType(mimeType, {}, ArgsFrom(argc, args), appTeam);
}

status_t
BRoster::Launch(const entry_ref* ref, const BMessage* initialMessage, team_id* appTeam) const
{
	return LaunchRef(ref, MessagesFrom(initialMessage), {}, appTeam);
}

status_t
BRoster::Launch(const entry_ref* ref, const BList* messageList, team_id* appTeam) const
{
	return LaunchRef(ref, MessagesFrom(messageList), {}, appTeam);
}

status_t
BRoster::Launch(const entry_ref* ref, int argc, const char* const* args, team_id* appTeam) const
{
	if (argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	return LaunchRef(ref, {}, ArgsFrom(argc, args), appTeam);
}
