#include "interface/MenuTracker.h"

#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <Screen.h>

#include "app/LooperAccess.h"
#include "interface/WindowPrivate.h"

#include <math.h>

#include <mutex>

namespace BPrivate {

namespace {

std::mutex sLock;
MenuTracker* sCurrent = NULL;

// A release this soon after the press that opened a menu leaves it open (click to open).
const bigtime_t kClickTime = 400000;

bool
is_selectable(BMenuItem* item)
{
	return item && !dynamic_cast<BSeparatorItem*>(item) && item->IsEnabled();
}

} // namespace

MenuWindow::MenuWindow(BRect frame)
	: BWindow(frame, "menu", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
		  B_AVOID_FOCUS | B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			  | B_NOT_MINIMIZABLE | B_WILL_ACCEPT_FIRST_CLICK)
{
}

MenuTracker::MenuTracker()
	: fRoot(NULL), fRootIsBar(false), fHome(NULL), fEnteredMenu(false), fButtonDown(true),
	  fOpenAnyway(false), fDeliver(true), fAsync(true), fAutoDelete(false),
	  fHasClickRect(false), fPressedInMenu(false), fStart(system_time()), fResult(NULL), fDone(-1), fEnded(false)
{
}

MenuTracker::~MenuTracker()
{
	if (fDone >= 0)
		delete_sem(fDone);
}

bool
MenuTracker::IsTracking()
{
	std::lock_guard<std::mutex> lock(sLock);
	return sCurrent != NULL;
}

BMenu*
MenuTracker::OpenMenu(int32 depth)
{
	std::lock_guard<std::mutex> lock(sLock);
	if (sCurrent == NULL || depth < 0 || depth >= (int32)sCurrent->fLevels.size())
		return NULL;
	return sCurrent->fLevels[depth].menu;
}

void
MenuTracker::StartFromBar(BMenuBar* bar, BPoint where, bool byKeyboard)
{
	BWindow* window = bar->Window();
	if (window == NULL)
		return;
	{
		std::lock_guard<std::mutex> lock(sLock);
		if (sCurrent != NULL)
			return;
	}
	MenuTracker* tracker = new MenuTracker();
	tracker->fRoot = bar;
	tracker->fRootIsBar = true;
	tracker->fHome = window;
	tracker->fHomeTarget = BMessenger(bar, window);
	tracker->fButtonDown = !byKeyboard;
	tracker->fLevels.push_back(Level{bar, NULL});
	tracker->fStartWhere = bar->ConvertToScreen(where);
	{
		std::lock_guard<std::mutex> lock(sLock);
		sCurrent = tracker;
	}
	window->MenusBeginning();
	BMenuItem* item = bar->_ItemAt(where);
	if (item == NULL && byKeyboard)
		item = bar->ItemAt(0);
	if (item == NULL) {
		tracker->_End(NULL);
		delete tracker;
		return;
	}
	tracker->_Select(0, item, true);
	// Opened by keyboard: the first item of the menu is selected.
	if (byKeyboard && tracker->fLevels.size() > 1) {
		BMenu* menu = tracker->fLevels.back().menu;
		for (int32 i = 0; i < menu->CountItems(); i++) {
			BMenuItem* candidate = menu->ItemAt(i);
			if (candidate->IsMarked()) {
				tracker->_Select((int32)tracker->fLevels.size() - 1, candidate, false);
				break;
			}
		}
		if (menu->Selected() < 0) {
			for (int32 i = 0; i < menu->CountItems(); i++) {
				if (is_selectable(menu->ItemAt(i))) {
					tracker->_Select((int32)tracker->fLevels.size() - 1, menu->ItemAt(i), false);
					break;
				}
			}
		}
	}
}

BMenuItem*
MenuTracker::RunPopUp(BPopUpMenu* menu, BPoint where, bool deliver, bool openAnyway,
	const BRect* clickToOpen, bool async, bool autoDelete)
{
	{
		std::lock_guard<std::mutex> lock(sLock);
		if (sCurrent != NULL)
			return NULL;
	}
	MenuTracker* tracker = new MenuTracker();
	tracker->fRoot = menu;
	tracker->fRootIsBar = false;
	tracker->fDeliver = deliver;
	tracker->fAsync = async;
	tracker->fAutoDelete = autoDelete;
	tracker->fOpenAnyway = openAnyway;
	if (clickToOpen) {
		tracker->fHasClickRect = true;
		tracker->fClickToOpen = *clickToOpen;
	}
	// Was the button down when it opened? (Pressed by the click that asked for it.)
	BWindow* caller = dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(NULL)));
	tracker->fButtonDown = false;
	if (caller) {
		BPoint ignored;
		uint32 buttons = 0;
		WindowPrivate::GetMouse(caller, &ignored, &buttons);
		tracker->fButtonDown = buttons != 0;
		tracker->fStartWhere = caller->ConvertToScreen(ignored);
	}
	if (!async)
		tracker->fDone = create_sem(0, "pop-up menu");

	menu->_Relayout();
	float width, height;
	menu->GetPreferredSize(&width, &height);
	BRect frame(where.x, where.y, where.x + width, where.y + height);
	BRect screen = BScreen().Frame();
	if (frame.right > screen.right)
		frame.OffsetBy(screen.right - frame.right, 0);
	if (frame.bottom > screen.bottom)
		frame.OffsetBy(0, where.y - frame.bottom - 1 > screen.top ? where.y - height - 1 - frame.top
																  : screen.bottom - frame.bottom);
	if (frame.left < screen.left)
		frame.OffsetBy(screen.left - frame.left, 0);
	if (frame.top < screen.top)
		frame.OffsetBy(0, screen.top - frame.top);
	MenuWindow* window = new MenuWindow(frame);
	menu->MoveTo(0, 0);
	menu->ResizeTo(width, height);
	window->AddChild(menu);
	tracker->fHome = window;
	tracker->fHomeTarget = BMessenger(menu, window);
	tracker->fLevels.push_back(Level{menu, window});
	{
		std::lock_guard<std::mutex> lock(sLock);
		sCurrent = tracker;
	}
	window->Show();
	if (async)
		return NULL;

	// Synchronous: wait; a window thread keeps its window working meanwhile.
	if (caller && caller->IsLocked() && caller->LockingThread() == find_thread(NULL)) {
		for (;;) {
			if (acquire_sem_etc(tracker->fDone, 1, B_RELATIVE_TIMEOUT, 0) == B_OK)
				break;
			if (LooperAccess::DispatchOne(caller, 20000) == B_INTERRUPTED) {
				acquire_sem(tracker->fDone);
				break;
			}
		}
	} else {
		acquire_sem(tracker->fDone);
	}
	BMenuItem* result = tracker->fResult;
	delete tracker;
	return result;
}

