#include <TranslationUtils.h>

#include <Application.h>
#include <Bitmap.h>
#include <DataIO.h>
#include <Entry.h>
#include <Resources.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/RefPath.h"
#include "translation/ImageDecoder.h"

namespace {

// Encoded pictures beyond this size are not read at all.
const size_t kMaxEncodedSize = 64 * 1024 * 1024;

bool
ReadWholeFile(const char* path, std::vector<uint8>* out)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (uint64)st.st_size > kMaxEncodedSize) {
		close(fd);
		return false;
	}
	out->resize((size_t)st.st_size);
	size_t done = 0;
	while (done < out->size()) {
		ssize_t n = read(fd, out->data() + done, out->size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += (size_t)n;
	}
	close(fd);
	out->resize(done);
	return true;
}

// The shared resources object is not meant for several threads at once.
std::mutex sResourcesLock;

BBitmap*
DecodeResource(uint32 type, int32 id, const char* name)
{
	std::lock_guard<std::mutex> lock(sResourcesLock);
	BResources* resources = BApplication::AppResources();
	if (resources == NULL)
		return NULL;
	size_t size = 0;
	const void* data = name != NULL ? resources->LoadResource(type, name, &size)
									: resources->LoadResource(type, id, &size);
	if (data == NULL)
		return NULL;
	return BPrivate::decode_image(data, size);
}

// The first resource of any type with this name that holds a picture.
BBitmap*
DecodeNamedResource(const char* name)
{
	std::vector<std::pair<type_code, int32>> candidates;
	{
		std::lock_guard<std::mutex> lock(sResourcesLock);
		BResources* resources = BApplication::AppResources();
		if (resources == NULL)
			return NULL;
		type_code type;
		int32 id;
		const char* found;
		size_t size;
		for (int32 i = 0; resources->GetResourceInfo(i, &type, &id, &found, &size); i++) {
			if (found != NULL && strcmp(found, name) == 0 && type != B_TRANSLATOR_BITMAP)
				candidates.emplace_back(type, id);
		}
	}
	for (const auto& [type, id] : candidates) {
		if (BBitmap* bitmap = DecodeResource(type, id, NULL))
			return bitmap;
	}
	return NULL;
}

} // namespace

BBitmap*
BTranslationUtils::GetBitmap(const char* name, BTranslatorRoster* use)
{
	if (name == NULL || name[0] == '\0')
		return NULL;
	if (BBitmap* bitmap = DecodeResource(B_TRANSLATOR_BITMAP, 0, name))
		return bitmap;
	if (BBitmap* bitmap = DecodeNamedResource(name))
		return bitmap;
	return GetBitmapFile(name, use);
}

BBitmap*
BTranslationUtils::GetBitmap(uint32 type, int32 id, BTranslatorRoster*)
{
	return DecodeResource(type, id, NULL);
}

BBitmap*
BTranslationUtils::GetBitmap(uint32 type, const char* name, BTranslatorRoster*)
{
	if (name == NULL)
		return NULL;
	return DecodeResource(type, 0, name);
}

BBitmap*
BTranslationUtils::GetBitmapFile(const char* path, BTranslatorRoster*)
{
	if (path == NULL || path[0] == '\0')
		return NULL;
	std::vector<uint8> data;
	if (!ReadWholeFile(path, &data))
		return NULL;
	return BPrivate::decode_image(data.data(), data.size());
}

BBitmap*
BTranslationUtils::GetBitmap(BPositionIO* stream, BTranslatorRoster*)
{
	if (stream == NULL)
		return NULL;
	std::vector<uint8> data;
	uint8 buffer[16384];
	for (;;) {
		ssize_t n = stream->Read(buffer, sizeof(buffer));
		if (n < 0)
			return NULL;
		if (n == 0)
			break;
		if (data.size() + (size_t)n > kMaxEncodedSize)
			return NULL;
		data.insert(data.end(), buffer, buffer + n);
	}
	return BPrivate::decode_image(data.data(), data.size());
}

BBitmap*
BTranslationUtils::GetBitmap(const entry_ref* ref, BTranslatorRoster* use)
{
	if (ref == NULL)
		return NULL;
	std::string path = BPrivate::path_from_ref(*ref);
	return path.empty() ? NULL : GetBitmapFile(path.c_str(), use);
}
