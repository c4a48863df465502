#include <MimeType.h>

#include <Application.h>
#include <Bitmap.h>
#include <Message.h>
#include <SafeSave.h>

#include <TypeConstants.h>

#include <ctype.h>
#include <dirent.h>
#include <fcntl.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "Attributes.h"
#include "IconData.h"
#include "StorageUtils.h"
#include "app/ChildProcess.h"
#include "app/DesktopEntry.h"

using namespace BPrivate;

namespace {

const uint32 kRecordWhat = 'MIME';
const char kSpecials[] = "/<>@,;:\"()[]?=\\";

std::string
lower(const std::string& text)
{
	std::string result = text;
	for (char& c : result)
		c = (char)tolower((unsigned char)c);
	return result;
}

std::string
home_folder()
{
	const char* home = getenv("HOME");
	return home != NULL && home[0] == '/' ? home : "";
}

std::string
xdg_folder(const char* variable, const char* fallback)
{
	const char* value = getenv(variable);
	if (value != NULL && value[0] == '/')
		return value;
	std::string home = home_folder();
	return home.empty() ? "" : home + "/" + fallback;
}

std::string
data_home()
{
	return xdg_folder("XDG_DATA_HOME", ".local/share");
}

std::string
config_home()
{
	return xdg_folder("XDG_CONFIG_HOME", ".config");
}

void
split_type(const std::string& type, std::string* super, std::string* sub)
{
	size_t slash = type.find('/');
	*super = lower(type.substr(0, slash));
	*sub = slash == std::string::npos ? "" : lower(type.substr(slash + 1));
}

std::string
record_path(const std::string& type)
{
	std::string super, sub;
	split_type(type, &super, &sub);
	return data_home() + "/kelm/mime-types/" + super + "/" + (sub.empty() ? "_" : sub);
}

std::string
package_path(const std::string& type)
{
	std::string super, sub;
	split_type(type, &super, &sub);
	return data_home() + "/mime/packages/kelm-" + super + "-" + sub + ".xml";
}

bool
read_text(const std::string& path, std::string* out)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::stringstream buffer;
	buffer << in.rdbuf();
	*out = buffer.str();
	return true;
}

bool
exists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

status_t
make_parent(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return B_OK;
	std::string folder = path.substr(0, slash);
	// Create with the user's private mode, as the XDG folders are.
	size_t position = 1;
	while (position <= folder.size()) {
		size_t end = folder.find('/', position);
		if (end == std::string::npos)
			end = folder.size();
		std::string prefix = folder.substr(0, end);
		if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
			return status_for_last_errno();
		position = end + 1;
	}
	return B_OK;
}

status_t
load_record(const std::string& type, BMessage* record)
{
	std::string bytes;
	if (!read_text(record_path(type), &bytes))
		return B_ENTRY_NOT_FOUND;
	if (record->Unflatten(bytes.data(), (ssize_t)bytes.size()) != B_OK
		|| record->what != kRecordWhat)
		return B_BAD_DATA;
	return B_OK;
}

status_t
save_record(const std::string& type, BMessage* record)
{
	std::string path = record_path(type);
	status_t status = make_parent(path);
	if (status != B_OK)
		return status;
	record->what = kRecordWhat;
	record->RemoveName("type");
	record->AddString("type", type.c_str());
	ssize_t size = record->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::string bytes(size, '\0');
	status = record->Flatten(bytes.data(), size);
	if (status != B_OK)
		return status;
	// The same values set again at every start cost a read, not a write to the disk.
	std::string old;
	if (read_text(path, &old) && old == bytes)
		return B_OK;
	return safe_save_file(path.c_str(), bytes.data(), bytes.size());
}

// XML 1.0 text: markup characters escaped, characters it cannot hold dropped.
std::string
xml_escape(const std::string& text)
{
	std::string out;
	for (unsigned char c : text) {
		switch (c) {
			case '&':
				out += "&amp;";
				break;
			case '<':
				out += "&lt;";
				break;
			case '>':
				out += "&gt;";
				break;
			case '"':
				out += "&quot;";
				break;
			case '\'':
				out += "&apos;";
				break;
			default:
				if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
					out.push_back((char)c);
		}
	}
	return out;
}

