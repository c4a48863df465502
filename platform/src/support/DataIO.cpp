#include <DataIO.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// Repeats a transfer until size bytes have moved; a transfer of 0 ends it with shortStatus.
template <typename Transfer>
status_t
transfer_exactly(size_t size, status_t shortStatus, size_t* moved, Transfer transfer)
{
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t n = transfer(done);
		if (n < 0) {
			status = (status_t)n;
			break;
		}
		if (n == 0) {
			status = shortStatus;
			break;
		}
		done += (size_t)n;
	}
	if (moved != NULL)
		*moved = done;
	return status;
}

} // namespace

BDataIO::BDataIO() {}

BDataIO::~BDataIO() {}

ssize_t
BDataIO::Read(void*, size_t)
{
	return B_NOT_SUPPORTED;
}

ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_NOT_SUPPORTED;
}

status_t
BDataIO::Flush()
{
	return B_OK;
}

status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
	return transfer_exactly(size, B_PARTIAL_READ, bytesRead, [&](size_t done) {
		return Read((char*)buffer + done, size - done);
	});
}

status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
	return transfer_exactly(size, B_PARTIAL_WRITE, bytesWritten, [&](size_t done) {
		return Write((const char*)buffer + done, size - done);
	});
}

BPositionIO::BPositionIO() {}

BPositionIO::~BPositionIO() {}

ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t n = ReadAt(position, buffer, size);
	if (n > 0)
		Seek(position + n, SEEK_SET);
	return n;
}

ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t n = WriteAt(position, buffer, size);
	if (n > 0)
		Seek(position + n, SEEK_SET);
	return n;
}

status_t
BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size, size_t* bytesRead)
{
	return transfer_exactly(size, B_PARTIAL_READ, bytesRead, [&](size_t done) {
		return ReadAt(position + (off_t)done, (char*)buffer + done, size - done);
	});
}

status_t
BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size, size_t* bytesWritten)
{
	return transfer_exactly(size, B_PARTIAL_WRITE, bytesWritten, [&](size_t done) {
		return WriteAt(position + (off_t)done, (const char*)buffer + done, size - done);
	});
}

status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}

// Without a size of its own, a stream's size is where SEEK_END takes it.
status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t current = Position();
	if (current < 0)
		return (status_t)current;
	off_t end = self->Seek(0, SEEK_END);
	self->Seek(current, SEEK_SET);
	if (end < 0)
		return (status_t)end;
	*size = end;
	return B_OK;
}

namespace {

// The position a seek lands on, or -1 when it would be negative or overflow.
off_t
SeekTarget(off_t position, uint32 mode, off_t current, off_t end)
{
	off_t base;
	switch (mode) {
		case SEEK_SET: base = 0; break;
		case SEEK_CUR: base = current; break;
		case SEEK_END: base = end; break;
		default: return -1;
	}
	off_t target;
	if (__builtin_add_overflow(base, position, &target) || target < 0)
		return -1;
	return target;
}

} // namespace

BMemoryIO::BMemoryIO(void* data, size_t length)
	: fReadOnly(false), fBuffer((char*)data), fLength(length), fBufferSize(length), fPosition(0)
{
}

BMemoryIO::BMemoryIO(const void* data, size_t length)
	: fReadOnly(true), fBuffer((char*)data), fLength(length), fBufferSize(length), fPosition(0)
{
}

BMemoryIO::~BMemoryIO() {}

ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((uint64)position >= fLength)
		return 0;
	size_t n = std::min(size, fLength - (size_t)position);
	memcpy(buffer, fBuffer + position, n);
	return (ssize_t)n;
}

ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((uint64)position >= fBufferSize)
		return 0;
	size_t n = std::min(size, fBufferSize - (size_t)position);
	memcpy(fBuffer + position, buffer, n);
	fLength = std::max(fLength, (size_t)position + n);
	return (ssize_t)n;
}

off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = SeekTarget(position, seekMode, (off_t)fPosition, (off_t)fLength);
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = (size_t)target;
	return target;
}

off_t
BMemoryIO::Position() const
{
	return (off_t)fPosition;
}

status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0)
		return B_BAD_VALUE;
	if ((uint64)size > fBufferSize)
		return B_NO_MEMORY;
	fLength = (size_t)size;
	return B_OK;
}

BMallocIO::BMallocIO()
	: fBlockSize(256), fMallocSize(0), fLength(0), fData(NULL), fPosition(0)
{
}

BMallocIO::~BMallocIO()
{
	free(fData);
}

status_t
BMallocIO::_Grow(size_t capacity)
{
	if (capacity <= fMallocSize)
		return B_OK;
	// Doubling keeps a stream of small writes linear overall.
	size_t target = std::max(capacity, fMallocSize * 2);
	size_t blocks = (target + fBlockSize - 1) / fBlockSize;
	if (blocks > SIZE_MAX / fBlockSize)
		return B_NO_MEMORY;
	size_t newSize = blocks * fBlockSize;
	char* data = (char*)realloc(fData, newSize);
	if (data == NULL)
		return B_NO_MEMORY;
	fData = data;
	fMallocSize = newSize;
	return B_OK;
}

ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((uint64)position >= fLength)
		return 0;
	size_t n = std::min(size, fLength - (size_t)position);
	memcpy(buffer, fData + position, n);
	return (ssize_t)n;
}

ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	size_t end;
	if (__builtin_add_overflow((size_t)position, size, &end) || end > (size_t)SSIZE_MAX)
		return B_NO_MEMORY;
	status_t status = _Grow(end);
	if (status != B_OK)
		return status;
	// A write past the end leaves a zero-filled gap, as a file would.
	if ((size_t)position > fLength)
		memset(fData + fLength, 0, (size_t)position - fLength);
	memcpy(fData + position, buffer, size);
	fLength = std::max(fLength, end);
	return (ssize_t)size;
}

off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = SeekTarget(position, seekMode, fPosition, (off_t)fLength);
	if (target < 0)
		return B_BAD_VALUE;
	fPosition = target;
	return target;
}

off_t
BMallocIO::Position() const
{
	return fPosition;
}

status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0 || (uint64)size > (uint64)SSIZE_MAX)
		return B_BAD_VALUE;
	if (size == 0) {
		free(fData);
		fData = NULL;
		fMallocSize = 0;
		fLength = 0;
		return B_OK;
	}
	status_t status = _Grow((size_t)size);
	if (status != B_OK)
		return status;
	if ((size_t)size > fLength)
		memset(fData + fLength, 0, (size_t)size - fLength);
	fLength = (size_t)size;
	return B_OK;
}

void
BMallocIO::SetBlockSize(size_t blockSize)
{
	fBlockSize = blockSize > 0 ? blockSize : 1;
}