void
MenuTracker::CloseAll()
{
	MenuTracker* tracker;
	BWindow* homeWindow;
	BMessenger home;
	bool async;
	{
		// Another thread may end and delete the tracker once the lock is gone.
		std::lock_guard<std::mutex> lock(sLock);
		tracker = sCurrent;
		if (tracker == NULL)
			return;
		homeWindow = tracker->fHome;
		home = tracker->fHomeTarget;
		async = tracker->fAsync;
	}
	// Only the home thread may end it; others ask.
	if (homeWindow && homeWindow->Thread() == find_thread(NULL)) {
		tracker->_End(NULL);
		if (async)
			delete tracker;
		return;
	}
	BMessage close(kMsgMenuTrackEvent);
	close.AddInt32("be:what", B_ESCAPE);
	close.AddBool("close", true);
	home.SendMessage(&close);
}

bool
MenuTracker::FilterInput(BWindow* window, BMessage* message)
{
	MenuTracker* tracker;
	BWindow* homeWindow;
	BMessenger home;
	bool async;
	{
		std::lock_guard<std::mutex> lock(sLock);
		tracker = sCurrent;
		if (tracker == NULL)
			return false;
		homeWindow = tracker->fHome;
		home = tracker->fHomeTarget;
		async = tracker->fAsync;
	}
	Event event;
	event.what = message->what;
	event.buttons = 0;
	event.modifiers = 0;
	event.bytes = NULL;
	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);
	event.buttons = (uint32)buttons;
	message->FindInt32("modifiers", &event.modifiers);
	message->FindString("bytes", &event.bytes);
	BPoint where;
	if (message->FindPoint("screen_where", &where) != B_OK) {
		if (message->FindPoint("where", &where) == B_OK)
			where = window->ConvertToScreen(where);
	}
	event.where = where;
	if (message->what == B_MOUSE_WHEEL_CHANGED || message->what == B_KEY_UP)
		return true;
	if (window == homeWindow && window->Thread() == find_thread(NULL)) {
		tracker->_Handle(event);
		// A synchronous tracker that ended belongs to its waiter now, which may have deleted it.
		bool ended;
		{
			std::lock_guard<std::mutex> lock(sLock);
			ended = sCurrent != tracker;
		}
		if (ended && async)
			delete tracker;
		return true;
	}
	BMessage forward(kMsgMenuTrackEvent);
	forward.AddInt32("be:what", (int32)event.what);
	forward.AddPoint("screen_where", where);
	forward.AddInt32("buttons", (int32)event.buttons);
	forward.AddInt32("modifiers", event.modifiers);
	if (event.bytes)
		forward.AddString("bytes", event.bytes);
	home.SendMessage(&forward);
	return true;
}

