#include "interface/textview/TextBuffer.h"

#include <atomic>
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace BPrivate {

static const int32 kMinGap = 256;
static const int32 kMaxGap = 8 * 1024 * 1024;
static const int32 kMaxLength = INT32_MAX - kMaxGap - 1;
// Gaps at least this long give their pages back when they move far.
static const int32 kReleasedGap = 64 * 1024;

// Plain pages, no MADV_HUGEPAGE: where huge pages are given only on request, each 2 MB fault
// may compact memory first, which made a 50 MB load take 220 ms instead of 20.
static char* allocate_text(size_t bytes)
{
	return (char*)malloc(bytes);
}

// Makes the pages of [data, data + bytes) in one call instead of one fault each (where the
// kernel can): fresh pages are a third of the time a big load takes.
static void populate(char* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
	const uintptr_t kPage = 4096;
	uintptr_t start = ((uintptr_t)data + kPage - 1) & ~(kPage - 1);
	uintptr_t end = ((uintptr_t)data + bytes) & ~(kPage - 1);
	if (end > start)
		madvise((void*)start, end - start, MADV_POPULATE_WRITE);
#else
	(void)data;
	(void)bytes;
#endif
}

// Makes the pages of a big block ahead of the reader on a thread of its own, so that the
// kernel clears them while the text is read and indexed. Either side may touch a page
// first: populating writes nothing.
class Populator
{
public:
	Populator() = default;
	Populator(char* data, size_t bytes) { Start(data, bytes); }
	~Populator() { Stop(); }

	void Start(char* data, size_t bytes)
	{
		if (bytes < 8 * 1024 * 1024 || fThread.joinable())
			return;
		try {
			fThread = std::thread([this, data, bytes] {
				const size_t kStep = 2 * 1024 * 1024;
				for (size_t done = 0; done < bytes && !fStopped; done += kStep)
					populate(data + done, bytes - done < kStep ? bytes - done : kStep);
			});
		} catch (const std::system_error&) {
			// No thread: the reader makes its pages itself.
		}
	}

	// Returns once the thread has ended: the block may be freed then.
	void Stop()
	{
		fStopped = true;
		if (fThread.joinable())
			fThread.join();
	}

private:
	std::atomic<bool> fStopped{false};
	std::thread fThread;
};

TextBuffer::TextBuffer() : fData(nullptr), fGapStart(0), fGapLength(0), fLength(0), fCapacity(0) {}

TextBuffer::~TextBuffer()
{
	free(fData);
}

// Room to type after a load: small next to the text (the load budget is 1.5x), large enough
// that bursts of typing and pasting don't reallocate.
int32 TextBuffer::_GapFor(int32 length)
{
	int32 gap = length / 16;
	if (gap < kMinGap)
		gap = kMinGap;
	if (gap > kMaxGap)
		gap = kMaxGap;
	return gap;
}

status_t TextBuffer::SetText(const char* data, int32 length)
{
	if (length < 0 || length > kMaxLength || (length > 0 && data == nullptr))
		return B_BAD_VALUE;
	int32 gap = _GapFor(length) / 4 + 1;
	char* buffer = allocate_text((size_t)length + gap);
	if (buffer == nullptr)
		return B_NO_MEMORY;
	if (length > 0) {
		if (length >= 1024 * 1024)
			populate(buffer, length);
		memcpy(buffer, data, length);
	}
	free(fData);
	fData = buffer;
	fLength = length;
	fCapacity = length + gap;
	fGapStart = length;
	fGapLength = gap;
	fSteppedDistance = 0;
	return B_OK;
}

status_t TextBuffer::SetTextFromFile(int fd, off_t offset, int32 length,
                                     const ChunkFunction& chunkRead,
                                     const std::atomic<bool>* populateWhen)
{
	if (fd < 0 || offset < 0 || length < 0 || length > kMaxLength)
		return B_BAD_VALUE;
	int32 gap = _GapFor(length) / 4 + 1;
	char* buffer = allocate_text((size_t)length + gap);
	if (buffer == nullptr)
		return B_NO_MEMORY;
	// Chunks small enough to still be in the cache when chunkRead looks at them.
	const int32 kChunk = 512 * 1024;
	int32 done = 0;
	status_t status = B_OK;
	{
		Populator populator;
		if (populateWhen == nullptr)
			populator.Start(buffer, length);
		while (done < length) {
			if (populateWhen != nullptr && populateWhen->load(std::memory_order_relaxed))
				populator.Start(buffer + done, length - done);
			int32 want = length - done < kChunk ? length - done : kChunk;
			ssize_t bytes = pread(fd, buffer + done, want, offset + done);
			if (bytes < 0) {
				if (errno == EINTR)
					continue;
				status = B_IO_ERROR;
				break;
			}
			if (bytes == 0)
				break;
			if (chunkRead) {
				status = chunkRead(buffer + done, (int32)bytes, done);
				if (status != B_OK)
					break;
			}
			done += (int32)bytes;
		}
		if (status != B_OK)
			populator.Stop();
	}
	if (status != B_OK) {
		free(buffer);
		return status;
	}
	free(fData);
	fData = buffer;
	fLength = done;
	fCapacity = length + gap;
	fGapStart = done;
	fGapLength = fCapacity - done;
	fSteppedDistance = 0;
	return B_OK;
}

void TextBuffer::Swap(TextBuffer& other)
{
	std::swap(fData, other.fData);
	std::swap(fGapStart, other.fGapStart);
	std::swap(fSteppedDistance, other.fSteppedDistance);
	std::swap(fGapLength, other.fGapLength);
	std::swap(fLength, other.fLength);
	std::swap(fCapacity, other.fCapacity);
}

// The pages inside a gap that landed on text: their bytes are stale, and until typing reaches
// them they need not stay resident (a big file's gap is most of a megabyte).
static void release_gap(char* gap, size_t bytes)
{
	const uintptr_t kPage = 4096;
	uintptr_t start = ((uintptr_t)gap + kPage - 1) & ~(kPage - 1);
	uintptr_t end = ((uintptr_t)gap + bytes) & ~(kPage - 1);
	if (end > start)
		madvise((void*)start, end - start, MADV_DONTNEED);
}

void TextBuffer::_ShiftGap(int32 offset) const
{
	if (offset < fGapStart)
		memmove(fData + offset + fGapLength, fData + offset, fGapStart - offset);
	else if (offset > fGapStart)
		memmove(fData + fGapStart, fData + fGapStart + fGapLength, offset - fGapStart);
	fGapStart = offset;
}

void TextBuffer::_MoveGap(int32 offset) const
{
	if (offset == fGapStart)
		return;
	int32 distance = offset < fGapStart ? fGapStart - offset : offset - fGapStart;
	_ShiftGap(offset);
	fSteppedDistance = 0;
	// Only a gap that moved past its own length lies wholly on old text.
	if (fGapLength >= kReleasedGap && distance >= fGapLength)
		release_gap(fData + fGapStart, fGapLength);
}

bool TextBuffer::MoveGapToward(int32 offset, int32 most) const
{
	if (offset < 0 || offset > fLength)
		return true;
	int32 step = offset - fGapStart;
	if (step > most)
		step = most;
	else if (step < -most)
		step = -most;
	// The pages go back once, where the steps end: given back after every step, each next
	// step would fault them in again.
	_ShiftGap(fGapStart + step);
	fSteppedDistance += step < 0 ? -(int64)step : step;
	if (fGapStart != offset)
		return false;
	if (fGapLength >= kReleasedGap && fSteppedDistance >= fGapLength)
		release_gap(fData + fGapStart, fGapLength);
	fSteppedDistance = 0;
	return true;
}

status_t TextBuffer::_MakeRoom(int32 length)
{
	// One byte always stays free for the terminating NUL of Text().
	if (fGapLength > length)
		return B_OK;
	if (length > kMaxLength - fLength)
		return B_NO_MEMORY;
	int32 newLength = fLength + length;
	int32 capacity = newLength + _GapFor(newLength) + 1;
	// Gap to the end first: realloc then moves (or remaps) a single block.
	_MoveGap(fLength);
	char* data = (char*)realloc(fData, capacity);
	if (data == nullptr)
		return B_NO_MEMORY;
	fData = data;
	fCapacity = capacity;
	fGapLength = capacity - fLength;
	return B_OK;
}

status_t TextBuffer::Insert(int32 offset, const char* data, int32 length)
{
	if (offset < 0 || offset > fLength || length < 0 || (length > 0 && data == nullptr))
		return B_BAD_VALUE;
	if (length == 0)
		return B_OK;
	// data may point into this buffer (re-inserting part of the text): keep a copy then.
	std::string copy;
	if (data >= fData && data < fData + fCapacity) {
		copy.assign(data, length);
		data = copy.data();
	}
	status_t status = _MakeRoom(length);
	if (status != B_OK)
		return status;
	_MoveGap(offset);
	memcpy(fData + fGapStart, data, length);
	fGapStart += length;
	fGapLength -= length;
	fLength += length;
	return B_OK;
}

status_t TextBuffer::Remove(int32 from, int32 to)
{
	if (from < 0 || to > fLength || from > to)
		return B_BAD_VALUE;
	if (from == to)
		return B_OK;
	// Whichever end of the range is nearer the gap decides where the gap goes.
	if (from <= fGapStart && to >= fGapStart) {
		fGapStart = from;
	} else if (to < fGapStart) {
		_MoveGap(to);
		fGapStart = from;
	} else {
		_MoveGap(from);
	}
	fGapLength += to - from;
	fLength -= to - from;
	return B_OK;
}

int32 TextBuffer::GetText(int32 offset, int32 length, char* out) const
{
	if (offset < 0 || length <= 0 || offset >= fLength || out == nullptr)
		return 0;
	if (length > fLength - offset)
		length = fLength - offset;
	int32 end = offset + length;
	int32 copied = 0;
	if (offset < fGapStart) {
		int32 before = (end < fGapStart ? end : fGapStart) - offset;
		memcpy(out, fData + offset, before);
		copied = before;
	}
	if (end > fGapStart) {
		int32 start = offset > fGapStart ? offset : fGapStart;
		memcpy(out + copied, fData + start + fGapLength, end - start);
	}
	return length;
}

const char* TextBuffer::Text() const
{
	if (fData == nullptr)
		return "";
	_MoveGap(fLength);
	fData[fLength] = '\0';
	return fData;
}

const char* TextBuffer::Span(int32 offset, int32 length, std::string& scratch) const
{
	if (offset < 0 || length < 0 || offset + length > fLength)
		return nullptr;
	if (fData == nullptr)
		return "";
	if (offset + length <= fGapStart)
		return fData + offset;
	if (offset >= fGapStart)
		return fData + offset + fGapLength;
	scratch.resize(length);
	GetText(offset, length, scratch.data());
	return scratch.data();
}

const char* TextBuffer::RangePointer(int32 offset, int32 length) const
{
	if (offset < 0 || length < 0 || offset + length > fLength)
		return nullptr;
	if (fData == nullptr)
		return "";
	if (offset < fGapStart && offset + length > fGapStart) {
		// Move the gap past whichever side of the range is shorter.
		if (fGapStart - offset < offset + length - fGapStart)
			_MoveGap(offset);
		else
			_MoveGap(offset + length);
	}
	return offset >= fGapStart ? fData + offset + fGapLength : fData + offset;
}

} // namespace BPrivate
