#include <AppFileInfo.h>

#include <AppDefs.h>
#include <Bitmap.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Resources.h>
#include <TypeConstants.h>

#include <string.h>

#include <functional>
#include <string>

#include "IconData.h"

using namespace BPrivate;

namespace {

const char kSignature[] = "BEOS:APP_SIG";
const char kFlags[] = "BEOS:APP_FLAGS";
const char kVersion[] = "BEOS:APP_VERSION";
const char kTypes[] = "BEOS:FILE_TYPES";
// Resource ids as application files carry them.
const int32 kInfoId = 1;
const int32 kIconId = 101;

std::string
type_icon_name(const char* type, icon_size which)
{
	return std::string(which == B_LARGE_ICON ? "BEOS:L:" : "BEOS:M:") + type;
}

} // namespace

BAppFileInfo::BAppFileInfo()
	: fFile(NULL), fWhere(B_USE_BOTH_LOCATIONS)
{
}

BAppFileInfo::BAppFileInfo(BFile* file)
	: BAppFileInfo()
{
	SetTo(file);
}

BAppFileInfo::~BAppFileInfo()
{
}

status_t
BAppFileInfo::SetTo(BFile* file)
{
	fFile = NULL;
	status_t status = BNodeInfo::SetTo(file);
	if (status == B_OK)
		fFile = file;
	return status;
}

void
BAppFileInfo::SetInfoLocation(info_location location)
{
	fWhere = location & B_USE_BOTH_LOCATIONS;
}

bool
BAppFileInfo::IsUsingAttributes() const
{
	return (fWhere & B_USE_ATTRIBUTES) != 0;
}

bool
BAppFileInfo::IsUsingResources() const
{
	return (fWhere & B_USE_RESOURCES) != 0;
}

