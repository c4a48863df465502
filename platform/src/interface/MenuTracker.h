// Tracks open menus: the menu windows, the selection, mouse and keys, the item chosen.
// One tracking session at a time. Its logic runs on the thread of its home window (the
// menu bar's window, or the pop-up's own window); input that reaches other windows while a
// menu is open is forwarded there.
#ifndef _BPRIVATE_MENU_TRACKER_H
#define _BPRIVATE_MENU_TRACKER_H

#include <OS.h>
#include <Messenger.h>
#include <Rect.h>
#include <Window.h>

#include <vector>

class BMenu;
class BMenuBar;
class BMenuItem;
class BPopUpMenu;

namespace BPrivate {

enum {
	kMsgMenuTrackEvent = '_mte'
};

// A borderless window that never takes the focus, holding one open menu.
class MenuWindow : public BWindow {
public:
	explicit MenuWindow(BRect frame);
	bool QuitRequested() override { return false; }
};

class MenuTracker {
public:
	// From BMenuBar::MouseDown (window locked, its thread): opens the title under `where`
	// (view coordinates of the bar).
	static void StartFromBar(BMenuBar* bar, BPoint where, bool byKeyboard);
	// Opens `menu` at `where` (screen) in its own window. Synchronous: waits, then returns
	// the chosen item. Asynchronous: returns NULL at once.
	static BMenuItem* RunPopUp(BPopUpMenu* menu, BPoint where, bool deliver, bool openAnyway,
		const BRect* clickToOpen, bool async, bool autoDelete);
	static bool IsTracking();
	// The menu whose window is open, or NULL: for tests.
	static BMenu* OpenMenu(int32 depth);
	// A forwarded event arrived at the root menu of a session.
	static void HandleForwarded(BMenu* root, BMessage* message);
	// InterfaceHooks::inputFilter.
	static bool FilterInput(BWindow* window, BMessage* message);
	// Ends any session; nothing is chosen.
	static void CloseAll();

private:
	struct Level {
		BMenu* menu;
		MenuWindow* window; // NULL for a menu bar, which lives in its own window
	};
	struct Event {
		uint32 what;
		BPoint where; // screen
		uint32 buttons;
		int32 modifiers;
		const char* bytes;
	};

	MenuTracker();
	~MenuTracker();
	void _Handle(const Event& event);
	void _Mouse(const Event& event);
	void _Key(const Event& event);
	// The deepest level whose menu contains `where`, or -1; the item under it.
	int32 _LevelAt(BPoint where, BMenuItem** item) const;
	void _Select(int32 level, BMenuItem* item, bool openSubmenu);
	void _Open(BMenu* menu, BMenuItem* from);
	void _CloseAbove(int32 level);
	void _End(BMenuItem* chosen);
	void _Redraw(int32 level);
	BRect _ScreenFrame(int32 level) const;
	BMenu* _Deepest() const;

	BMenu* fRoot;
	bool fRootIsBar;
	BWindow* fHome;
	BMessenger fHomeTarget;
	std::vector<Level> fLevels;
	bool fEnteredMenu;
	bool fButtonDown;
	bool fOpenAnyway;
	bool fDeliver;
	bool fAsync;
	bool fAutoDelete;
	bool fHasClickRect;
	bool fPressedInMenu; // the press being tracked was inside an open menu
	BPoint fStartWhere;
	BRect fClickToOpen;
	bigtime_t fStart;
	BMenuItem* fResult;
	sem_id fDone;
	bool fEnded;
};

} // namespace BPrivate

#endif // _BPRIVATE_MENU_TRACKER_H
