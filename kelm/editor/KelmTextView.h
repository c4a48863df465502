// The editable text of an editor window: loads its file, applies the editor settings, tells
// its window of the first change after a load or save, keeps the status line up to date,
// offers a context menu on the secondary button and prints itself.
#ifndef KELM_KELM_TEXT_VIEW_H
#define KELM_KELM_TEXT_VIEW_H

#include <Font.h>
#include <SafeSave.h>
#include <TextView.h>

#include <string>

class BMenuItem;
class SyntaxHighlighter;
class BPopUpMenu;
class BStringView;
struct entry_ref;

class KelmTextView : public BTextView
{
public:
	KelmTextView(BRect frame, BMessage* settings, BStringView* statusView, entry_ref* ref);
	virtual ~KelmTextView();

	virtual void MessageReceived(BMessage* message);
	virtual void MouseDown(BPoint where);
	virtual void Pulse();
	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();

	void AdjustView(BMessage* settings);
	void LoadFile(entry_ref* ref);
	// What the load found: the file it read, whether only reading was allowed, and whether the
	// file was refused as too large for the view (then nothing of it was loaded).
	const safe_save_identity& LoadedIdentity() const { return fLoaded; }
	bool LoadedReadOnly() const { return fReadOnly; }
	bool LoadRefused() const { return fRefused; }
	// A save in place of the file was killed before it ended (see SafeSave.h).
	bool LoadInterrupted() const { return fInterrupted; }

	// Printing: the page setup dialog (B_OK when confirmed), and the whole text on pages of
	// whole lines; both keep the dialogs' settings for this view only.
	status_t PageSetup(const char* jobName);
	void Print(const char* jobName);

	void TextSaved() { Saved = true; }
	bool TextChanged() { return !Saved; }

	BPopUpMenu* PopUpMenu() const { return PopUp; }

	// Find and replace: the next occurrence after the selection's start, wrapping to the top.
	bool Find(const char* text);
	void Replace(const char* text, const char* replacement);
	void ReplaceAll(const char* text, const char* replacement);
	const char* LastFindText() const { return LastFind; }
	const char* LastReplaceText() const { return LastReplace; }

	// C and C++ colouring: on when switched on and the document's name is a source file's.
	void SetSyntaxHighlighting(bool on);
	bool SyntaxHighlighting() const { return fHighlighting; }
	void SetDocumentName(const char* name);
	bool IsColored() const;
	SyntaxHighlighter* Highlighter() const { return fHighlighter; }

	// Inserts the comment-header template at the caret.
	virtual void CommentHeader();

protected:
	virtual void InsertText(const char* text, int32 length, int32 offset,
	                        const text_run_array* runs);
	virtual void DeleteText(int32 fromOffset, int32 toOffset);

private:
	void NoteChange();
	void UpdateColorizer();
	void OpenFindWindow(bool findOnly);
	void ApplyWhole(const std::string& result);
	void ReplaceOneLap(const char* text, int32 patternLength, const char* replacement,
	                   int32 replacementLength, int32 start);
	static void Remember(char** slot, const char* text);

	char* LastFind;
	char* LastReplace;
	BPopUpMenu* PopUp;
	BMenuItem* UndoItem;
	BMenuItem* PasteItem;
	BMenuItem* CopyItem;
	BMenuItem* SelectAllItem;
	BMenuItem* CutItem;
	BMenuItem* ClearSelectedItem;
	BMenuItem* ShowToolbarItem;
	bool Saved;
	BStringView* StatusView;
	BMessage* PrintSettings;
	double TotalMemory;
	double UsedMemory;
	BFont TextFont;
	// Set while the file is read in at construction, which is no change.
	bool fLoading;
	safe_save_identity fLoaded;
	bool fReadOnly;
	bool fRefused;
	bool fInterrupted;
	SyntaxHighlighter* fHighlighter;
	bool fHighlighting;
	bool fSourceName;
};

#endif // KELM_KELM_TEXT_VIEW_H
