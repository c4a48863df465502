// BPicture: drawing recorded from a view (BView::BeginPicture ... EndPicture) to be drawn
// again, anywhere and as often as needed, with BView::DrawPicture or used as a clip.
#ifndef _PICTURE_H
#define _PICTURE_H

#include <Archivable.h>
#include <Rect.h>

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

	// Pictures are kept as recorded calls of this process; archiving them is not supported
	// (B_NOT_SUPPORTED), and an archive gives a picture whose InitCheck() says so.
	BPicture(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	static BArchivable* Instantiate(BMessage* archive);
	status_t InitCheck() const;

	// Number of drawing calls recorded.
	int32 CountOperations() const;

private:
	friend class BPrivate::PictureAccess;
	BPrivate::PictureData* fData;
	status_t fInit;
};

#endif // _PICTURE_H
