// The built-in translators: PNG and JPEG images, each to and from translator bitmaps.
#include <TranslatorRoster.h>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <Message.h>

#include <png.h>
#include <stdio.h>
#include <string.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

#include "ImageDecoder.h"

namespace {

// Whole streams are read into memory; images beyond this are refused.
const off_t kMaxStream = 256 * 1024 * 1024;

struct Translator {
	translator_id id;
	const char* name;
	const char* info;
	int32 version;
	uint32 format;
	translation_format formats[2];
};

const Translator kTranslators[] = {
	{1, "PNG images", "Reads and writes PNG images.", 100, B_PNG_FORMAT,
		{{B_PNG_FORMAT, B_TRANSLATOR_BITMAP, 0.8f, 0.8f, "image/png", "PNG image"},
			{B_TRANSLATOR_BITMAP, B_TRANSLATOR_BITMAP, 0.4f, 0.6f, "image/x-be-bitmap",
				"Be Bitmap Format"}}},
	{2, "JPEG images", "Reads and writes JPEG images.", 100, B_JPEG_FORMAT,
		{{B_JPEG_FORMAT, B_TRANSLATOR_BITMAP, 0.7f, 0.7f, "image/jpeg", "JPEG image"},
			{B_TRANSLATOR_BITMAP, B_TRANSLATOR_BITMAP, 0.4f, 0.6f, "image/x-be-bitmap",
				"Be Bitmap Format"}}},
};
const int32 kTranslatorCount = sizeof(kTranslators) / sizeof(kTranslators[0]);

const Translator*
find(translator_id id)
{
	for (const Translator& translator : kTranslators) {
		if (translator.id == id)
			return &translator;
	}
	return NULL;
}

// The format of the data: a translator's own format, B_TRANSLATOR_BITMAP or 0.
uint32
sniff(const unsigned char* head, size_t length)
{
	if (length >= 8 && memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0)
		return B_PNG_FORMAT;
	if (length >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff)
		return B_JPEG_FORMAT;
	if (length >= 4 && memcmp(head, "bits", 4) == 0)
		return B_TRANSLATOR_BITMAP;
	return 0;
}

status_t
read_all(BPositionIO* source, std::string* data)
{
	off_t start = source->Position();
	if (start < 0)
		return (status_t)start;
	char buffer[65536];
	for (;;) {
		ssize_t got = source->ReadAt(start + data->size(), buffer, sizeof(buffer));
		if (got < 0)
			return (status_t)got;
		if (got == 0)
			break;
		data->append(buffer, got);
		if ((off_t)data->size() > kMaxStream)
			return B_NO_MEMORY;
	}
	source->Seek(start + data->size(), SEEK_SET);
	return B_OK;
}

status_t
write_all(BPositionIO* destination, const void* data, size_t length)
{
	ssize_t written = destination->Write(data, length);
	if (written < 0)
		return (status_t)written;
	return (size_t)written == length ? B_OK : B_IO_ERROR;
}

// A bitmap's pixels as B, G, R, A bytes, rows unpadded.
status_t
bgra_of(BBitmap* bitmap, std::vector<unsigned char>* pixels, uint32* width, uint32* height)
{
	BRect bounds = bitmap->Bounds();
	*width = (uint32)bounds.Width() + 1;
	*height = (uint32)bounds.Height() + 1;
	BBitmap converted(BRect(0, 0, *width - 1, *height - 1), B_RGBA32);
	if (!converted.IsValid())
		return B_NO_MEMORY;
	if (bitmap->ColorSpace() == B_RGBA32 || bitmap->ColorSpace() == B_RGB32)
		memcpy(converted.Bits(), bitmap->Bits(), converted.BitsLength());
	else if (converted.ImportBits(bitmap) != B_OK)
		return B_NO_TRANSLATOR;
	pixels->resize((size_t)*width * *height * 4);
	for (uint32 y = 0; y < *height; y++) {
		const unsigned char* row
			= (const unsigned char*)converted.Bits() + (size_t)y * converted.BytesPerRow();
		memcpy(pixels->data() + (size_t)y * *width * 4, row, (size_t)*width * 4);
	}
	if (bitmap->ColorSpace() == B_RGB32) {
		for (size_t i = 3; i < pixels->size(); i += 4)
			(*pixels)[i] = 255;
	}
	return B_OK;
}

status_t
encode_png(BBitmap* bitmap, std::string* out)
{
	std::vector<unsigned char> pixels;
	uint32 width, height;
	status_t status = bgra_of(bitmap, &pixels, &width, &height);
	if (status != B_OK)
		return status;
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = width;
	image.height = height;
	image.format = PNG_FORMAT_BGRA;
	png_alloc_size_t size = 0;
	if (!png_image_write_to_memory(&image, NULL, &size, 0, pixels.data(), 0, NULL))
		return B_ERROR;
	out->resize(size);
	if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels.data(), 0, NULL))
		return B_ERROR;
	out->resize(size);
	return B_OK;
}

