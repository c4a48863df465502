#include <FindDirectory.h>

#include <Directory.h>
#include <Path.h>

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

std::string
home_folder()
{
	const char* home = getenv("HOME");
	if (home != NULL && home[0] == '/')
		return home;
	struct passwd* entry = getpwuid(getuid());
	if (entry != NULL && entry->pw_dir != NULL && entry->pw_dir[0] == '/')
		return entry->pw_dir;
	return "";
}

// XDG variables count only when they hold an absolute path.
std::string
xdg_folder(const char* variable, const char* fallback)
{
	const char* value = getenv(variable);
	if (value != NULL && value[0] == '/')
		return value;
	std::string home = home_folder();
	if (home.empty())
		return "";
	return home + "/" + fallback;
}

// The path for which, and whether it belongs to the user (made with mode 0700).
bool
path_for(directory_which which, std::string* path, bool* userFolder)
{
	*userFolder = true;
	std::string config = xdg_folder("XDG_CONFIG_HOME", ".config");
	std::string data = xdg_folder("XDG_DATA_HOME", ".local/share");
	switch (which) {
		case B_USER_DIRECTORY:
			*path = home_folder();
			break;
		case B_DESKTOP_DIRECTORY:
			*path = home_folder() + "/Desktop";
			break;
		case B_TRASH_DIRECTORY:
			*path = data + "/Trash/files";
			break;
		case B_USER_CONFIG_DIRECTORY:
		case B_USER_SETTINGS_DIRECTORY:
			*path = config;
			break;
		case B_USER_DATA_DIRECTORY:
			*path = data;
			break;
		case B_USER_CACHE_DIRECTORY:
			*path = xdg_folder("XDG_CACHE_HOME", ".cache");
			break;
		case B_USER_FONTS_DIRECTORY:
			*path = data + "/fonts";
			break;
		case B_USER_LIB_DIRECTORY:
			*path = home_folder() + "/.local/lib";
			break;
		case B_USER_HEADERS_DIRECTORY:
			*path = home_folder() + "/.local/include";
			break;
		case B_USER_NONPACKAGED_DIRECTORY:
			*path = home_folder() + "/.local";
			break;
		case B_USER_ADDONS_DIRECTORY:
			*path = data + "/kelm/add-ons";
			break;
		case B_USER_TRANSLATORS_DIRECTORY:
			*path = data + "/kelm/translators";
			break;
		case B_USER_PRINTERS_DIRECTORY:
			*path = config + "/kelm/printers";
			break;
		case B_USER_SOUNDS_DIRECTORY:
			*path = data + "/sounds";
			break;
		case B_USER_DOCUMENTATION_DIRECTORY:
			*path = data + "/doc";
			break;
		case B_USER_RUNTIME_DIRECTORY: {
			const char* runtime = getenv("XDG_RUNTIME_DIR");
			if (runtime == NULL || runtime[0] != '/')
				return false;
			*path = runtime;
			break;
		}
		default:
			*userFolder = false;
			switch (which) {
				case B_SYSTEM_DIRECTORY:
				case B_SYSTEM_DEVELOP_DIRECTORY:
					*path = "/usr";
					break;
				case B_SYSTEM_BOOT_DIRECTORY:
				case B_USER_BOOT_DIRECTORY:
					*path = "/";
					break;
				case B_SYSTEM_FONTS_DIRECTORY:
					*path = "/usr/share/fonts";
					break;
				case B_SYSTEM_LIB_DIRECTORY:
					*path = "/usr/lib";
					break;
				case B_SYSTEM_BIN_DIRECTORY:
				case B_SYSTEM_APPS_DIRECTORY:
				case B_APPS_DIRECTORY:
				case B_UTILITIES_DIRECTORY:
					*path = "/usr/bin";
					break;
				case B_SYSTEM_DOCUMENTATION_DIRECTORY:
					*path = "/usr/share/doc";
					break;
				case B_SYSTEM_SOUNDS_DIRECTORY:
					*path = "/usr/share/sounds";
					break;
				case B_SYSTEM_DATA_DIRECTORY:
					*path = "/usr/share";
					break;
				case B_SYSTEM_HEADERS_DIRECTORY:
					*path = "/usr/include";
					break;
				case B_SYSTEM_ETC_DIRECTORY:
				case B_SYSTEM_SETTINGS_DIRECTORY:
					*path = "/etc";
					break;
				case B_SYSTEM_LOG_DIRECTORY:
					*path = "/var/log";
					break;
				case B_SYSTEM_SPOOL_DIRECTORY:
					*path = "/var/spool";
					break;
				case B_SYSTEM_TEMP_DIRECTORY:
					*path = "/tmp";
					break;
				case B_SYSTEM_VAR_DIRECTORY:
					*path = "/var";
					break;
				case B_SYSTEM_CACHE_DIRECTORY:
					*path = "/var/cache";
					break;
				default:
					return false;
			}
	}
	return !path->empty() && (*path)[0] == '/';
}

} // namespace

status_t
find_directory(directory_which which, BPath* path, bool createIt, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;
	std::string found;
	bool userFolder;
	if (!path_for(which, &found, &userFolder))
		return B_BAD_VALUE;
	if (createIt) {
		status_t status = create_directory(found.c_str(), userFolder ? 0700 : 0755);
		if (status != B_OK)
			return status;
	}
	return path->SetTo(found.c_str());
}

status_t
find_directory(directory_which which, dev_t, bool createIt, char* pathString, int32 length)
{
	if (pathString == NULL || length <= 0)
		return B_BAD_VALUE;
	BPath path;
	status_t status = find_directory(which, &path, createIt);
	if (status != B_OK)
		return status;
	if ((int32)strlen(path.Path()) >= length)
		return B_BUFFER_OVERFLOW;
	strcpy(pathString, path.Path());
	return B_OK;
}
