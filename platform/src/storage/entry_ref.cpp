// entry_ref on Linux: the folder's absolute path plus its device and inode where known.
#include <Entry.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "monitor/NodePaths.h"

namespace {

// Refs built from (device, inode, name) alone find their folder's path here: every folder
// whose path a ref was given is remembered, and checked against the disk before reuse.
class FolderPaths {
public:
	void Remember(dev_t device, ino_t inode, const char* path)
	{
		std::lock_guard<std::mutex> lock(fLock);
		if (fPaths.size() >= kMaxFolders)
			fPaths.clear();
		fPaths[{device, inode}] = path;
	}

	char* Lookup(dev_t device, ino_t inode)
	{
		std::string path;
		{
			std::lock_guard<std::mutex> lock(fLock);
			auto found = fPaths.find({device, inode});
			if (found == fPaths.end())
				return NULL;
			path = found->second;
		}
		struct stat st;
		if (stat(path.c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode)
			return NULL;
		return strdup(path.c_str());
	}

private:
	static const size_t kMaxFolders = 4096;
	std::mutex fLock;
	std::map<std::pair<dev_t, ino_t>, std::string> fPaths;
};

FolderPaths&
folder_paths()
{
	static FolderPaths* paths = new FolderPaths;
	return *paths;
}

bool
same_string(const char* a, const char* b)
{
	if (a == NULL || b == NULL)
		return a == b;
	return strcmp(a, b) == 0;
}

} // namespace

entry_ref::entry_ref()
	: device(0), directory(0), name(NULL), fDirectoryPath(NULL)
{
}

entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	: device(device), directory(directory), name(NULL), fDirectoryPath(NULL)
{
	set_name(name);
	if (device != 0 || directory != 0)
		fDirectoryPath = folder_paths().Lookup(device, directory);
	// Folders the node monitor or a node_ref made known.
	std::string path;
	struct stat st;
	if (fDirectoryPath == NULL && (device != 0 || directory != 0)
		&& BPrivate::find_registered_node_path(device, directory, &path) == B_OK
		&& stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
		fDirectoryPath = strdup(path.c_str());
}

entry_ref::entry_ref(const entry_ref& other)
	: device(other.device),
	  directory(other.directory),
	  name(other.name != NULL ? strdup(other.name) : NULL),
	  fDirectoryPath(other.fDirectoryPath != NULL ? strdup(other.fDirectoryPath) : NULL)
{
}

entry_ref::~entry_ref()
{
	free(name);
	free(fDirectoryPath);
}

status_t
entry_ref::set_name(const char* newName)
{
	char* copy = NULL;
	if (newName != NULL) {
		copy = strdup(newName);
		if (copy == NULL)
			return B_NO_MEMORY;
	}
	free(name);
	name = copy;
	return B_OK;
}

status_t
entry_ref::set_directory_path(const char* absolutePath)
{
	if (absolutePath == NULL) {
		free(fDirectoryPath);
		fDirectoryPath = NULL;
		device = 0;
		directory = 0;
		return B_OK;
	}
	if (absolutePath[0] != '/')
		return B_BAD_VALUE;
	std::string path(absolutePath);
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	if (path.size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	char* copy = strdup(path.c_str());
	if (copy == NULL)
		return B_NO_MEMORY;
	free(fDirectoryPath);
	fDirectoryPath = copy;

	struct stat st;
	if (stat(fDirectoryPath, &st) == 0 && S_ISDIR(st.st_mode)) {
		device = st.st_dev;
		directory = st.st_ino;
		folder_paths().Remember(device, directory, fDirectoryPath);
	} else {
		device = 0;
		directory = 0;
	}
	return B_OK;
}

bool
entry_ref::operator==(const entry_ref& other) const
{
	if (!same_string(name, other.name))
		return false;
	// The inode identifies a folder even when it was reached by two spellings of its path.
	if ((device != 0 || directory != 0) && (other.device != 0 || other.directory != 0))
		return device == other.device && directory == other.directory;
	return same_string(fDirectoryPath, other.fDirectoryPath);
}

bool
entry_ref::operator!=(const entry_ref& other) const
{
	return !(*this == other);
}

entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	if (this == &other)
		return *this;
	char* newName = other.name != NULL ? strdup(other.name) : NULL;
	char* newPath = other.fDirectoryPath != NULL ? strdup(other.fDirectoryPath) : NULL;
	free(name);
	free(fDirectoryPath);
	name = newName;
	fDirectoryPath = newPath;
	device = other.device;
	directory = other.directory;
	return *this;
}
