// The editor window: one per source file, with its menu bar, toolbar, text view in a scroll
// view and a status line. It owns the document's identity, saves it, asks before a changed
// document closes and tells the application when it goes.
#ifndef KELM_KELM_WINDOW_H
#define KELM_KELM_WINDOW_H

#include <Entry.h>
#include <OS.h>
#include <Window.h>

class BFilePanel;
class BMenuBar;
class BMessenger;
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

private:
	void BuildMenus();
	void ShowSavePanel(bool inDocumentFolder);

	thread_id MakeThread;
	thread_id CompileThread;
	KelmToolBar* ToolBar;
	BScrollView* ScrollView;
	BStringView* StatusView;
	KelmTextView* TextView;
	BMenuBar* MenuBar;
	entry_ref* DocumentRef;
	int16 WindowNumber;
	BFilePanel* SavePanel;
	BMessenger* SavePanelTarget;
};

#endif // KELM_KELM_WINDOW_H