void
MenuTracker::HandleForwarded(BMenu* root, BMessage* message)
{
	MenuTracker* tracker;
	bool async;
	{
		std::lock_guard<std::mutex> lock(sLock);
		tracker = sCurrent;
		if (tracker == NULL || tracker->fRoot != root)
			return;
		async = tracker->fAsync;
	}
	if (message->GetBool("close", false)) {
		tracker->_End(NULL);
	} else {
		Event event;
		int32 what = 0, buttons = 0;
		message->FindInt32("be:what", &what);
		message->FindInt32("buttons", &buttons);
		event.what = (uint32)what;
		event.buttons = (uint32)buttons;
		event.modifiers = 0;
		message->FindInt32("modifiers", &event.modifiers);
		event.bytes = NULL;
		message->FindString("bytes", &event.bytes);
		message->FindPoint("screen_where", &event.where);
		tracker->_Handle(event);
	}
	bool ended;
	{
		std::lock_guard<std::mutex> lock(sLock);
		ended = sCurrent != tracker;
	}
	if (ended && async)
		delete tracker;
}

BRect
MenuTracker::_ScreenFrame(int32 level) const
{
	const Level& l = fLevels[level];
	if (l.window)
		return l.window->Frame();
	return l.menu->ConvertToScreen(l.menu->Bounds());
}

int32
MenuTracker::_LevelAt(BPoint where, BMenuItem** item) const
{
	for (int32 i = (int32)fLevels.size() - 1; i >= 0; i--) {
		BRect frame = _ScreenFrame(i);
		if (!frame.Contains(where))
			continue;
		BMenu* menu = fLevels[i].menu;
		BPoint local = where - frame.LeftTop() + menu->Bounds().LeftTop();
		if (item)
			*item = menu->_ItemAt(local);
		return i;
	}
	if (item)
		*item = NULL;
	return -1;
}

BMenu*
MenuTracker::_Deepest() const
{
	return fLevels.back().menu;
}

void
MenuTracker::_Redraw(int32 level)
{
	if (level < 0 || level >= (int32)fLevels.size())
		return;
	Level& l = fLevels[level];
	if (l.window) {
		if (l.window->Lock()) {
			l.menu->Invalidate();
			l.window->Unlock();
		}
	} else {
		l.menu->Invalidate();
	}
}

void
MenuTracker::_CloseAbove(int32 level)
{
	while ((int32)fLevels.size() > level + 1) {
		Level l = fLevels.back();
		fLevels.pop_back();
		if (l.window) {
			if (l.window->Lock()) {
				l.menu->_SetSelected(-1);
				l.window->RemoveChild(l.menu);
				l.window->Quit();
			}
		}
	}
}

void
MenuTracker::_Open(BMenu* menu, BMenuItem* from)
{
	if (menu == NULL || fLevels.empty())
		return;
	int32 parentLevel = (int32)fLevels.size() - 1;
	BRect parentFrame = _ScreenFrame(parentLevel);
	BMenu* parent = fLevels[parentLevel].menu;
	BRect itemFrame = from->Frame().OffsetByCopy(parentFrame.LeftTop() - parent->Bounds().LeftTop());
	menu->_Relayout();
	float width, height;
	menu->GetPreferredSize(&width, &height);
	BRect frame;
	BRect screen = BScreen().Frame();
	if (parent->Layout() == B_ITEMS_IN_ROW) {
		frame = BRect(itemFrame.left, parentFrame.bottom + 1, itemFrame.left + width,
			parentFrame.bottom + 1 + height);
		if (parent->fFieldBar) {
			// A field's menu opens over the field with the marked item over the box.
			frame.OffsetTo(parentFrame.left, parentFrame.top);
			int32 marked = menu->FindMarkedIndex();
			if (marked >= 0)
				frame.OffsetBy(0, -menu->ItemAt(marked)->Frame().top);
		}
	} else {
		frame = BRect(itemFrame.right + 1, itemFrame.top - 2, itemFrame.right + 1 + width,
			itemFrame.top - 2 + height);
		if (frame.right > screen.right)
			frame.OffsetTo(parentFrame.left - width - 1, frame.top);
	}
	if (frame.right > screen.right)
		frame.OffsetBy(screen.right - frame.right, 0);
	if (frame.bottom > screen.bottom)
		frame.OffsetBy(0, screen.bottom - frame.bottom);
	if (frame.left < screen.left)
		frame.OffsetBy(screen.left - frame.left, 0);
	if (frame.top < screen.top)
		frame.OffsetBy(0, screen.top - frame.top);
	MenuWindow* window = new MenuWindow(frame);
	menu->_SetSelected(-1);
	menu->MoveTo(0, 0);
	menu->ResizeTo(width, height);
	window->AddChild(menu);
	fLevels.push_back(Level{menu, window});
	window->Show();
}

