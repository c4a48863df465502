// Replacing a file's whole content without ever losing the old one.
//
// The save replaces the file the path names. A symbolic link is followed, except one in a
// sticky folder that anyone may write in (such as /tmp) whose owner is neither the saver nor
// the folder's owner: someone else may have planted it there, and it is refused.
//
// When renaming keeps the file what it was (one name, its owner, its attributes and ACLs),
// the new content goes to a temporary file in the same folder, is flushed to the disk and
// renamed over the old file. Otherwise (a hard-linked file, one whose owner or attributes the
// saver cannot give a new file, a folder where no new file can be made) the file is written
// in place after a backup copy of it is made beside it or in the user's cache folder; a
// failed write puts the old content back from that copy; after a save killed in the middle
// the copy stays for safe_save_recover(). Either way the old content survives any failure.
// A temporary file that a killed save left behind is removed by the next save of that file.
// A file the caller could not open for writing (read-only, or in a read-only place) is
// refused. A missing file is created (mode 0666 less the umask).
#ifndef _SAFE_SAVE_H
#define _SAFE_SAVE_H

#include <StorageDefs.h>
#include <SupportDefs.h>

#include <sys/types.h>
#include <time.h>

class BPositionIO;
struct entry_ref;

// What a load or a save saw of a file, so that a later save can tell that the file on disk is
// no longer that one, or was changed by another program since.
struct safe_save_identity {
	bool known;
	dev_t device;
	ino_t node;
	off_t size;
	struct timespec modified;
};

// Returned by a save given an identity that the file on disk no longer has (another file, a
// changed one, or none at all); nothing was written.
const status_t SAFE_SAVE_CHANGED_ON_DISK = B_STORAGE_ERROR_BASE + 0x100;

// The identity of the file a save of `path` would replace, through the links it would follow.
// B_ENTRY_NOT_FOUND (and an identity that is not known) when there is no such file.
status_t safe_save_identify(const char* path, safe_save_identity* identity);
status_t safe_save_identify(const entry_ref* ref, safe_save_identity* identity);

// A save in place of the file `path` names was killed before it ended: the file may hold part
// of the new content, and the backup copy of the old one is still there. Only the user can
// tell whether the file was changed since, so nothing is put back unasked:
// safe_save_recover() puts the old content back (B_OK; B_ENTRY_NOT_FOUND when there is
// nothing to put back, B_BUSY while another save of the file runs). A save replaces the copy.
bool safe_save_interrupted(const char* path);
status_t safe_save_recover(const char* path);

// `expected`: when given and known, the save is refused with SAFE_SAVE_CHANGED_ON_DISK unless
// the file is still exactly that one. `saved`: set to the identity of the file as saved.
status_t safe_save_file(const char* path, const void* data, size_t length,
	const safe_save_identity* expected = NULL, safe_save_identity* saved = NULL);
status_t safe_save_file(const entry_ref* ref, const void* data, size_t length,
	const safe_save_identity* expected = NULL, safe_save_identity* saved = NULL);

// writer fills the new content into `out` (positioned at 0, empty) and returns B_OK, or an
// error that cancels the save.
typedef status_t (*safe_save_writer)(BPositionIO* out, void* cookie);
status_t safe_save_file(const char* path, safe_save_writer writer, void* cookie,
	const safe_save_identity* expected = NULL, safe_save_identity* saved = NULL);

#endif // _SAFE_SAVE_H
