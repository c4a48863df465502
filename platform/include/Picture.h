// BPicture: drawing recorded from a view (BView::BeginPicture ... EndPicture) to be drawn
// again, anywhere and as often as needed, with BView::DrawPicture or used as a clip.
#ifndef _PICTURE_H
#define _PICTURE_H

#include <Archivable.h>
#include <Rect.h>

class BDataIO;
class BView;

namespace BPrivate {
struct PictureData;
class PictureAccess;
} // namespace BPrivate

class BPicture : public BArchivable {
public:
	BPicture();
	BPicture(const BPicture& other);
	virtual ~BPicture();

	BPicture& operator=(const BPicture& other);

	// An archive that does not hold a picture gives an empty one whose InitCheck() says why.
	BPicture(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* archive);
	status_t InitCheck() const;

	// The recorded calls as bytes, and back; bytes that are not a picture give B_BAD_DATA
	// and leave the picture as it was.
	status_t Flatten(BDataIO* stream);
	status_t Unflatten(BDataIO* stream);

	// Number of drawing calls recorded.
	int32 CountOperations() const;

private:
	friend class BPrivate::PictureAccess;
	BPrivate::PictureData* fData;
	status_t fInit;
};

#endif // _PICTURE_H
