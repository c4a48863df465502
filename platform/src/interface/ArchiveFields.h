// Reading archive fields with a fallback, so a missing or wrong-typed field never breaks a rebuild.
#ifndef _ARCHIVE_FIELDS_H
#define _ARCHIVE_FIELDS_H

#include <GraphicsDefs.h>
#include <Message.h>
#include <Rect.h>

namespace BPrivate {

inline int32
ArchiveInt32(const BMessage* archive, const char* name, int32 fallback)
{
	int32 value;
	return archive != NULL && archive->FindInt32(name, &value) == B_OK ? value : fallback;
}

inline float
ArchiveFloat(const BMessage* archive, const char* name, float fallback)
{
	float value;
	if (archive == NULL || archive->FindFloat(name, &value) != B_OK || value != value)
		return fallback;
	return value;
}

inline bool
ArchiveBool(const BMessage* archive, const char* name, bool fallback)
{
	bool value;
	return archive != NULL && archive->FindBool(name, &value) == B_OK ? value : fallback;
}

inline const char*
ArchiveString(const BMessage* archive, const char* name)
{
	const char* value;
	return archive != NULL && archive->FindString(name, &value) == B_OK ? value : NULL;
}

inline BRect
ArchiveFrame(const BMessage* archive, const char* name = "_frame")
{
	BRect frame(0, 0, -1, -1);
	if (archive != NULL && archive->FindRect(name, &frame) == B_OK && frame.IsValid()
		&& frame.Width() < 1e6 && frame.Height() < 1e6 && frame.left > -1e6 && frame.left < 1e6
		&& frame.top > -1e6 && frame.top < 1e6)
		return frame;
	return BRect(0, 0, -1, -1);
}

// A new copy of an archived message, or NULL.
inline BMessage*
ArchiveMessage(const BMessage* archive, const char* name)
{
	BMessage* message = new BMessage;
	if (archive == NULL || archive->FindMessage(name, message) != B_OK) {
		delete message;
		return NULL;
	}
	return message;
}

inline bool
ArchiveColor(const BMessage* archive, const char* name, rgb_color* color)
{
	const void* data;
	ssize_t size;
	if (archive == NULL || archive->FindData(name, B_RGB_COLOR_TYPE, &data, &size) != B_OK
		|| size != sizeof(rgb_color))
		return false;
	*color = *(const rgb_color*)data;
	return true;
}

inline status_t
ArchiveAddColor(BMessage* archive, const char* name, rgb_color color)
{
	return archive->AddData(name, B_RGB_COLOR_TYPE, &color, sizeof(color));
}

} // namespace BPrivate

#endif // _ARCHIVE_FIELDS_H