void
MenuTracker::_Select(int32 level, BMenuItem* item, bool openSubmenu)
{
	if (level < 0 || level >= (int32)fLevels.size())
		return;
	BMenu* menu = fLevels[level].menu;
	int32 index = item ? menu->IndexOf(item) : -1;
	if (item && dynamic_cast<BSeparatorItem*>(item))
		index = -1;
	bool changed = menu->Selected() != index;
	if (changed || (int32)fLevels.size() > level + 1) {
		BMenu* open = (int32)fLevels.size() > level + 1 ? fLevels[level + 1].menu : NULL;
		if (!item || item->Submenu() != open || changed)
			_CloseAbove(level);
	}
	if (changed) {
		if (fLevels[level].window) {
			if (fLevels[level].window->Lock()) {
				menu->_SetSelected(index);
				fLevels[level].window->Unlock();
			}
		} else {
			menu->_SetSelected(index);
		}
	}
	if (openSubmenu && item && item->Submenu() && item->IsEnabled()
		&& (int32)fLevels.size() == level + 1)
		_Open(item->Submenu(), item);
}

void
MenuTracker::_End(BMenuItem* chosen)
{
	if (fEnded)
		return;
	fEnded = true;
	_CloseAbove(fRootIsBar ? 0 : -1);
	if (fRootIsBar) {
		fRoot->_SetSelected(-1);
		fLevels.clear();
	}
	{
		std::lock_guard<std::mutex> lock(sLock);
		if (sCurrent == this)
			sCurrent = NULL;
	}
	if (chosen) {
		// Choosing an item of a radio menu marks it.
		if (chosen->Menu() && chosen->Menu()->IsRadioMode())
			chosen->SetMarked(true);
	}
	if (fRootIsBar && fHome)
		fHome->MenusEnded();
	if (chosen && (fDeliver || fRootIsBar))
		chosen->Invoke();
	fResult = chosen;
	if (fAutoDelete)
		delete fRoot;
	if (fDone >= 0)
		release_sem(fDone);
}

void
MenuTracker::_Handle(const Event& event)
{
	if (fEnded)
		return;
	switch (event.what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			_Mouse(event);
			break;
		case B_KEY_DOWN:
			_Key(event);
			break;
	}
}

void
MenuTracker::_Mouse(const Event& event)
{
	BMenuItem* item = NULL;
	int32 level = _LevelAt(event.where, &item);
	switch (event.what) {
		case B_MOUSE_MOVED: {
			if (level < 0) {
				// Leaving a column keeps an open submenu's item selected.
				BMenu* deepest = _Deepest();
				int32 last = (int32)fLevels.size() - 1;
				if (deepest->Layout() != B_ITEMS_IN_ROW && deepest->Selected() >= 0
					&& !(last > 0 && fLevels[last].menu == NULL))
					_Select(last, NULL, false);
				break;
			}
			if (level > 0 || !fRootIsBar)
				fEnteredMenu = true;
			// Over the bar, only a title with a menu to show changes things.
			if (level == 0 && fRootIsBar && item == NULL)
				break;
			_Select(level, item, true);
			break;
		}
		case B_MOUSE_DOWN:
			fButtonDown = true;
			if (level < 0) {
				_End(NULL);
				break;
			}
			// A click on the open title closes the menu again.
			if (level == 0 && fRootIsBar && item && item->IsSelected() && fLevels.size() > 1
				) {
				_End(NULL);
				break;
			}
			fStart = system_time();
			fStartWhere = event.where;
			fEnteredMenu = false;
			fPressedInMenu = level > 0 || !fRootIsBar;
			_Select(level, item, true);
			break;
		case B_MOUSE_UP: {
			bool wasDown = fButtonDown;
			fButtonDown = false;
			if (!wasDown)
				break;
			bool quick = system_time() - fStart < kClickTime;
			BPoint moved = event.where - fStartWhere;
			// A quick click that opened a menu over the pointer does not choose from it.
			bool stayed = quick && fabsf(moved.x) < 3 && fabsf(moved.y) < 3;
			if (level >= 0 && item && item->Submenu() == NULL && !dynamic_cast<BSeparatorItem*>(item)
				&& !(level == 0 && fRootIsBar) && !(stayed && !fPressedInMenu)) {
				if (item->IsEnabled())
					_End(item);
				break;
			}
			bool inClickRect = fHasClickRect && fClickToOpen.Contains(event.where);
			if (level >= 0 || quick || !fEnteredMenu || fOpenAnyway || inClickRect)
				break; // stays open: click to open, click to choose
			_End(NULL);
			break;
		}
	}
}