std::string
xml_unescape(const std::string& text)
{
	static const struct {
		const char* entity;
		char c;
	} kEntities[]
		= {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
	std::string out;
	for (size_t i = 0; i < text.size();) {
		bool replaced = false;
		if (text[i] == '&') {
			for (const auto& e : kEntities) {
				size_t length = strlen(e.entity);
				if (text.compare(i, length, e.entity) == 0) {
					out.push_back(e.c);
					i += length;
					replaced = true;
					break;
				}
			}
		}
		if (!replaced)
			out.push_back(text[i++]);
	}
	return out;
}

std::string
package_text(const std::string& type, const BMessage& record)
{
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
					  "<!-- Written by the Kelm platform from its record of this type. -->\n"
					  "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
	xml += "  <mime-type type=\"" + xml_escape(type) + "\">\n";
	const char* text;
	if (record.FindString("short", &text) == B_OK && text[0] != '\0')
		xml += "    <comment>" + xml_escape(text) + "</comment>\n";
	for (int32 i = 0; record.FindString("extensions", i, &text) == B_OK; i++)
		xml += "    <glob pattern=\"*." + xml_escape(text) + "\"/>\n";
	xml += "  </mime-type>\n</mime-info>\n";
	return xml;
}

// Rewrites the package only when it changes, so that setting the same values at every start
// costs no database rebuild.
status_t
publish(const std::string& type, const BMessage& record)
{
	std::string path = package_path(type);
	std::string text = package_text(type, record);
	std::string old;
	if (read_text(path, &old) && old == text)
		return B_OK;
	status_t status = make_parent(path);
	if (status == B_OK)
		status = safe_save_file(path.c_str(), text.data(), text.size());
	if (status != B_OK)
		return status;
	std::string output;
	int result = run_and_capture({"update-mime-database", data_home() + "/mime"}, &output);
	if (result < 0)
		return B_ENTRY_NOT_FOUND;
	return result == 0 ? B_OK : B_ERROR;
}

status_t
unpublish(const std::string& type)
{
	if (unlink(package_path(type).c_str()) != 0)
		return errno == ENOENT ? B_OK : status_for_last_errno();
	std::string output;
	int result = run_and_capture({"update-mime-database", data_home() + "/mime"}, &output);
	return result == 0 ? B_OK : B_ERROR;
}

// The desktop's compiled databases: $XDG_DATA_HOME and each of $XDG_DATA_DIRS.
std::vector<std::string>
mime_folders()
{
	std::vector<std::string> folders;
	std::string home = data_home();
	if (!home.empty())
		folders.push_back(home + "/mime");
	const char* dirs = getenv("XDG_DATA_DIRS");
	std::string list = dirs != NULL && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
	size_t start = 0;
	while (start <= list.size()) {
		size_t end = list.find(':', start);
		if (end == std::string::npos)
			end = list.size();
		std::string dir = list.substr(start, end - start);
		if (!dir.empty() && dir[0] == '/')
			folders.push_back(dir + "/mime");
		start = end + 1;
	}
	return folders;
}

// The untranslated comment of a type in the desktop's database, for types set up by others.
bool
desktop_comment(const std::string& type, std::string* comment)
{
	for (const std::string& folder : mime_folders()) {
		std::string text;
		if (!read_text(folder + "/" + lower(type) + ".xml", &text))
			continue;
		size_t start = text.find("<comment>");
		if (start == std::string::npos)
			continue;
		start += strlen("<comment>");
		size_t end = text.find("</comment>", start);
		if (end == std::string::npos)
			continue;
		*comment = xml_unescape(text.substr(start, end - start));
		return true;
	}
	return false;
}

status_t
copy_out(const std::string& text, char* buffer)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (text.size() >= B_MIME_TYPE_LENGTH)
		return B_BUFFER_OVERFLOW;
	memcpy(buffer, text.c_str(), text.size() + 1);
	return B_OK;
}

// Desktop entry Exec quoting: reserved characters put the word in double quotes.
std::string
exec_quote(const std::string& word)
{
	std::string escaped;
	bool quote = false;
	for (char c : word) {
		if (strchr(" \t\n\"'\\><~|&;$*?#()`", c) != NULL)
			quote = true;
		if (c == '"' || c == '`' || c == '$' || c == '\\')
			escaped.push_back('\\');
		if (c == '%')
			escaped.push_back('%');
		escaped.push_back(c);
	}
	return quote ? "\"" + escaped + "\"" : escaped;
}

