// Desktop entry files (freedesktop .desktop): finding them in the XDG data folders, reading
// the keys the roster needs and turning an Exec line into an argument vector.
#ifndef _DESKTOP_ENTRY_H
#define _DESKTOP_ENTRY_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// The key an application's desktop entry uses to declare its Be application signature.
#define B_DESKTOP_SIGNATURE_KEY "X-Be-Signature"

struct DesktopEntry {
	std::string path;
	std::string exec;
	std::string tryExec;
	std::string name;
	std::string icon;
	std::string signature;
	bool terminal = false;
	bool hidden = false;

	// Reads the [Desktop Entry] group; false when the file is no application entry, is
	// hidden, or names a TryExec program that is not there.
	bool Load(const std::string& path);
};

// The applications folders in priority order: $XDG_DATA_HOME/applications, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /applications.
std::vector<std::string> applications_folders();

// The entry with this desktop file id ("org.example.App.desktop"; a '-' in the id may stand
// for a subfolder), searched in applications_folders().
bool find_desktop_entry(const std::string& id, DesktopEntry* entry);

// The first entry (in folder priority) whose X-Be-Signature matches, case-insensitively.
bool find_desktop_entry_for_signature(const char* signature, DesktopEntry* entry);

// Splits an Exec value into words following the desktop entry quoting rules and expands the
// field codes: %F/%U with all of `files`, %f/%u with one file (one command per file), %i
// with "--icon" and the icon, %c with the name, %k with the entry's path, %% as a percent
// sign; deprecated codes vanish. A line without a file code takes no files. B_BAD_VALUE for
// a broken line (unbalanced quotes, a bad escape, an unknown field code, no program).
status_t expand_exec_line(const DesktopEntry& entry, const std::vector<std::string>& files,
	std::vector<std::vector<std::string>>* commands);

} // namespace BPrivate

#endif // _DESKTOP_ENTRY_H