void
MenuTracker::_Key(const Event& event)
{
	if (event.bytes == NULL || event.bytes[0] == 0)
		return;
	int32 last = (int32)fLevels.size() - 1;
	BMenu* menu = fLevels[last].menu;
	bool column = menu->Layout() != B_ITEMS_IN_ROW;
	auto step = [&](BMenu* m, int32 from, int32 direction) -> BMenuItem* {
		int32 count = m->CountItems();
		for (int32 n = 1; n <= count; n++) {
			int32 index = ((from < 0 ? (direction > 0 ? -1 : count) : from) + direction * n
							  + count * 2) % count;
			if (is_selectable(m->ItemAt(index)))
				return m->ItemAt(index);
		}
		return NULL;
	};
	auto moveBar = [&](int32 direction) {
		if (!fRootIsBar || fRoot->fFieldBar)
			return;
		BMenuItem* next = step(fRoot, fRoot->Selected(), direction);
		if (next == NULL)
			return;
		_Select(0, next, true);
		if (fLevels.size() > 1) {
			BMenu* opened = fLevels.back().menu;
			if (BMenuItem* first = step(opened, -1, 1))
				_Select((int32)fLevels.size() - 1, first, false);
		}
	};
	switch (event.bytes[0]) {
		case B_ESCAPE:
			if (last > 1 || (last == 1 && !fRootIsBar))
				_CloseAbove(last - 1);
			else
				_End(NULL);
			break;
		case B_DOWN_ARROW:
		case B_UP_ARROW:
			if (!column) {
				// On the bar: down opens the selected title's menu.
				BMenuItem* title = fRoot->ItemAt(fRoot->Selected());
				if (title && title->Submenu() && fLevels.size() == 1)
					_Select(0, title, true);
				break;
			}
			if (BMenuItem* next = step(menu, menu->Selected(),
					event.bytes[0] == B_DOWN_ARROW ? 1 : -1))
				_Select(last, next, false);
			break;
		case B_RIGHT_ARROW: {
			BMenuItem* selected = menu->ItemAt(menu->Selected());
			if (column && selected && selected->Submenu() && selected->IsEnabled()) {
				_Select(last, selected, true);
				if ((int32)fLevels.size() > last + 1) {
					if (BMenuItem* first = step(fLevels.back().menu, -1, 1))
						_Select(last + 1, first, false);
				}
			} else {
				moveBar(1);
			}
			break;
		}
		case B_LEFT_ARROW:
			if (last > 1 || (last == 1 && !fRootIsBar))
				_CloseAbove(last - 1);
			else
				moveBar(-1);
			break;
		case B_ENTER:
		case B_SPACE: {
			BMenuItem* selected = menu->ItemAt(menu->Selected());
			if (selected == NULL || !selected->IsEnabled())
				break;
			if (selected->Submenu()) {
				_Select(last, selected, true);
				if ((int32)fLevels.size() > last + 1) {
					if (BMenuItem* first = step(fLevels.back().menu, -1, 1))
						_Select(last + 1, first, false);
				}
			} else if (column) {
				_End(selected);
			}
			break;
		}
		default:
			// A command-key shortcut still works while the menu is open.
			if (fRootIsBar && (event.modifiers & B_COMMAND_KEY)) {
				_End(NULL);
			}
			break;
	}
}

} // namespace BPrivate
