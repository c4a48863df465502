#include <Query.h>

#include <Entry.h>
#include <String.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <parsedate.h>

#include <ctype.h>
#include <dirent.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../Attributes.h"
#include "../StorageUtils.h"
#include "../volume/MountTable.h"
#include "QueryPredicate.h"

using namespace BPrivate;

namespace {

// What one entry of the walk offers a predicate.
class EntryAttributes : public QueryAttributes {
public:
	EntryAttributes(const std::string& path, const char* name, const struct stat& st)
		: fPath(path), fName(name), fStat(st), fFd(-1)
	{
	}

	~EntryAttributes()
	{
		if (fFd >= 0)
			close(fFd);
	}

	bool Get(const std::string& attribute, type_code* type, std::string* data)
	{
		if (attribute == "name") {
			*type = B_STRING_TYPE;
			*data = fName;
			return true;
		}
		if (attribute == "size") {
			int64 size = fStat.st_size;
			*type = B_INT64_TYPE;
			data->assign((const char*)&size, sizeof(size));
			return true;
		}
		if (attribute == "last_modified") {
			int64 time = fStat.st_mtime;
			*type = B_INT64_TYPE;
			data->assign((const char*)&time, sizeof(time));
			return true;
		}
		if (S_ISLNK(fStat.st_mode))
			return false;
		if (fFd < 0)
			fFd = open_retry(fPath.c_str(), O_PATH | O_NOFOLLOW);
		return fFd >= 0 && get_attr(fFd, attribute.c_str(), type, data) == B_OK;
	}

private:
	const std::string& fPath;
	const char* fName;
	const struct stat& fStat;
	int fFd;
};

void
walk(const std::string& folder, dev_t device, const QueryPredicate& predicate, int depth,
	std::vector<std::string>* results)
{
	if (depth > 256)
		return;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;
	std::vector<std::string> folders;
	while (struct dirent* item = readdir(dir)) {
		if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
			continue;
		std::string path = join_path(folder, item->d_name);
		struct stat st;
		if (lstat(path.c_str(), &st) != 0 || st.st_dev != device)
			continue;
		EntryAttributes attributes(path, item->d_name, st);
		if (predicate.Matches(attributes))
			results->push_back(path);
		if (S_ISDIR(st.st_mode))
			folders.push_back(path);
	}
	closedir(dir);
	for (const std::string& child : folders)
		walk(child, device, predicate, depth + 1, results);
}

std::string
quote(const char* text)
{
	std::string out = "\"";
	for (const char* c = text; *c != '\0'; c++) {
		if (*c == '"' || *c == '\\')
			out += '\\';
		out += *c;
	}
	return out + "\"";
}

} // namespace

BQuery::BQuery()
	: fStackBroken(false), fHasPredicate(false), fDevice(0), fHasVolume(false), fFetched(false),
	  fPosition(0)
{
}

BQuery::~BQuery()
{
}

status_t
BQuery::Clear()
{
	fStack.clear();
	fStackBroken = false;
	fPredicate.clear();
	fHasPredicate = false;
	fDevice = 0;
	fHasVolume = false;
	fFetched = false;
	fResults.clear();
	fPosition = 0;
	return B_OK;
}

void
BQuery::PushAttr(const char* name)
{
	if (name == NULL || name[0] == '\0') {
		fStackBroken = true;
		return;
	}
	fStack.push_back(std::string("@") + name);
	fHasPredicate = false;
}

