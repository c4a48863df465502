// "Build Output": the live output of an editor window's build commands, one row per line of
// the command's standard output and error, with compiler errors and warnings marked. A click
// or Enter on a marked row opens that file at that line. The last row says how the command
// ended. Each editor window has one, made on its first build; closing it only hides it.
#ifndef KELM_BUILD_OUTPUT_WINDOW_H
#define KELM_BUILD_OUTPUT_WINDOW_H

#include <Window.h>

#include <string>
#include <vector>

class BListView;
class BScrollView;
struct CompilerLine;

class BuildOutputWindow : public BWindow
{
public:
	// Rows kept of one build; later output still reaches standard output.
	static const int32 kMaxRows = 20000;

	explicit BuildOutputWindow(BRect frame);
	virtual ~BuildOutputWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	// The frame of the output window of an editor window with frame `editor` on a screen of
	// frame `screen`: below the editor, lower when there is less room, else along the
	// screen's bottom.
	static BRect FrameFor(BRect editor, BRect screen);

	BListView* Rows() const { return fRows; }
	int32 Build() const { return fBuild; }
	// The row's text and, when it points into a file, where; `path` gets that file's path.
	bool RowAt(int32 index, std::string* text, CompilerLine* place,
	           std::string* path = NULL) const;

private:
	void Clear();
	void Start(BMessage* message);
	void AddRows(BMessage* message);
	void End(BMessage* message);
	void Open(int32 index);
	void ScrollToEnd(bool wasAtEnd);
	bool AtEnd() const;

	BListView* fRows;
	BScrollView* fScroll;
	int32 fBuild;
	std::string fFolder;
	// The folders a recursive make went into, innermost last.
	std::vector<std::string> fMakeFolders;
	// The folders it came out of last, the latest first.
	std::vector<std::string> fLeftFolders;
	static const size_t kLeftFoldersKept = 8;
	bool fFull;
};

#endif // KELM_BUILD_OUTPUT_WINDOW_H