std::string
basename_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Adds type to the MimeType key of a desktop entry of the user's own.
void
add_type_to_entry(const std::string& path, const std::string& type)
{
	std::string text;
	if (!read_text(path, &text))
		return;
	std::istringstream in(text);
	std::string line, out;
	bool inMain = false, done = false;
	while (std::getline(in, line)) {
		if (!line.empty() && line[0] == '[') {
			if (inMain && !done) {
				out += "MimeType=" + type + ";\n";
				done = true;
			}
			inMain = line == "[Desktop Entry]";
		} else if (inMain && !done && line.compare(0, 9, "MimeType=") == 0) {
			std::string list = ";" + line.substr(9);
			if (lower(list).find(";" + lower(type) + ";") == std::string::npos) {
				if (!line.empty() && line.back() != ';')
					line += ";";
				line += type + ";";
			}
			done = true;
		}
		out += line + "\n";
	}
	if (inMain && !done)
		out += "MimeType=" + type + ";\n";
	if (out != text)
		safe_save_file(path.c_str(), out.data(), out.size());
}

// The desktop entry id for a signature: an existing entry declaring it, or, for the running
// application, one written now.
status_t
desktop_id_for(const char* signature, const std::string& type, std::string* id)
{
	DesktopEntry entry;
	std::string userApplications = data_home() + "/applications/";
	if (find_desktop_entry_for_signature(signature, &entry)) {
		*id = basename_of(entry.path);
		if (entry.path.compare(0, userApplications.size(), userApplications) == 0)
			add_type_to_entry(entry.path, type);
		return B_OK;
	}
	if (be_app == NULL || strcasecmp(be_app->Signature(), signature) != 0)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	char executable[B_PATH_NAME_LENGTH];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	if (length <= 0)
		return B_LAUNCH_FAILED_APP_NOT_FOUND;
	executable[length] = '\0';
	std::string name = signature;
	size_t slash = name.find('/');
	if (slash != std::string::npos)
		name = name.substr(slash + 1);
	for (char& c : name) {
		if (!isalnum((unsigned char)c) && c != '-' && c != '.' && c != '_')
			c = '_';
	}
	*id = name + ".desktop";
	std::string path = userApplications + *id;
	std::string text = "[Desktop Entry]\nType=Application\nName=" + basename_of(executable)
		+ "\nExec=" + exec_quote(executable) + " %F\nNoDisplay=true\n"
		+ B_DESKTOP_SIGNATURE_KEY + "=" + signature + "\nMimeType=" + type + ";\n";
	status_t status = make_parent(path);
	if (status == B_OK)
		status = safe_save_file(path.c_str(), text.data(), text.size());
	return status;
}

// Sets type=id in one group of the user's mimeapps.list, keeping everything else.
status_t
set_default_application(const std::string& type, const std::string& id)
{
	std::string path = config_home() + "/mimeapps.list";
	std::string text;
	read_text(path, &text);
	std::istringstream in(text);
	std::string line, out;
	bool inGroup = false, done = false, sawGroup = false;
	std::string key = lower(type) + "=";
	while (std::getline(in, line)) {
		if (!line.empty() && line[0] == '[') {
			if (inGroup && !done) {
				out += type + "=" + id + ";\n";
				done = true;
			}
			inGroup = line == "[Default Applications]";
			sawGroup = sawGroup || inGroup;
		} else if (inGroup && lower(line).compare(0, key.size(), key) == 0) {
			if (!done)
				out += type + "=" + id + ";\n";
			done = true;
			continue;
		}
		out += line + "\n";
	}
	if (!done) {
		if (!sawGroup)
			out += "[Default Applications]\n";
		out += type + "=" + id + ";\n";
	}
	if (out == text)
		return B_OK;
	status_t status = make_parent(path);
	if (status == B_OK)
		status = safe_save_file(path.c_str(), out.data(), out.size());
	return status;
}

} // namespace

BMimeType::BMimeType()
	: fType(NULL), fCStatus(B_NO_INIT)
{
}

BMimeType::BMimeType(const char* type)
	: fType(NULL), fCStatus(B_NO_INIT)
{
	SetTo(type);
}

BMimeType::~BMimeType()
{
	Unset();
}

