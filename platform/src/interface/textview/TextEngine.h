// The storage of a text view in one place: bytes, hard lines, style runs and visual lines,
// kept in step. The view's InsertText/DeleteText hooks call Insert/Remove; everything it
// asks about lines, offsets and positions it asks Lines() and Wrap().
#ifndef _TEXTVIEW_TEXT_ENGINE_H
#define _TEXTVIEW_TEXT_ENGINE_H

#include "interface/textview/LineIndex.h"
#include "interface/textview/StyleRuns.h"
#include "interface/textview/TextBuffer.h"
#include "interface/textview/WrapIndex.h"

#include <functional>
#include <memory>

namespace BPrivate {

class TextEngine
{
public:
	TextEngine();
	~TextEngine();
	TextEngine(const TextEngine&) = delete;
	TextEngine& operator=(const TextEngine&) = delete;

	// Replace the whole text in one style (the style of typed text when null).
	status_t SetText(const char* data, int32 length, const RunStyle* style = nullptr);
	status_t SetTextFromFile(int fd, off_t offset, int32 length, const RunStyle* style = nullptr);

	// The same for a big file, on a thread of its own: the text is at once the whole lines of
	// its first firstBytes (ready to show), and becomes the whole file in FinishLoad. Until
	// then it may only be read; each of SetText, SetTextFromFile, BeginLoad, Insert and Remove
	// finishes the load first. A read error keeps the old text, as SetTextFromFile does.
	status_t BeginLoad(int fd, off_t offset, int32 length, int32 firstBytes,
	                   const RunStyle* style = nullptr);
	bool Loading() const { return fLoad != nullptr; }
	// done runs once the whole file is read (or its read failed), on the loading thread, or
	// here and now when it already is; never once the load was finished or the engine gone.
	void WhenLoaded(std::function<void()> done);
	// Waits for the rest of the file (hurrying it up) and puts the whole text in; on a read
	// error the text from before BeginLoad comes back (in one style) and the error is returned.
	status_t FinishLoad();

	// Insert takes style, or without one the style typed text takes at offset.
	status_t Insert(int32 offset, const char* data, int32 length, const RunStyle* style = nullptr);
	status_t Remove(int32 from, int32 to);

	const TextBuffer& Buffer() const { return fBuffer; }
	const LineIndex& Lines() const { return fLines; }
	StyleRuns& Styles() { return fStyles; }
	const StyleRuns& Styles() const { return fStyles; }
	WrapIndex& Wrap() { return fWrap; }

	int32 Length() const { return fBuffer.Length(); }
	const char* Text() const { return fBuffer.Text(); }

	// Bytes held for the text and all its indexes.
	size_t MemoryUsage() const;

private:
	struct Load;

	status_t _Loaded(const RunStyle* style, bool indexed);
	void _CancelLoad();

	TextBuffer fBuffer;
	LineIndex fLines;
	StyleRuns fStyles;
	WrapIndex fWrap;
	std::unique_ptr<Load> fLoad;
};

} // namespace BPrivate

#endif // _TEXTVIEW_TEXT_ENGINE_H
