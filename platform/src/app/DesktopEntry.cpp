#include "DesktopEntry.h"

#include "ChildProcess.h"

#include <Errors.h>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace BPrivate {

namespace {

std::string
Trim(const std::string& text)
{
	size_t start = text.find_first_not_of(" \t\r");
	if (start == std::string::npos)
		return "";
	size_t end = text.find_last_not_of(" \t\r");
	return text.substr(start, end - start + 1);
}

// The general escapes of desktop entry string values.
std::string
UnescapeValue(const std::string& value)
{
	std::string out;
	for (size_t i = 0; i < value.size(); i++) {
		if (value[i] != '\\' || i + 1 == value.size()) {
			out += value[i];
			continue;
		}
		char next = value[++i];
		switch (next) {
			case 's': out += ' '; break;
			case 'n': out += '\n'; break;
			case 't': out += '\t'; break;
			case 'r': out += '\r'; break;
			case '\\': out += '\\'; break;
			default:
				// Left for the Exec quoting rules (\" \` \$ inside quotes).
				out += '\\';
				out += next;
				break;
		}
	}
	return out;
}

bool
IsFile(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool
IsDirectory(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every .desktop file below folder, with its desktop file id (subfolders joined by '-').
void
CollectEntries(const std::string& folder, const std::string& prefix, int depth,
	std::vector<std::pair<std::string, std::string>>* out)
{
	if (depth > 4)
		return;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;
	std::vector<std::string> names;
	while (struct dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		if (name != "." && name != "..")
			names.push_back(name);
	}
	closedir(dir);
	std::sort(names.begin(), names.end());
	for (const std::string& name : names) {
		std::string path = folder + "/" + name;
		if (IsDirectory(path))
			CollectEntries(path, prefix + name + "-", depth + 1, out);
		else if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
			out->emplace_back(prefix + name, path);
	}
}

} // namespace

bool
DesktopEntry::Load(const std::string& filePath)
{
	*this = DesktopEntry();
	std::ifstream in(filePath);
	if (!in)
		return false;
	path = filePath;
	std::string line;
	bool inGroup = false;
	bool isApplication = false;
	size_t lines = 0;
	while (std::getline(in, line) && lines++ < 10000) {
		line = Trim(line);
		if (line.empty() || line[0] == '#')
			continue;
		if (line[0] == '[') {
			inGroup = line == "[Desktop Entry]";
			continue;
		}
		if (!inGroup)
			continue;
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = Trim(line.substr(0, equals));
		std::string value = UnescapeValue(Trim(line.substr(equals + 1)));
		if (key == "Type")
			isApplication = value == "Application";
		else if (key == "Exec")
			exec = value;
		else if (key == "TryExec")
			tryExec = value;
		else if (key == "Name")
			name = value;
		else if (key == "Icon")
			icon = value;
		else if (key == B_DESKTOP_SIGNATURE_KEY)
			signature = value;
		else if (key == "Terminal")
			terminal = value == "true";
		else if (key == "Hidden")
			hidden = value == "true";
	}
	// An entry whose TryExec program is missing is as good as absent.
	if (!tryExec.empty() && find_program(tryExec).empty())
		return false;
	return isApplication && !hidden && !exec.empty();
}

std::vector<std::string>
applications_folders()
{
	std::vector<std::string> folders;
	const char* dataHome = getenv("XDG_DATA_HOME");
	if (dataHome != NULL && dataHome[0] == '/')
		folders.push_back(std::string(dataHome) + "/applications");
	else if (const char* home = getenv("HOME"))
		folders.push_back(std::string(home) + "/.local/share/applications");
	const char* dataDirs = getenv("XDG_DATA_DIRS");
	std::string dirs = dataDirs != NULL && dataDirs[0] != '\0' ? dataDirs
																: "/usr/local/share:/usr/share";
	size_t start = 0;
	while (start <= dirs.size()) {
		size_t end = dirs.find(':', start);
		if (end == std::string::npos)
			end = dirs.size();
		std::string dir = dirs.substr(start, end - start);
		if (!dir.empty() && dir[0] == '/')
			folders.push_back(dir + "/applications");
		start = end + 1;
	}
	return folders;
}

bool
find_desktop_entry(const std::string& id, DesktopEntry* entry)
{
	if (id.empty() || id.find("..") != std::string::npos || id[0] == '/')
		return false;
	for (const std::string& folder : applications_folders()) {
		std::string direct = folder + "/" + id;
		if (IsFile(direct))
			return entry->Load(direct);
		// "vendor-app.desktop" may live at vendor/app.desktop.
		std::string nested = id;
		for (size_t dash = nested.find('-'); dash != std::string::npos;
			 dash = nested.find('-', dash + 1)) {
			std::string candidate = nested;
			candidate[dash] = '/';
			if (IsFile(folder + "/" + candidate))
				return entry->Load(folder + "/" + candidate);
		}
	}
	return false;
}

bool
find_desktop_entry_for_signature(const char* signature, DesktopEntry* entry)
{
	if (signature == NULL || signature[0] == '\0')
		return false;
	std::vector<std::string> seenIds;
	for (const std::string& folder : applications_folders()) {
		std::vector<std::pair<std::string, std::string>> entries;
		CollectEntries(folder, "", 0, &entries);
		for (const auto& [id, path] : entries) {
			// An id found in an earlier folder hides the same id in later ones.
			if (std::find(seenIds.begin(), seenIds.end(), id) != seenIds.end())
				continue;
			seenIds.push_back(id);
			DesktopEntry candidate;
			if (candidate.Load(path) && strcasecmp(candidate.signature.c_str(), signature) == 0) {
				*entry = candidate;
				return true;
			}
		}
	}
	return false;
}

status_t
expand_exec_line(const DesktopEntry& entry, const std::vector<std::string>& files,
	std::vector<std::vector<std::string>>* commands)
{
	commands->clear();
	// Each word is a list of pieces; a piece is literal text or a field code to expand.
	struct Piece {
		std::string text;
		char code = 0;
	};
	std::vector<std::vector<Piece>> words;
	std::vector<Piece> word;
	bool inWord = false;
	bool quoted = false;
	const std::string& line = entry.exec;
	auto addText = [&](char c) {
		if (word.empty() || word.back().code != 0)
			word.push_back(Piece());
		word.back().text += c;
	};
	for (size_t i = 0; i < line.size(); i++) {
		char c = line[i];
		if (quoted) {
			if (c == '"') {
				quoted = false;
			} else if (c == '\\') {
				if (i + 1 == line.size())
					return B_BAD_VALUE;
				char next = line[++i];
				if (next != '"' && next != '`' && next != '$' && next != '\\')
					return B_BAD_VALUE;
				addText(next);
			} else {
				addText(c);
			}
			continue;
		}
		if (c == ' ' || c == '\t') {
			if (inWord)
				words.push_back(word);
			word.clear();
			inWord = false;
			continue;
		}
		inWord = true;
		if (c == '"') {
			quoted = true;
		} else if (c == '%') {
			if (i + 1 == line.size())
				return B_BAD_VALUE;
			char code = line[++i];
			if (code == '%') {
				addText('%');
			} else if (strchr("fFuUickdDnNvm", code) != NULL) {
				Piece piece;
				piece.code = code;
				word.push_back(piece);
			} else {
				return B_BAD_VALUE;
			}
		} else {
			addText(c);
		}
	}
	if (quoted)
		return B_BAD_VALUE;
	if (inWord)
		words.push_back(word);

	bool perFile = false;
	for (const auto& w : words) {
		for (const Piece& piece : w) {
			if (piece.code == 'f' || piece.code == 'u')
				perFile = true;
		}
	}
	size_t runs = perFile ? std::max<size_t>(files.size(), 1) : 1;
	for (size_t run = 0; run < runs; run++) {
		std::vector<std::string> argv;
		for (const auto& w : words) {
			// %F, %U and %i stand alone and may become several arguments or none.
			if (w.size() == 1 && (w[0].code == 'F' || w[0].code == 'U')) {
				argv.insert(argv.end(), files.begin(), files.end());
				continue;
			}
			if (w.size() == 1 && w[0].code == 'i') {
				if (!entry.icon.empty()) {
					argv.push_back("--icon");
					argv.push_back(entry.icon);
				}
				continue;
			}
			if (w.size() == 1 && (w[0].code == 'f' || w[0].code == 'u')) {
				if (run < files.size())
					argv.push_back(files[run]);
				continue;
			}
			std::string text;
			bool any = false;
			for (const Piece& piece : w) {
				any = true;
				switch (piece.code) {
					case 0: text += piece.text; break;
					case 'f':
					case 'u':
						if (run < files.size())
							text += files[run];
						break;
					case 'c': text += entry.name; break;
					case 'k': text += entry.path; break;
					default: break; // deprecated codes and lists inside a word vanish
				}
			}
			if (!any || !(text.empty() && w.size() == 1 && w[0].code != 0))
				argv.push_back(text);
		}
		if (argv.empty() || argv[0].empty())
			return B_BAD_VALUE;
		commands->push_back(argv);
	}
	return B_OK;
}

} // namespace BPrivate
