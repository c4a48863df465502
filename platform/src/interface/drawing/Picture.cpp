#include <Picture.h>

#include <Message.h>

#include "interface/drawing/PictureData.h"

using BPrivate::PictureData;

BPicture::BPicture() : fData(new PictureData), fInit(B_OK) {}

BPicture::BPicture(const BPicture& other)
	: BArchivable(), fData(new PictureData), fInit(other.fInit)
{
	fData->ops = other.fData->ops;
}

BPicture::BPicture(BMessage* archive)
	: BArchivable(archive), fData(new PictureData), fInit(B_NOT_SUPPORTED)
{
}

BPicture::~BPicture()
{
	delete fData;
}

BPicture&
BPicture::operator=(const BPicture& other)
{
	if (this != &other) {
		fData->ops = other.fData->ops;
		fInit = other.fInit;
	}
	return *this;
}

status_t
BPicture::Archive(BMessage*, bool) const
{
	return B_NOT_SUPPORTED;
}

BArchivable*
BPicture::Instantiate(BMessage*)
{
	return NULL;
}

status_t
BPicture::InitCheck() const
{
	return fInit;
}

int32
BPicture::CountOperations() const
{
	return (int32)fData->ops.size();
}
