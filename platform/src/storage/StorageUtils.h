// Helpers shared by the storage kit: the one errno translation, and path arithmetic.
#ifndef _STORAGE_UTILS_H
#define _STORAGE_UTILS_H

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <string>

struct entry_ref;

namespace BPrivate {

// The status code a Be program expects for an errno value (0 gives B_OK).
status_t status_for_errno(int error);
// status_for_errno(errno), for use right after a failed call.
status_t status_for_last_errno();
// The reverse, for the C calls that report through errno.
int errno_for_status(status_t status);

// Absolute and lexically clean ("." and ".." folded, no doubled or trailing slash); relative
// paths are taken from the current folder. B_NAME_TOO_LONG beyond B_PATH_NAME_LENGTH.
status_t normalize_path(const char* path, std::string* out);
// Splits a clean absolute path into its folder and leaf; "/" gives "/" and ".".
void split_path(const std::string& path, std::string* folder, std::string* leaf);
// folder + "/" + leaf without doubling the slash at the root; leaf "." gives the folder.
std::string join_path(const std::string& folder, const std::string& leaf);
// A leaf name must not be empty, contain '/', or reach B_FILE_NAME_LENGTH.
status_t check_leaf(const std::string& leaf);
// Resolves symbolic links along the whole path (which must exist), keeping it absolute.
status_t resolve_links(const std::string& path, std::string* out);
// The absolute path an entry_ref names; B_BAD_VALUE for a ref without a folder or name.
status_t path_for_ref(const entry_ref* ref, std::string* out);

// open() that retries on EINTR, close-on-exec always set.
int open_retry(const char* path, int flags, mode_t mode = 0);

} // namespace BPrivate

#endif // _STORAGE_UTILS_H
