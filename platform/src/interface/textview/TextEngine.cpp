#include "interface/textview/TextEngine.h"

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <errno.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace BPrivate {

// A load going on: the whole file read and indexed on its own thread, into a buffer and a
// line index of its own, while the engine shows the first part.
struct TextEngine::Load
{
	TextBuffer buffer;
	LineIndex lines;
	TextBuffer old; // the text before the load, back when the load fails
	RunStyle style;
	int fd = -1;
	off_t offset = 0;
	int32 length = 0;
	std::atomic<bool> stopped{false};
	// Someone waits for the whole text: making pages on a second thread pays now.
	std::atomic<bool> hurry{false};
	std::mutex lock; // guards read and whenRead
	bool read = false;
	std::function<void()> whenRead;
	status_t status = B_ERROR;
	std::thread thread;

	~Load()
	{
		Stop();
		if (fd >= 0)
			close(fd);
	}

	void Run()
	{
		lines.BeginBuild(length);
		status = buffer.SetTextFromFile(
		    fd, offset, length, [this](const char* bytes, int32 chunkLength, int32 chunkOffset) {
			    if (stopped.load(std::memory_order_relaxed))
				    return (status_t)B_CANCELED;
			    return lines.AddChunk(bytes, chunkLength, chunkOffset);
		    },
		    &hurry);
		if (status == B_OK)
			status = lines.EndBuild(buffer.Length());
		std::function<void()> done;
		{
			std::lock_guard<std::mutex> guard(lock);
			read = true;
			done.swap(whenRead);
		}
		if (done)
			done();
	}

	void Stop()
	{
		stopped = true;
		if (thread.joinable())
			thread.join();
	}
};

TextEngine::TextEngine() : fWrap(fBuffer, fLines) {}

// A load still going on is stopped and its thread joined before the text goes.
TextEngine::~TextEngine()
{
	_CancelLoad();
}

void TextEngine::_CancelLoad()
{
	fLoad.reset();
}

status_t TextEngine::_Loaded(const RunStyle* style, bool indexed)
{
	status_t status = indexed ? B_OK : fLines.Build(fBuffer);
	if (status != B_OK) {
		// Keep the parts in step even when the index could not be built.
		fBuffer.SetText("", 0);
		fLines.Build("", 0);
	}
	RunStyle runStyle = style != nullptr ? *style : fStyles.StyleForInsert(0);
	fStyles.Reset(fBuffer.Length(), runStyle);
	status_t wrapStatus = fWrap.Reset();
	return status != B_OK ? status : wrapStatus;
}

status_t TextEngine::SetText(const char* data, int32 length, const RunStyle* style)
{
	FinishLoad();
	status_t status = fBuffer.SetText(data, length);
	if (status != B_OK)
		return status;
	return _Loaded(style, false);
}

status_t TextEngine::SetTextFromFile(int fd, off_t offset, int32 length, const RunStyle* style)
{
	FinishLoad();
	// The line index is built from each chunk as it arrives, while it is still in the cache.
	fLines.BeginBuild(length);
	status_t status = fBuffer.SetTextFromFile(
	    fd, offset, length, [this](const char* bytes, int32 chunkLength, int32 chunkOffset) {
		    return fLines.AddChunk(bytes, chunkLength, chunkOffset);
	    });
	if (status == B_OK)
		status = fLines.EndBuild(fBuffer.Length());
	if (status != B_OK) {
		// The old text is still there: index it again.
		fLines.Build(fBuffer);
		return status;
	}
	return _Loaded(style, true);
}

// Whole lines of what was read, so that the first part shows no line cut short; a first part
// without a line end stops before a cut UTF-8 sequence.
static int32 whole_lines(const char* bytes, int32 length)
{
	for (int32 i = length; i > 0; i--) {
		if (bytes[i - 1] == '\n')
			return i;
	}
	int32 end = length;
	for (int32 back = 0; back < 3 && end > 0 && ((uint8)bytes[end - 1] & 0xc0) == 0x80; back++)
		end--;
	if (end > 0 && (uint8)bytes[end - 1] >= 0xc0)
		end--;
	return end > 0 ? end : length;
}

status_t TextEngine::BeginLoad(int fd, off_t offset, int32 length, int32 firstBytes,
                               const RunStyle* style)
{
	FinishLoad();
	if (fd < 0 || offset < 0 || length < 0)
		return B_BAD_VALUE;
	if (firstBytes <= 0 || length <= firstBytes)
		return SetTextFromFile(fd, offset, length, style);
	std::string first;
	try {
		first.resize(firstBytes);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	int32 got = 0;
	while (got < firstBytes) {
		ssize_t bytes = pread(fd, &first[got], firstBytes - got, offset + got);
		if (bytes < 0) {
			if (errno == EINTR)
				continue;
			return B_IO_ERROR;
		}
		if (bytes == 0)
			break;
		got += (int32)bytes;
	}
	std::unique_ptr<Load> load(new (std::nothrow) Load);
	if (load == nullptr)
		return B_NO_MEMORY;
	load->fd = got == firstBytes ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
	if (load->fd < 0) {
		// The file ended within the first part, or no descriptor is left for a thread.
		return SetTextFromFile(fd, offset, length, style);
	}
	load->offset = offset;
	load->length = length;
	load->style = style != nullptr ? *style : fStyles.StyleForInsert(0);
	// The old text is kept aside until the whole file is in.
	load->old.Swap(fBuffer);
	status_t status = fBuffer.SetText(first.data(), whole_lines(first.data(), got));
	if (status == B_OK)
		status = _Loaded(&load->style, false);
	if (status != B_OK) {
		fBuffer.Swap(load->old);
		_Loaded(&load->style, false);
		return status;
	}
	Load* running = load.get();
	try {
		load->thread = std::thread([running] { running->Run(); });
	} catch (const std::system_error&) {
		// No thread: read the rest here.
		load->Run();
	}
	fLoad = std::move(load);
	return B_OK;
}

void TextEngine::WhenLoaded(std::function<void()> done)
{
	if (fLoad == nullptr || !done)
		return;
	{
		std::lock_guard<std::mutex> guard(fLoad->lock);
		if (!fLoad->read) {
			fLoad->whenRead = std::move(done);
			return;
		}
	}
	done();
}

status_t TextEngine::FinishLoad()
{
	if (fLoad == nullptr)
		return B_OK;
	std::unique_ptr<Load> load = std::move(fLoad);
	load->hurry = true;
	if (load->thread.joinable())
		load->thread.join();
	if (load->status != B_OK) {
		fBuffer.Swap(load->old);
		_Loaded(&load->style, false);
		return load->status;
	}
	fBuffer.Swap(load->buffer);
	fLines.Swap(load->lines);
	return _Loaded(&load->style, true);
}

status_t TextEngine::Insert(int32 offset, const char* data, int32 length, const RunStyle* style)
{
	FinishLoad();
	if (offset < 0 || offset > fBuffer.Length())
		return B_BAD_VALUE;
	if (length == 0)
		return B_OK;
	// Style first: it reads the style at the insertion point before the text moves.
	RunStyle runStyle = style != nullptr ? *style : fStyles.StyleForInsert(offset);
	status_t status = fBuffer.Insert(offset, data, length);
	if (status != B_OK)
		return status;
	int32 added = 0;
	status = fLines.Inserted(offset, data, length, &added);
	if (status == B_OK)
		status = fStyles.Inserted(offset, length, &runStyle);
	if (status == B_OK)
		status = fWrap.Inserted(offset, length, added);
	return status;
}

status_t TextEngine::Remove(int32 from, int32 to)
{
	FinishLoad();
	if (from < 0 || to > fBuffer.Length() || from > to)
		return B_BAD_VALUE;
	if (from == to)
		return B_OK;
	status_t status = fBuffer.Remove(from, to);
	if (status != B_OK)
		return status;
	int32 removed = 0;
	fLines.Removed(from, to, &removed);
	status = fStyles.Removed(from, to);
	if (status == B_OK)
		status = fWrap.Removed(from, to, removed);
	return status;
}

size_t TextEngine::MemoryUsage() const
{
	return fBuffer.MemoryUsage() + fLines.MemoryUsage() + fStyles.MemoryUsage() +
	       fWrap.MemoryUsage();
}

} // namespace BPrivate