void
BQuery::PushOp(query_op op)
{
	fHasPredicate = false;
	if (op == B_NOT) {
		if (fStack.empty()) {
			fStackBroken = true;
			return;
		}
		fStack.back() = "(!" + fStack.back() + ")";
		return;
	}
	if (fStack.size() < 2) {
		fStackBroken = true;
		return;
	}
	std::string right = fStack.back();
	fStack.pop_back();
	std::string left = fStack.back();
	fStack.pop_back();
	if (op == B_AND || op == B_OR) {
		fStack.push_back("(" + left + (op == B_AND ? "&&" : "||") + right + ")");
		return;
	}
	// Comparisons take an attribute and a value, in either order.
	if (left[0] != '@' && right[0] == '@')
		std::swap(left, right);
	if (left[0] != '@' || right[0] == '@') {
		fStackBroken = true;
		return;
	}
	std::string attribute = left.substr(1);
	// Dates keep their percent signs.
	std::string value = right[0] == '%' ? right : right.substr(1);
	bool isString = right[0] == '"';
	const char* text = NULL;
	switch (op) {
		case B_EQ: text = "=="; break;
		case B_NE: text = "!="; break;
		case B_LT: text = "<"; break;
		case B_LE: text = "<="; break;
		case B_GT: text = ">"; break;
		case B_GE: text = ">="; break;
		case B_CONTAINS: text = "=="; value = "*" + value + "*"; break;
		case B_BEGINS_WITH: text = "=="; value = value + "*"; break;
		case B_ENDS_WITH: text = "=="; value = "*" + value; break;
		default: fStackBroken = true; return;
	}
	if (!isString && (op == B_CONTAINS || op == B_BEGINS_WITH || op == B_ENDS_WITH)) {
		fStackBroken = true;
		return;
	}
	fStack.push_back("(" + attribute + text + (isString ? quote(value.c_str()) : value) + ")");
}

// Values on the stack carry their kind in the first character: '#' a number, '"' a string
// (kept unquoted until an operator places it), '%' a date (with its closing '%').
void
BQuery::PushUInt32(uint32 value)
{
	PushUInt64(value);
}

void
BQuery::PushInt32(int32 value)
{
	PushInt64(value);
}

void
BQuery::PushUInt64(uint64 value)
{
	char text[32];
	snprintf(text, sizeof(text), "#%llu", (unsigned long long)value);
	fStack.push_back(text);
	fHasPredicate = false;
}

void
BQuery::PushInt64(int64 value)
{
	char text[32];
	snprintf(text, sizeof(text), "#%lld", (long long)value);
	fStack.push_back(text);
	fHasPredicate = false;
}

void
BQuery::PushFloat(float value)
{
	PushDouble(value);
}

void
BQuery::PushDouble(double value)
{
	char text[64];
	snprintf(text, sizeof(text), "#%.17g", value);
	fStack.push_back(text);
	fHasPredicate = false;
}

void
BQuery::PushString(const char* value, bool caseInsensitive)
{
	if (value == NULL) {
		fStackBroken = true;
		return;
	}
	std::string text = "\"";
	for (const char* c = value; *c != '\0'; c++) {
		unsigned char ch = (unsigned char)*c;
		if (caseInsensitive && isalpha(ch) && ch < 0x80) {
			text += '[';
			text += (char)tolower(ch);
			text += (char)toupper(ch);
			text += ']';
		} else
			text += *c;
	}
	fStack.push_back(text);
	fHasPredicate = false;
}

status_t
BQuery::PushDate(const char* date)
{
	// Kept as written, so that "2 days ago" counts from when the query is fetched.
	if (date == NULL || strchr(date, '%') != NULL || parsedate(date, -1) == -1) {
		fStackBroken = true;
		return date == NULL ? B_BAD_VALUE : B_NOT_SUPPORTED;
	}
	fStack.push_back(std::string("%") + date + "%");
	fHasPredicate = false;
	return B_OK;
}

status_t
BQuery::SetVolume(const BVolume* volume)
{
	if (volume == NULL || volume->InitCheck() != B_OK)
		return B_BAD_VALUE;
	if (fFetched)
		return B_NOT_ALLOWED;
	fDevice = volume->Device();
	fHasVolume = true;
	return B_OK;
}

status_t
BQuery::SetPredicate(const char* expression)
{
	if (expression == NULL)
		return B_BAD_VALUE;
	if (fFetched)
		return B_NOT_ALLOWED;
	fPredicate = expression;
	fHasPredicate = true;
	fStack.clear();
	fStackBroken = false;
	return B_OK;
}

status_t
BQuery::SetTarget(BMessenger)
{
	return B_NOT_SUPPORTED;
}

