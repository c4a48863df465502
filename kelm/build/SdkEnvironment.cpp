#include "build/SdkEnvironment.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <Errors.h>

namespace {

bool IsFile(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string RealPath(const std::string& path)
{
	char* real = realpath(path.c_str(), NULL);
	if (real == NULL)
		return "";
	std::string result(real);
	free(real);
	return result;
}

// Folders the dynamic loader searches by itself (default paths and the system's cache).
bool IsLoaderFolder(const std::string& folder)
{
	static const char* const kFolders[] = {"/lib",
	                                       "/usr/lib",
	                                       "/lib64",
	                                       "/usr/lib64",
	                                       "/usr/local/lib",
	                                       "/lib/x86_64-linux-gnu",
	                                       "/usr/lib/x86_64-linux-gnu",
	                                       "/usr/local/lib/x86_64-linux-gnu"};
	for (const char* known : kFolders) {
		if (folder == known)
			return true;
	}
	return false;
}

} // namespace

bool SdkForLibFolder(const std::string& lib, SdkLocation* sdk)
{
	std::string folder = RealPath(lib);
	// A colon would split the folder in two in the search-path variables.
	if (folder.empty() || folder.find(':') != std::string::npos || !IsFile(folder + "/libbe.so"))
		return false;
	size_t slash = folder.rfind('/');
	std::string root = slash == 0 ? "" : folder.substr(0, slash);
	std::string include = root + "/include/be";
	if (!IsFile(include + "/Application.h"))
		return false;
	sdk->lib = folder;
	sdk->include = include;
	sdk->systemLib = IsLoaderFolder(folder);
	return true;
}

bool FindSdk(SdkLocation* sdk)
{
	// The libbe loaded into this process names the SDK, wherever it was installed or built.
	Dl_info info;
	if (dladdr((void*)&strerror_be, &info) == 0 || info.dli_fname == NULL)
		return false;
	std::string library = RealPath(info.dli_fname);
	size_t slash = library.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return false;
	return SdkForLibFolder(library.substr(0, slash), sdk);
}

std::vector<std::string> BuildEnvironment(char* const* base, const SdkLocation& sdk)
{
	struct Prepend
	{
		const char* name;
		std::string folder;
	};
	std::vector<Prepend> prepends = {{"CPATH", sdk.include},
	                                 {"LIBRARY_PATH", sdk.lib},
	                                 {"PKG_CONFIG_PATH", sdk.lib + "/pkgconfig"}};
	if (!sdk.systemLib)
		prepends.push_back({"LD_RUN_PATH", sdk.lib});

	std::vector<std::string> result;
	std::vector<bool> done(prepends.size(), false);
	for (char* const* entry = base; entry != NULL && *entry != NULL; entry++) {
		std::string text(*entry);
		bool replaced = false;
		for (size_t i = 0; i < prepends.size() && !replaced; i++) {
			size_t length = strlen(prepends[i].name);
			if (done[i] || text.compare(0, length, prepends[i].name) != 0 ||
			    text.size() <= length || text[length] != '=')
				continue;
			std::string old = text.substr(length + 1);
			// An empty old value would add an empty element, which means the current folder.
			result.push_back(std::string(prepends[i].name) + "=" + prepends[i].folder +
			                 (old.empty() ? "" : ":" + old));
			done[i] = replaced = true;
		}
		if (!replaced)
			result.push_back(text);
	}
	for (size_t i = 0; i < prepends.size(); i++) {
		if (!done[i])
			result.push_back(std::string(prepends[i].name) + "=" + prepends[i].folder);
	}
	return result;
}