status_t
BAppFileInfo::_Read(const char* name, type_code type, int32 id, std::string* data) const
{
	if (fFile == NULL)
		return B_NO_INIT;
	(void)id;
	if (IsUsingAttributes()) {
		attr_info info;
		if (fFile->GetAttrInfo(name, &info) == B_OK && info.type == type) {
			data->resize(info.size);
			ssize_t read = fFile->ReadAttr(name, type, 0, data->data(), data->size());
			if (read >= 0) {
				data->resize(read);
				return B_OK;
			}
		}
	}
	if (IsUsingResources()) {
		BResources resources;
		size_t size = 0;
		const void* found = NULL;
		if (resources.SetTo(fFile) == B_OK)
			found = resources.LoadResource(type, name, &size);
		if (found != NULL) {
			data->assign((const char*)found, size);
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}

status_t
BAppFileInfo::_Write(const char* name, type_code type, int32 id, const void* data,
	size_t length)
{
	if (fFile == NULL)
		return B_NO_INIT;
	if (IsUsingAttributes()) {
		fFile->RemoveAttr(name);
		ssize_t written = fFile->WriteAttr(name, type, 0, data, length);
		if (written < 0)
			return (status_t)written;
	}
	if (IsUsingResources()) {
		BResources resources;
		status_t status = resources.SetTo(fFile);
		if (status != B_OK)
			return status;
		if (resources.HasResource(type, id))
			resources.RemoveResource(type, id);
		status = resources.AddResource(type, id, data, length, name);
		if (status == B_OK)
			status = resources.Sync();
		if (status != B_OK)
			return status;
	}
	return B_OK;
}

status_t
BAppFileInfo::_Remove(const char* name, type_code type, int32 id)
{
	if (fFile == NULL)
		return B_NO_INIT;
	bool removed = false;
	if (IsUsingAttributes() && fFile->RemoveAttr(name) == B_OK)
		removed = true;
	if (IsUsingResources()) {
		BResources resources;
		if (resources.SetTo(fFile) == B_OK && resources.HasResource(type, id)
			&& resources.RemoveResource(type, id) == B_OK && resources.Sync() == B_OK)
			removed = true;
	}
	return removed ? B_OK : B_ENTRY_NOT_FOUND;
}

status_t
BAppFileInfo::GetType(char* type) const
{
	return BNodeInfo::GetType(type);
}

status_t
BAppFileInfo::SetType(const char* type)
{
	return BNodeInfo::SetType(type);
}

status_t
BAppFileInfo::GetSignature(char* signature) const
{
	if (signature == NULL)
		return B_BAD_VALUE;
	std::string data;
	status_t status = _Read(kSignature, B_MIME_STRING_TYPE, kInfoId, &data);
	if (status != B_OK)
		return status;
	data = data.substr(0, data.find('\0'));
	if (data.size() >= B_MIME_TYPE_LENGTH || !BMimeType::IsValid(data.c_str()))
		return B_BAD_DATA;
	memcpy(signature, data.c_str(), data.size() + 1);
	return B_OK;
}

status_t
BAppFileInfo::SetSignature(const char* signature)
{
	if (signature == NULL)
		return _Remove(kSignature, B_MIME_STRING_TYPE, kInfoId);
	if (strlen(signature) >= B_MIME_TYPE_LENGTH || !BMimeType::IsValid(signature))
		return B_BAD_VALUE;
	return _Write(kSignature, B_MIME_STRING_TYPE, kInfoId, signature, strlen(signature) + 1);
}

status_t
BAppFileInfo::GetAppFlags(uint32* flags) const
{
	if (flags == NULL)
		return B_BAD_VALUE;
	std::string data;
	status_t status = _Read(kFlags, B_APP_FLAGS_TYPE, kInfoId, &data);
	if (status != B_OK)
		return status;
	if (data.size() != sizeof(uint32))
		return B_BAD_DATA;
	memcpy(flags, data.data(), sizeof(uint32));
	return B_OK;
}

status_t
BAppFileInfo::SetAppFlags(uint32 flags)
{
	return _Write(kFlags, B_APP_FLAGS_TYPE, kInfoId, &flags, sizeof(flags));
}

status_t
BAppFileInfo::RemoveAppFlags()
{
	return _Remove(kFlags, B_APP_FLAGS_TYPE, kInfoId);
}

status_t
BAppFileInfo::GetSupportedTypes(BMessage* types) const
{
	if (types == NULL)
		return B_BAD_VALUE;
	std::string data;
	status_t status = _Read(kTypes, B_MESSAGE_TYPE, kInfoId, &data);
	if (status != B_OK)
		return status;
	BMessage message;
	status = message.Unflatten(data.data(), data.size());
	if (status != B_OK)
		return B_BAD_DATA;
	*types = message;
	return B_OK;
}

status_t
BAppFileInfo::SetSupportedTypes(const BMessage* types, bool)
{
	if (types == NULL)
		return _Remove(kTypes, B_MESSAGE_TYPE, kInfoId);
	const char* type;
	for (int32 i = 0; types->FindString("types", i, &type) == B_OK; i++) {
		if (!BMimeType::IsValid(type))
			return B_BAD_VALUE;
	}
	ssize_t size = types->FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::string data(size, '\0');
	status_t status = types->Flatten(data.data(), size);
	if (status != B_OK)
		return status;
	return _Write(kTypes, B_MESSAGE_TYPE, kInfoId, data.data(), data.size());
}

bool
BAppFileInfo::IsSupportedType(const char* type) const
{
	if (type == NULL)
		return false;
	BMessage types;
	if (GetSupportedTypes(&types) != B_OK)
		return false;
	BMimeType wanted(type);
	const char* supported;
	for (int32 i = 0; types.FindString("types", i, &supported) == B_OK; i++) {
		BMimeType candidate(supported);
		// "application/octet-stream" takes any file.
		if (candidate == "application/octet-stream" || candidate == wanted
			|| candidate.Contains(&wanted))
			return true;
	}
	return false;
}

bool
BAppFileInfo::Supports(BMimeType* type) const
{
	if (type == NULL || type->InitCheck() != B_OK)
		return false;
	BMessage types;
	if (GetSupportedTypes(&types) != B_OK)
		return false;
	const char* supported;
	for (int32 i = 0; types.FindString("types", i, &supported) == B_OK; i++) {
		BMimeType candidate(supported);
		if (candidate == *type || candidate.Contains(type))
			return true;
	}
	return false;
}

status_t
BAppFileInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	return GetIconForType(NULL, icon, which);
}

status_t
BAppFileInfo::SetIcon(const BBitmap* icon, icon_size which)
{
	return SetIconForType(NULL, icon, which);
}

status_t
BAppFileInfo::GetIconForType(const char* type, BBitmap* icon, icon_size which) const
{
	if (icon == NULL || (which != B_LARGE_ICON && which != B_MINI_ICON))
		return B_BAD_VALUE;
	if (type != NULL && !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	std::string name = type == NULL ? icon_attribute_name(which) : type_icon_name(type, which);
	std::string data;
	status_t status = _Read(name.c_str(), icon_type_code(which), kIconId, &data);
	if (status != B_OK)
		return status;
	return icon_to_bitmap(data.data(), data.size(), which, icon);
}

status_t
BAppFileInfo::SetIconForType(const char* type, const BBitmap* icon, icon_size which)
{
	if (which != B_LARGE_ICON && which != B_MINI_ICON)
		return B_BAD_VALUE;
	if (type != NULL && !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	std::string name = type == NULL ? icon_attribute_name(which) : type_icon_name(type, which);
	// Icons for types follow the application's own icon's id.
	int32 id = kIconId;
	if (type != NULL)
		id = kIconId + 1 + (int32)(std::hash<std::string>()(type) % 100000);
	if (icon == NULL)
		return _Remove(name.c_str(), icon_type_code(which), id);
	std::string data;
	status_t status = icon_from_bitmap(icon, which, &data);
	if (status != B_OK)
		return status;
	return _Write(name.c_str(), icon_type_code(which), id, data.data(), data.size());
}

status_t
BAppFileInfo::GetVersionInfo(version_info* info, version_kind kind) const
{
	if (info == NULL || (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND))
		return B_BAD_VALUE;
	std::string data;
	status_t status = _Read(kVersion, B_VERSION_INFO_TYPE, kInfoId, &data);
	if (status != B_OK)
		return status;
	size_t offset = kind == B_APP_VERSION_KIND ? 0 : sizeof(version_info);
	if (data.size() < offset + sizeof(version_info))
		return B_BAD_DATA;
	memcpy(info, data.data() + offset, sizeof(version_info));
	info->short_info[sizeof(info->short_info) - 1] = '\0';
	info->long_info[sizeof(info->long_info) - 1] = '\0';
	return B_OK;
}

status_t
BAppFileInfo::SetVersionInfo(const version_info* info, version_kind kind)
{
	if (kind != B_APP_VERSION_KIND && kind != B_SYSTEM_VERSION_KIND)
		return B_BAD_VALUE;
	// Both records are kept together; the other one stays as it was (zero when new).
	std::string data;
	if (_Read(kVersion, B_VERSION_INFO_TYPE, kInfoId, &data) != B_OK
		|| data.size() != 2 * sizeof(version_info))
		data.assign(2 * sizeof(version_info), '\0');
	size_t offset = kind == B_APP_VERSION_KIND ? 0 : sizeof(version_info);
	if (info == NULL)
		memset(data.data() + offset, 0, sizeof(version_info));
	else
		memcpy(data.data() + offset, info, sizeof(version_info));
	return _Write(kVersion, B_VERSION_INFO_TYPE, kInfoId, data.data(), data.size());
}
