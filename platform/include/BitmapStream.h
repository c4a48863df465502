// BBitmapStream: a bitmap seen as a translator bitmap stream (header, then pixels), the form
// translators read and write.
#ifndef _BITMAP_STREAM_H
#define _BITMAP_STREAM_H

#include <DataIO.h>
#include <TranslatorFormats.h>

class BBitmap;

class BBitmapStream : public BPositionIO {
public:
	// The stream owns the bitmap until DetachBitmap(); NULL starts an empty stream that a
	// translator writes into.
	BBitmapStream(BBitmap* bitmap = NULL);
	virtual ~BBitmapStream();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	// The header comes first; a header that makes no sense gives B_BAD_DATA (B_BAD_VALUE for
	// a size that does not fit the bounds), and the pixels cannot reach past dataSize.
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);
	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;
	virtual off_t Size() const;
	virtual status_t SetSize(off_t size);

	// Hands the bitmap over; B_ERROR when there is none (yet), or it went already.
	status_t DetachBitmap(BBitmap** bitmap);

private:
	BBitmapStream(const BBitmapStream&) = delete;
	BBitmapStream& operator=(const BBitmapStream&) = delete;

	void _MakeHeader();

	BBitmap* fBitmap;
	bool fDetached;
	unsigned char fHeader[32];
	size_t fHeaderBytes;
	off_t fPosition;
	off_t fSize;
};

#endif // _BITMAP_STREAM_H