status_t
encode_jpeg(BBitmap* bitmap, std::string* out)
{
	std::vector<unsigned char> pixels;
	uint32 width, height;
	status_t status = bgra_of(bitmap, &pixels, &width, &height);
	if (status != B_OK)
		return status;
	tjhandle handle = tjInitCompress();
	if (handle == NULL)
		return B_NO_MEMORY;
	unsigned char* jpeg = NULL;
	unsigned long size = 0;
	int result = tjCompress2(handle, pixels.data(), width, 0, height, TJPF_BGRA, &jpeg, &size,
		TJSAMP_444, 90, 0);
	if (result == 0)
		out->assign((const char*)jpeg, size);
	tjFree(jpeg);
	tjDestroy(handle);
	return result == 0 ? B_OK : B_ERROR;
}

// The source as a bitmap, whatever of the three formats it is in.
status_t
bitmap_of(const std::string& data, uint32 format, BBitmap** bitmap)
{
	if (format == B_TRANSLATOR_BITMAP) {
		BBitmapStream stream;
		ssize_t written = stream.WriteAt(0, data.data(), data.size());
		if (written < 0)
			return B_ILLEGAL_DATA;
		if (stream.Size() < 32 || stream.DetachBitmap(bitmap) != B_OK)
			return B_ILLEGAL_DATA;
		if (data.size() != 32 + (size_t)(*bitmap)->BitsLength()) {
			delete *bitmap;
			*bitmap = NULL;
			return B_ILLEGAL_DATA;
		}
		return B_OK;
	}
	*bitmap = BPrivate::decode_image(data.data(), data.size());
	return *bitmap != NULL ? B_OK : B_ILLEGAL_DATA;
}

void
fill_info(const Translator& translator, uint32 format, translator_info* info)
{
	const translation_format& from
		= format == B_TRANSLATOR_BITMAP ? translator.formats[1] : translator.formats[0];
	info->type = from.type;
	info->translator = translator.id;
	info->group = B_TRANSLATOR_BITMAP;
	info->quality = from.quality;
	info->capability = from.capability;
	snprintf(info->name, sizeof(info->name), "%s", from.name);
	snprintf(info->MIME, sizeof(info->MIME), "%s", from.MIME);
}

// The translators that read this format and write wantType, best first.
std::vector<const Translator*>
candidates(uint32 format, uint32 wantType)
{
	std::vector<const Translator*> found;
	for (const Translator& translator : kTranslators) {
		bool reads = format == B_TRANSLATOR_BITMAP || format == translator.format;
		bool writes = wantType == 0 || wantType == B_TRANSLATOR_BITMAP
			|| wantType == translator.format;
		if (reads && writes) {
			// The translator of the data's own format comes first.
			if (format == translator.format || wantType == translator.format)
				found.insert(found.begin(), &translator);
			else
				found.push_back(&translator);
		}
	}
	return found;
}

status_t
sniff_source(BPositionIO* source, uint32* format)
{
	if (source == NULL)
		return B_BAD_VALUE;
	off_t start = source->Position();
	if (start < 0)
		return (status_t)start;
	unsigned char head[16];
	ssize_t got = source->ReadAt(start, head, sizeof(head));
	if (got < 0)
		return (status_t)got;
	*format = sniff(head, got);
	return *format != 0 ? B_OK : B_NO_TRANSLATOR;
}

} // namespace

BTranslatorRoster::BTranslatorRoster()
{
}

BTranslatorRoster::~BTranslatorRoster()
{
}

BTranslatorRoster*
BTranslatorRoster::Default()
{
	static BTranslatorRoster* roster = new BTranslatorRoster;
	return roster;
}

status_t
BTranslatorRoster::AddTranslators(const char* path)
{
	return path == NULL ? B_OK : B_NOT_SUPPORTED;
}