bool
BMimeType::IsValid(const char* type)
{
	if (type == NULL || type[0] == '\0' || strlen(type) >= B_MIME_TYPE_LENGTH)
		return false;
	int slashes = 0;
	size_t partLength = 0;
	for (const char* p = type; *p != '\0'; p++) {
		unsigned char c = (unsigned char)*p;
		if (c == '/') {
			if (++slashes > 1 || partLength == 0)
				return false;
			partLength = 0;
			continue;
		}
		if (c <= ' ' || c >= 0x7f || strchr(kSpecials, c) != NULL)
			return false;
		partLength++;
	}
	return partLength > 0;
}

status_t
BMimeType::SetTo(const char* type)
{
	Unset();
	if (!IsValid(type))
		return fCStatus = B_BAD_VALUE;
	fType = strdup(type);
	return fCStatus = fType != NULL ? B_OK : B_NO_MEMORY;
}

void
BMimeType::Unset()
{
	free(fType);
	fType = NULL;
	fCStatus = B_NO_INIT;
}

status_t
BMimeType::InitCheck() const
{
	return fCStatus;
}

const char*
BMimeType::Type() const
{
	return fType;
}

bool
BMimeType::IsValid() const
{
	return fCStatus == B_OK && IsValid(fType);
}

bool
BMimeType::IsSupertypeOnly() const
{
	return fCStatus == B_OK && strchr(fType, '/') == NULL;
}

status_t
BMimeType::GetSupertype(BMimeType* supertype) const
{
	if (supertype == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	const char* slash = strchr(fType, '/');
	if (slash == NULL)
		return B_BAD_VALUE;
	return supertype->SetTo(std::string(fType, slash - fType).c_str());
}

bool
BMimeType::Contains(const BMimeType* type) const
{
	if (type == NULL || fCStatus != B_OK || type->InitCheck() != B_OK)
		return false;
	if (*this == *type)
		return true;
	if (!IsSupertypeOnly())
		return false;
	BMimeType super;
	return type->GetSupertype(&super) == B_OK && super == *this;
}

bool
BMimeType::IsInstalled() const
{
	if (fCStatus != B_OK)
		return false;
	if (exists(record_path(fType)))
		return true;
	std::string name = lower(fType);
	if (IsSupertypeOnly()) {
		for (const std::string& folder : mime_folders()) {
			struct stat st;
			if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
				return true;
		}
		return false;
	}
	for (const std::string& folder : mime_folders()) {
		if (exists(folder + "/" + name + ".xml"))
			return true;
	}
	return false;
}

status_t
BMimeType::Install()
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (data_home().empty())
		return B_ENTRY_NOT_FOUND;
	BMessage record(kRecordWhat);
	status_t status = load_record(fType, &record);
	if (status == B_OK)
		return B_FILE_EXISTS;
	record.MakeEmpty();
	status = save_record(fType, &record);
	if (status != B_OK)
		return status;
	return publish(fType, record);
}

status_t
BMimeType::Delete()
{
	if (fCStatus != B_OK)
		return fCStatus;
	std::string path = record_path(fType);
	if (!exists(path))
		return B_ENTRY_NOT_FOUND;
	if (unlink(path.c_str()) != 0)
		return status_for_last_errno();
	return unpublish(fType);
}

namespace {

// The same fields with the same values, in any order: setters move the field they set to the
// end, so bytes differ when nothing changed.
bool
same_record(const BMessage& a, const BMessage& b)
{
	if (a.what != b.what || a.CountNames(B_ANY_TYPE) != b.CountNames(B_ANY_TYPE))
		return false;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; a.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		type_code otherType;
		int32 otherCount;
		if (b.GetInfo(name, &otherType, &otherCount) != B_OK || otherType != type
			|| otherCount != count)
			return false;
		for (int32 j = 0; j < count; j++) {
			const void* data;
			const void* otherData;
			ssize_t size;
			ssize_t otherSize;
			if (a.FindData(name, type, j, &data, &size) != B_OK
				|| b.FindData(name, type, j, &otherData, &otherSize) != B_OK
				|| size != otherSize || memcmp(data, otherData, size) != 0)
				return false;
		}
	}
	return true;
}