bool
BQuery::IsLive() const
{
	return false;
}

status_t
BQuery::_Text(std::string* text)
{
	if (fHasPredicate) {
		*text = fPredicate;
		return B_OK;
	}
	if (fStackBroken || fStack.size() != 1 || fStack[0][0] != '(')
		return fStack.empty() && !fStackBroken ? B_NO_INIT : B_BAD_VALUE;
	*text = fStack[0];
	return B_OK;
}

status_t
BQuery::GetPredicate(char* buffer, size_t length)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	std::string text;
	status_t status = _Text(&text);
	if (status != B_OK)
		return status;
	if (text.size() >= length)
		return B_BUFFER_OVERFLOW;
	memcpy(buffer, text.c_str(), text.size() + 1);
	return B_OK;
}

status_t
BQuery::GetPredicate(BString* predicate)
{
	if (predicate == NULL)
		return B_BAD_VALUE;
	std::string text;
	status_t status = _Text(&text);
	if (status == B_OK)
		predicate->SetTo(text.c_str());
	return status;
}

size_t
BQuery::PredicateLength()
{
	std::string text;
	return _Text(&text) == B_OK ? text.size() + 1 : 0;
}

dev_t
BQuery::TargetDevice() const
{
	return fHasVolume ? fDevice : (dev_t)B_ERROR;
}

status_t
BQuery::Fetch()
{
	if (fFetched)
		return B_NOT_ALLOWED;
	std::string text;
	status_t status = _Text(&text);
	if (status != B_OK)
		return status;
	if (!fHasVolume)
		return B_NO_INIT;
	QueryPredicate predicate;
	status = predicate.Parse(text.c_str());
	if (status != B_OK)
		return status;
	Mount mount;
	status = find_mount(fDevice, &mount);
	if (status != B_OK)
		return status;
	fResults.clear();
	struct stat root;
	if (lstat(mount.mountPoint.c_str(), &root) == 0 && root.st_dev == fDevice)
		walk(mount.mountPoint, fDevice, predicate, 0, &fResults);
	fPosition = 0;
	fFetched = true;
	return B_OK;
}

status_t
BQuery::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (!fFetched)
		return B_FILE_ERROR;
	// Entries removed since the fetch are passed over.
	while (fPosition < fResults.size()) {
		const std::string& path = fResults[fPosition++];
		struct stat st;
		if (lstat(path.c_str(), &st) == 0)
			return entry->SetTo(path.c_str(), traverse);
	}
	entry->Unset();
	return B_ENTRY_NOT_FOUND;
}

status_t
BQuery::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = GetNextEntry(&entry);
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}

int32
BQuery::GetNextDirents(struct dirent* buffer, size_t length, int32 count)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (!fFetched)
		return B_FILE_ERROR;
	char* out = (char*)buffer;
	size_t used = 0;
	int32 read = 0;
	while (read < count && fPosition < fResults.size()) {
		const std::string& path = fResults[fPosition];
		struct stat st;
		if (lstat(path.c_str(), &st) != 0) {
			fPosition++;
			continue;
		}
		std::string name = path.substr(path.rfind('/') + 1);
		size_t record = offsetof(struct dirent, d_name) + name.size() + 1;
		record = (record + alignof(struct dirent) - 1) & ~(alignof(struct dirent) - 1);
		if (used + record > length) {
			if (read == 0)
				return B_BUFFER_OVERFLOW;
			break;
		}
		struct dirent* copy = (struct dirent*)(out + used);
		copy->d_ino = st.st_ino;
		copy->d_off = (off_t)(fPosition + 1);
		copy->d_type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
		copy->d_reclen = (unsigned short)record;
		memcpy(copy->d_name, name.c_str(), name.size() + 1);
		used += record;
		read++;
		fPosition++;
	}
	return read;
}

status_t
BQuery::Rewind()
{
	if (!fFetched)
		return B_FILE_ERROR;
	fPosition = 0;
	return B_OK;
}

int32
BQuery::CountEntries()
{
	if (!fFetched)
		return B_FILE_ERROR;
	return (int32)fResults.size();
}