status_t
BTranslatorRoster::GetAllTranslators(translator_id** list, int32* count)
{
	if (list == NULL || count == NULL)
		return B_BAD_VALUE;
	*list = new translator_id[kTranslatorCount];
	for (int32 i = 0; i < kTranslatorCount; i++)
		(*list)[i] = kTranslators[i].id;
	*count = kTranslatorCount;
	return B_OK;
}

status_t
BTranslatorRoster::GetTranslatorInfo(translator_id id, const char** name, const char** info,
	int32* version)
{
	const Translator* translator = find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	if (name != NULL)
		*name = translator->name;
	if (info != NULL)
		*info = translator->info;
	if (version != NULL)
		*version = translator->version;
	return B_OK;
}

status_t
BTranslatorRoster::GetInputFormats(translator_id id, const translation_format** formats,
	int32* count)
{
	const Translator* translator = find(id);
	if (formats == NULL || count == NULL)
		return B_BAD_VALUE;
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	*formats = translator->formats;
	*count = 2;
	return B_OK;
}

status_t
BTranslatorRoster::GetOutputFormats(translator_id id, const translation_format** formats,
	int32* count)
{
	return GetInputFormats(id, formats, count);
}

status_t
BTranslatorRoster::Identify(BPositionIO* source, BMessage*, translator_info* info,
	uint32, const char*, uint32 wantType)
{
	if (info == NULL)
		return B_BAD_VALUE;
	uint32 format;
	status_t status = sniff_source(source, &format);
	if (status != B_OK)
		return status;
	std::vector<const Translator*> found = candidates(format, wantType);
	if (found.empty())
		return B_NO_TRANSLATOR;
	fill_info(*found[0], format, info);
	return B_OK;
}

status_t
BTranslatorRoster::GetTranslators(BPositionIO* source, BMessage*, translator_info** info,
	int32* count, uint32, const char*, uint32 wantType)
{
	if (info == NULL || count == NULL)
		return B_BAD_VALUE;
	uint32 format;
	status_t status = sniff_source(source, &format);
	if (status != B_OK)
		return status;
	std::vector<const Translator*> found = candidates(format, wantType);
	if (found.empty())
		return B_NO_TRANSLATOR;
	*info = new translator_info[found.size()];
	for (size_t i = 0; i < found.size(); i++)
		fill_info(*found[i], format, &(*info)[i]);
	*count = (int32)found.size();
	return B_OK;
}

status_t
BTranslatorRoster::Translate(BPositionIO* source, const translator_info* info, BMessage* ext,
	BPositionIO* destination, uint32 wantOutType, uint32 hintType, const char* hintMIME)
{
	if (source == NULL || destination == NULL)
		return B_BAD_VALUE;
	translator_info found;
	if (info == NULL) {
		status_t status = Identify(source, ext, &found, hintType, hintMIME, wantOutType);
		if (status != B_OK)
			return status;
		info = &found;
	}
	return Translate(info->translator, source, ext, destination, wantOutType);
}

status_t
BTranslatorRoster::Translate(translator_id id, BPositionIO* source, BMessage*,
	BPositionIO* destination, uint32 wantOutType)
{
	const Translator* translator = find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	if (source == NULL || destination == NULL)
		return B_BAD_VALUE;
	if (wantOutType == 0)
		wantOutType = B_TRANSLATOR_BITMAP;
	if (wantOutType != B_TRANSLATOR_BITMAP && wantOutType != translator->format)
		return B_NO_TRANSLATOR;
	uint32 format;
	status_t status = sniff_source(source, &format);
	if (status != B_OK)
		return status;
	if (format != B_TRANSLATOR_BITMAP && format != translator->format)
		return B_NO_TRANSLATOR;
	std::string data;
	status = read_all(source, &data);
	if (status != B_OK)
		return status;
	if (format == wantOutType)
		return write_all(destination, data.data(), data.size());

	BBitmap* bitmap = NULL;
	status = bitmap_of(data, format, &bitmap);
	if (status != B_OK)
		return status;
	std::string out;
	if (wantOutType == B_TRANSLATOR_BITMAP) {
		BBitmapStream stream(bitmap);
		out.resize(stream.Size());
		ssize_t read = stream.ReadAt(0, out.data(), out.size());
		status = read == (ssize_t)out.size() ? B_OK : B_ERROR;
	} else {
		status = wantOutType == B_PNG_FORMAT ? encode_png(bitmap, &out) : encode_jpeg(bitmap, &out);
		delete bitmap;
	}
	if (status != B_OK)
		return status;
	return write_all(destination, out.data(), out.size());
}