// Loads the record, creating it when the type is new, applies change, saves and publishes.
// A change that leaves the record as it was writes nothing: the IDE sets its types at every
// start.
template <typename Change>
status_t
change_record(const char* type, Change change)
{
	if (data_home().empty())
		return B_ENTRY_NOT_FOUND;
	BMessage record(kRecordWhat);
	status_t status = load_record(type, &record);
	if (status == B_ENTRY_NOT_FOUND || status == B_BAD_DATA) {
		// A damaged record is rebuilt from what is set now rather than blocking every change.
		record.MakeEmpty();
		record.what = kRecordWhat;
	} else if (status != B_OK) {
		return status;
	}
	BMessage before;
	bool loaded = status == B_OK;
	if (loaded)
		before = record;
	status = change(&record);
	if (status == B_OK && !(loaded && same_record(before, record)))
		status = save_record(type, &record);
	if (status == B_OK)
		status = publish(type, record);
	return status;
}

status_t
set_text(BMessage* record, const char* field, const char* text)
{
	record->RemoveName(field);
	if (text != NULL && text[0] != '\0')
		return record->AddString(field, text);
	return B_OK;
}

} // namespace

status_t
BMimeType::GetShortDescription(char* description) const
{
	if (description == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	BMessage record;
	const char* text;
	if (load_record(fType, &record) == B_OK && record.FindString("short", &text) == B_OK)
		return copy_out(text, description);
	std::string comment;
	if (desktop_comment(fType, &comment))
		return copy_out(comment, description);
	return B_ENTRY_NOT_FOUND;
}

status_t
BMimeType::SetShortDescription(const char* description)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (description != NULL && strlen(description) >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	return change_record(fType,
		[&](BMessage* record) { return set_text(record, "short", description); });
}

status_t
BMimeType::GetLongDescription(char* description) const
{
	if (description == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	BMessage record;
	const char* text;
	if (load_record(fType, &record) == B_OK && record.FindString("long", &text) == B_OK)
		return copy_out(text, description);
	return B_ENTRY_NOT_FOUND;
}

status_t
BMimeType::SetLongDescription(const char* description)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (description != NULL && strlen(description) >= B_MIME_TYPE_LENGTH)
		return B_BAD_VALUE;
	return change_record(fType,
		[&](BMessage* record) { return set_text(record, "long", description); });
}

status_t
BMimeType::GetPreferredApp(char* signature, app_verb verb) const
{
	if (signature == NULL || verb != B_OPEN)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	BMessage record;
	const char* text;
	if (load_record(fType, &record) == B_OK && record.FindString("app", &text) == B_OK)
		return copy_out(text, signature);
	// Otherwise the desktop's default, when its entry names a signature.
	std::string list;
	if (read_text(config_home() + "/mimeapps.list", &list)) {
		std::istringstream in(list);
		std::string line, key = lower(fType) + "=";
		bool inGroup = false;
		while (std::getline(in, line)) {
			if (!line.empty() && line[0] == '[')
				inGroup = line == "[Default Applications]";
			else if (inGroup && lower(line).compare(0, key.size(), key) == 0) {
				std::string id = line.substr(key.size());
				id = id.substr(0, id.find(';'));
				DesktopEntry entry;
				if (find_desktop_entry(id, &entry) && !entry.signature.empty())
					return copy_out(entry.signature, signature);
			}
		}
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
BMimeType::SetPreferredApp(const char* signature, app_verb verb)
{
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	if (signature != NULL && signature[0] != '\0' && !IsValid(signature))
		return B_BAD_VALUE;
	status_t status = change_record(fType,
		[&](BMessage* record) { return set_text(record, "app", signature); });
	if (status != B_OK || signature == NULL || signature[0] == '\0')
		return status;
	// The desktop learns it too, where the application has (or, being us, gets) an entry;
	// an application it cannot name leaves the choice to our record alone.
	std::string id;
	if (desktop_id_for(signature, fType, &id) != B_OK)
		return B_OK;
	return set_default_application(fType, id);
}

status_t
BMimeType::GetFileExtensions(BMessage* extensions) const
{
	if (extensions == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	BMessage record;
	status_t status = load_record(fType, &record);
	if (status != B_OK)
		return status;
	extensions->MakeEmpty();
	const char* text;
	for (int32 i = 0; record.FindString("extensions", i, &text) == B_OK; i++)
		extensions->AddString("extensions", text);
	extensions->AddString("type", fType);
	return B_OK;
}

status_t
BMimeType::SetFileExtensions(const BMessage* extensions)
{
	if (fCStatus != B_OK)
		return fCStatus;
	std::vector<std::string> list;
	const char* text;
	for (int32 i = 0; extensions != NULL && extensions->FindString("extensions", i, &text) == B_OK;
		 i++) {
		std::string extension = text[0] == '.' ? text + 1 : text;
		if (extension.empty() || extension.find_first_of("/\n\r") != std::string::npos)
			return B_BAD_VALUE;
		list.push_back(extension);
	}
	return change_record(fType, [&](BMessage* record) {
		record->RemoveName("extensions");
		for (const std::string& extension : list) {
			status_t status = record->AddString("extensions", extension.c_str());
			if (status != B_OK)
				return status;
		}
		return (status_t)B_OK;
	});
}

status_t
BMimeType::GetIcon(BBitmap* icon, icon_size size) const
{
	if (fCStatus != B_OK)
		return fCStatus;
	BMessage record;
	status_t status = load_record(fType, &record);
	if (status != B_OK)
		return status;
	const void* data;
	ssize_t length;
	status = record.FindData(icon_attribute_name(size), B_RAW_TYPE, &data, &length);
	if (status != B_OK)
		return B_ENTRY_NOT_FOUND;
	return icon_to_bitmap(data, length, size, icon);
}

status_t
BMimeType::SetIcon(const BBitmap* icon, icon_size size)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (size != B_LARGE_ICON && size != B_MINI_ICON)
		return B_BAD_VALUE;
	std::string bytes;
	if (icon != NULL) {
		status_t status = icon_from_bitmap(icon, size, &bytes);
		if (status != B_OK)
			return status;
	}
	return change_record(fType, [&](BMessage* record) {
		record->RemoveName(icon_attribute_name(size));
		if (icon == NULL)
			return (status_t)B_OK;
		return record->AddData(icon_attribute_name(size), B_RAW_TYPE, bytes.data(),
			(ssize_t)bytes.size());
	});
}

bool
BMimeType::operator==(const BMimeType& type) const
{
	return *this == type.Type();
}

bool
BMimeType::operator==(const char* type) const
{
	if (fType == NULL || type == NULL)
		return fType == type;
	return strcasecmp(fType, type) == 0;
}

namespace {

const char kDirectoryType[] = "application/x-vnd.Be-directory";
const char kSymLinkType[] = "application/x-vnd.Be-symlink";
const char kUnknownType[] = "application/octet-stream";
// As much of a file as the desktop's magic rules look at.
const size_t kSniffLength = 4096;

// Every type: the desktop's compiled "types" lists, then the ones this class set up.
std::set<std::string>
installed_types()
{
	std::set<std::string> types;
	for (const std::string& folder : mime_folders()) {
		std::ifstream list(folder + "/types");
		std::string line;
		while (std::getline(list, line)) {
			if (BMimeType::IsValid(line.c_str()) && line.find('/') != std::string::npos)
				types.insert(lower(line));
		}
	}
	std::string records = data_home() + "/kelm/mime-types";
	if (DIR* supers = opendir(records.c_str())) {
		while (struct dirent* super = readdir(supers)) {
			if (super->d_name[0] == '.')
				continue;
			std::string folder = records + "/" + super->d_name;
			DIR* subs = opendir(folder.c_str());
			if (subs == NULL)
				continue;
			while (struct dirent* sub = readdir(subs)) {
				if (sub->d_name[0] == '.')
					continue;
				std::string type = super->d_name;
				if (strcmp(sub->d_name, "_") != 0)
					type += std::string("/") + sub->d_name;
				types.insert(type);
			}
			closedir(subs);
		}
		closedir(supers);
	}
	return types;
}

status_t
guess(const char* name, const void* data, size_t length, BMimeType* type)
{
	gboolean uncertain = FALSE;
	gchar* content = g_content_type_guess(name, (const guchar*)data, length, &uncertain);
	gchar* mime = content != NULL ? g_content_type_get_mime_type(content) : NULL;
	status_t status = type->SetTo(mime != NULL && BMimeType::IsValid(mime) ? mime : kUnknownType);
	g_free(mime);
	g_free(content);
	return status;
}

status_t
guess_path(const std::string& path, BMimeType* type)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return status_for_last_errno();
	if (S_ISDIR(st.st_mode))
		return type->SetTo(kDirectoryType);
	if (S_ISLNK(st.st_mode))
		return type->SetTo(kSymLinkType);
	std::string head;
	if (S_ISREG(st.st_mode)) {
		int fd = open_retry(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
		if (fd >= 0) {
			head.resize(kSniffLength);
			ssize_t got = read(fd, head.data(), head.size());
			head.resize(got > 0 ? got : 0);
			close(fd);
		}
	}
	std::string leaf = path.substr(path.rfind('/') + 1);
	return guess(leaf.c_str(), head.empty() ? NULL : head.data(), head.size(), type);
}

void
update_one(const std::string& path, bool recursive, bool force, int depth)
{
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return;
	if (S_ISDIR(st.st_mode)) {
		if (!recursive && depth > 0)
			return;
		if (depth > 64)
			return;
		DIR* dir = opendir(path.c_str());
		if (dir == NULL)
			return;
		std::vector<std::string> children;
		while (struct dirent* item = readdir(dir)) {
			if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
				children.push_back(join_path(path, item->d_name));
		}
		closedir(dir);
		for (const std::string& child : children)
			update_one(child, recursive, force, depth + 1);
		return;
	}
	if (!S_ISREG(st.st_mode))
		return;
	int fd = open_retry(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0)
		return;
	type_code current;
	std::string existing;
	bool typed = get_attr(fd, "BEOS:TYPE", &current, &existing) == B_OK && !existing.empty();
	BMimeType type;
	if ((force || !typed) && guess_path(path, &type) == B_OK) {
		const char* name = type.Type();
		if (!typed || existing != name)
			write_attr(fd, "BEOS:TYPE", B_MIME_STRING_TYPE, 0, name, strlen(name) + 1);
	}
	close(fd);
}

} // namespace

status_t
BMimeType::GetInstalledSupertypes(BMessage* supertypes)
{
	if (supertypes == NULL)
		return B_BAD_VALUE;
	std::set<std::string> supers;
	for (const std::string& type : installed_types())
		supers.insert(type.substr(0, type.find('/')));
	supertypes->RemoveName("super_types");
	for (const std::string& super : supers)
		supertypes->AddString("super_types", super.c_str());
	return B_OK;
}

status_t
BMimeType::GetInstalledTypes(BMessage* types)
{
	return GetInstalledTypes(NULL, types);
}

status_t
BMimeType::GetInstalledTypes(const char* supertype, BMessage* subtypes)
{
	if (subtypes == NULL)
		return B_BAD_VALUE;
	std::string prefix;
	if (supertype != NULL) {
		if (!IsValid(supertype) || strchr(supertype, '/') != NULL)
			return B_BAD_VALUE;
		prefix = lower(supertype) + "/";
	}
	subtypes->RemoveName("types");
	for (const std::string& type : installed_types()) {
		if (type.find('/') == std::string::npos)
			continue;
		if (prefix.empty() || type.compare(0, prefix.size(), prefix) == 0)
			subtypes->AddString("types", type.c_str());
	}
	return B_OK;
}

status_t
BMimeType::GuessMimeType(const entry_ref* file, BMimeType* type)
{
	if (file == NULL || type == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = path_for_ref(file, &path);
	if (status != B_OK)
		return status;
	return guess_path(path, type);
}

status_t
BMimeType::GuessMimeType(const void* buffer, int32 length, BMimeType* type)
{
	if (buffer == NULL || length < 0 || type == NULL)
		return B_BAD_VALUE;
	return guess(NULL, buffer, length, type);
}

status_t
BMimeType::GuessMimeType(const char* filename, BMimeType* type)
{
	if (filename == NULL || type == NULL)
		return B_BAD_VALUE;
	const char* leaf = strrchr(filename, '/');
	return guess(leaf != NULL ? leaf + 1 : filename, NULL, 0, type);
}

extern "C" status_t
update_mime_info(const char* path, int recursive, int synchronous, int force)
{
	(void)synchronous;
	if (path == NULL)
		return B_NOT_SUPPORTED;
	std::string clean;
	status_t status = normalize_path(path, &clean);
	if (status != B_OK)
		return status;
	struct stat st;
	if (lstat(clean.c_str(), &st) != 0)
		return status_for_last_errno();
	update_one(clean, recursive != 0, force != 0, 0);
	return B_OK;
}
