#include "interface/textview/TextEngine.h"

namespace BPrivate {

TextEngine::TextEngine() : fWrap(fBuffer, fLines) {}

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
	status_t status = fBuffer.SetText(data, length);
	if (status != B_OK)
		return status;
	return _Loaded(style, false);
}

status_t TextEngine::SetTextFromFile(int fd, off_t offset, int32 length, const RunStyle* style)
{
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

status_t TextEngine::Insert(int32 offset, const char* data, int32 length, const RunStyle* style)
{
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
