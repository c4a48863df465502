// The editor window: one per source file, with its menu bar, toolbar, text view in a scroll
// view and a status line. It owns the document's identity, saves it, asks before a changed
// document closes and tells the application when it goes.
#ifndef KELM_KELM_WINDOW_H
#define KELM_KELM_WINDOW_H

#include <Entry.h>
#include <Messenger.h>
#include <OS.h>
#include <SafeSave.h>
#include <Window.h>

class BFilePanel;
class BMenuBar;
class BPath;
class BScrollView;
class BStringView;
class KelmTextView;
class KelmToolBar;

class KelmWindow : public BWindow
{
public:
	KelmWindow(BRect frame, entry_ref* ref, int16 number, BMessage* settings);
	virtual ~KelmWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	// Build commands (kelm/build/): run in a thread of their own, started by PROJECT_COMPILE
	// and PROJECT_MAKE. An override takes the document with TakeDocument() first.
	virtual void Compile();
	virtual void Make();
	static int32 TCompile(void* window);
	static int32 TMake(void* window);

	status_t SaveText(entry_ref* ref);
	void CreateSavePanel();
	void DeleteSavePanel();
	void AdaptTitle();

	KelmToolBar* ToolBarView() const { return ToolBar; }
	KelmTextView* TextViewOf() const { return TextView; }
	BScrollView* ScrollViewOf() const { return ScrollView; }
	BStringView* StatusViewOf() const { return StatusView; }
	BMenuBar* MenuBarOf() const { return MenuBar; }
	const entry_ref* Document() const { return DocumentRef; }
	BFilePanel* SavePanelOf() const { return SavePanel; }
	thread_id LastCompileThread() const { return CompileThread; }
	thread_id LastMakeThread() const { return MakeThread; }
	// The window showing this window's build output; invalid before the first build.
	BMessenger BuildOutputOf() const { return BuildOutput; }
	// Puts the caret at a line and column (from 1) of the text, as a compiler counts them.
	void GoToPlace(int32 line, int32 column);

private:
	void BuildMenus();
	void ShowSavePanel(bool inDocumentFolder);
	void StartBuild(uint32 what);
	void StartBuildOutput();

protected:
	// In a build thread: copies the document's path and folder, then lets the window
	// thread go on. False for an untitled document.
	bool TakeDocument(BPath* file, BPath* folder);
	// The same, also copying where the build's output goes and the build's number.
	bool TakeDocument(BPath* file, BPath* folder, BMessenger* output, int32* build);

private:
	thread_id MakeThread;
	thread_id CompileThread;
	KelmToolBar* ToolBar;
	BScrollView* ScrollView;
	BStringView* StatusView;
	KelmTextView* TextView;
	BMenuBar* MenuBar;
	entry_ref* DocumentRef;
	// The file as it was loaded or last saved, so that a save notices another program's change.
	safe_save_identity DocumentIdentity;
	// Loaded from a file that may only be read: the title says so.
	bool DocumentReadOnly;
	int16 WindowNumber;
	BFilePanel* SavePanel;
	BMessenger* SavePanelTarget;
	// Held by the window thread while a build thread starts (kelm/build/).
	sem_id BuildGate;
	BMessenger BuildOutput;
	int32 BuildNumber;
};

#endif // KELM_KELM_WINDOW_H
