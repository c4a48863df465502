// BTabView: a row of tabs over a box; each tab (BTab) holds a view, and the selected tab's view
// is the one shown in the box (the container view).
#ifndef _TAB_VIEW_H
#define _TAB_VIEW_H

#include <Archivable.h>
#include <View.h>

class BList;

enum tab_position {
	B_TAB_FIRST = 999,
	B_TAB_FRONT,
	B_TAB_ANY
};

class BTab : public BArchivable {
public:
	// The tab owns its view and deletes it.
	BTab(BView* tabView = NULL);
	virtual ~BTab();
	// Archives hold "_label" and "_disable"; the tab's view is archived by its tab view.
	BTab(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	// The label is the view's name unless one is set.
	const char* Label() const;
	virtual void SetLabel(const char* label);
	bool IsSelected() const;
	// Puts the tab's view into `owner` (the tab view's container) / takes it out again.
	virtual void Select(BView* owner);
	virtual void Deselect();
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	void MakeFocus(bool inFocus = true);
	bool IsFocus() const;
	// The old view is deleted.
	virtual void SetView(BView* view);
	BView* View() const;

	virtual void DrawFocusMark(BView* owner, BRect frame);
	virtual void DrawLabel(BView* owner, BRect frame);
	virtual void DrawTab(BView* owner, BRect frame, tab_position position, bool full = true);

private:
	BView* fView;
	char* fLabel;
	bool fSelected;
	bool fEnabled;
	bool fFocus;
};

class BTabView : public BView {
public:
	BTabView(BRect frame, const char* name, button_width width = B_WIDTH_AS_USUAL,
		uint32 resizingMode = B_FOLLOW_ALL,
		uint32 flags = B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_NAVIGABLE_JUMP
			| B_FRAME_EVENTS | B_NAVIGABLE);
	virtual ~BTabView();
	// Archives add "_but_width", "_high", "_sel" and, when deep, each tab ("_l_items") with its
	// view ("_view_list").
	BTabView(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MakeFocus(bool focused = true);
	virtual void FrameResized(float width, float height);

	// A NULL tab makes a new BTab. The first tab added is selected.
	virtual void AddTab(BView* target, BTab* tab = NULL);
	// The tab is the caller's again (with its view); NULL for a bad index.
	virtual BTab* RemoveTab(int32 index);
	virtual BTab* TabAt(int32 index) const;
	int32 CountTabs() const;
	virtual void Select(int32 index);
	int32 Selection() const;
	virtual void SetFocusTab(int32 index, bool focused);
	int32 FocusTab() const;

	virtual void SetTabWidth(button_width width);
	button_width TabWidth() const;
	virtual void SetTabHeight(float height);
	float TabHeight() const;
	virtual BRect TabFrame(int32 index) const;
	virtual void DrawTabs();
	virtual BRect DrawBox(BRect selectedTabFrame);

	BView* ContainerView() const;
	BView* ViewForTab(int32 index) const;

private:
	float _TabWidth(int32 index) const;
	BRect _ContainerFrame() const;

	BList* fTabs;
	BView* fContainer;
	int32 fSelection;
	int32 fFocus;
	button_width fWidth;
	float fTabHeight;
};

#endif // _TAB_VIEW_H
