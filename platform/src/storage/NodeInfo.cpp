#include <NodeInfo.h>

#include <Bitmap.h>
#include <MimeType.h>
#include <Node.h>
#include <Resources.h>
#include <TypeConstants.h>

#include <string.h>
#include <unistd.h>

#include <string>

#include "IconData.h"

using namespace BPrivate;

namespace {

const char kTypeAttribute[] = "BEOS:TYPE";
const char kPreferredAppAttribute[] = "BEOS:PREF_APP";

status_t
read_string_attr(const BNode* node, const char* name, char* buffer)
{
	attr_info info;
	status_t status = node->GetAttrInfo(name, &info);
	if (status != B_OK)
		return status;
	if (info.size <= 0 || info.size > B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	ssize_t got = node->ReadAttr(name, info.type, 0, buffer, info.size);
	if (got < 0)
		return (status_t)got;
	buffer[min_c((size_t)got, (size_t)B_MIME_TYPE_LENGTH - 1)] = '\0';
	return B_OK;
}

status_t
write_string_attr(BNode* node, const char* name, type_code type, const char* value)
{
	if (value == NULL) {
		status_t status = node->RemoveAttr(name);
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	if (!BMimeType::IsValid(value))
		return B_BAD_VALUE;
	ssize_t written = node->WriteAttr(name, type, 0, value, strlen(value) + 1);
	return written < 0 ? (status_t)written : B_OK;
}

} // namespace

BNodeInfo::BNodeInfo()
	: fNode(NULL), fCStatus(B_NO_INIT)
{
}

BNodeInfo::BNodeInfo(BNode* node)
	: fNode(NULL), fCStatus(B_NO_INIT)
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo()
{
}

status_t
BNodeInfo::SetTo(BNode* node)
{
	fNode = NULL;
	if (node == NULL || node->InitCheck() != B_OK)
		return fCStatus = B_BAD_VALUE;
	fNode = node;
	return fCStatus = B_OK;
}

status_t
BNodeInfo::InitCheck() const
{
	return fCStatus;
}

status_t
BNodeInfo::GetType(char* type) const
{
	if (type == NULL)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	return read_string_attr(fNode, kTypeAttribute, type);
}

status_t
BNodeInfo::SetType(const char* type)
{
	if (fCStatus != B_OK)
		return fCStatus;
	return write_string_attr(fNode, kTypeAttribute, B_MIME_STRING_TYPE, type);
}

status_t
BNodeInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	size_t expected = (size_t)which * which;
	std::string bytes(expected, '\0');
	attr_info info;
	status_t status = fNode->GetAttrInfo(icon_attribute_name(which), &info);
	if (status != B_OK)
		return status;
	if ((size_t)info.size != expected)
		return B_BAD_DATA;
	ssize_t got = fNode->ReadAttr(icon_attribute_name(which), icon_type_code(which), 0,
		bytes.data(), expected);
	if (got < 0)
		return (status_t)got;
	return icon_to_bitmap(bytes.data(), got, which, icon);
}

status_t
BNodeInfo::SetIcon(const BBitmap* icon, icon_size which)
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (which != B_LARGE_ICON && which != B_MINI_ICON)
		return B_BAD_VALUE;
	if (icon == NULL) {
		status_t status = fNode->RemoveAttr(icon_attribute_name(which));
		return status == B_ENTRY_NOT_FOUND ? B_OK : status;
	}
	std::string bytes;
	status_t status = icon_from_bitmap(icon, which, &bytes);
	if (status != B_OK)
		return status;
	ssize_t written = fNode->WriteAttr(icon_attribute_name(which), icon_type_code(which), 0,
		bytes.data(), bytes.size());
	return written < 0 ? (status_t)written : B_OK;
}

status_t
BNodeInfo::GetPreferredApp(char* signature, app_verb verb) const
{
	if (signature == NULL || verb != B_OPEN)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	return read_string_attr(fNode, kPreferredAppAttribute, signature);
}

status_t
BNodeInfo::SetPreferredApp(const char* signature, app_verb verb)
{
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	if (fCStatus != B_OK)
		return fCStatus;
	return write_string_attr(fNode, kPreferredAppAttribute, B_MIME_STRING_TYPE, signature);
}

status_t
BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size which) const
{
	if (fCStatus != B_OK)
		return fCStatus;
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	status_t status = GetIcon(icon, which);
	if (status == B_OK || status == B_BAD_VALUE)
		return status;

	struct stat st;
	if (fNode->GetStat(&st) == B_OK && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0) {
		int fd = fNode->Dup();
		if (fd >= 0) {
			BResources resources(("/proc/self/fd/" + std::to_string(fd)).c_str());
			close(fd);
			size_t size = 0;
			const void* data = resources.InitCheck() == B_OK
				? resources.LoadResource(icon_type_code(which), icon_attribute_name(which), &size)
				: NULL;
			if (data != NULL && icon_to_bitmap(data, size, which, icon) == B_OK)
				return B_OK;
		}
	}

	char type[B_MIME_TYPE_LENGTH];
	if (GetType(type) == B_OK) {
		BMimeType mime(type);
		if (mime.GetIcon(icon, which) == B_OK)
			return B_OK;
		BMimeType super;
		if (mime.GetSupertype(&super) == B_OK && super.GetIcon(icon, which) == B_OK)
			return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon, icon_size which)
{
	BNode node(ref);
	status_t status = node.InitCheck();
	if (status != B_OK)
		return status;
	BNodeInfo info(&node);
	return info.GetTrackerIcon(icon, which);
}
