// BListItem: one row of a list view (selection, enabled, outline level, expansion);
// BStringItem: a row showing a text.
#ifndef _LIST_ITEM_H
#define _LIST_ITEM_H

#include <Archivable.h>
#include <Rect.h>

class BFont;
class BMessage;
class BOutlineListView;
class BView;

class BListItem : public BArchivable {
public:
	BListItem(uint32 outlineLevel = 0, bool expanded = true);
	virtual ~BListItem();
	BListItem(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	float Height() const { return fHeight; }
	float Width() const { return fWidth; }
	bool IsSelected() const { return fSelected; }
	void Select() { fSelected = true; }
	void Deselect() { fSelected = false; }
	virtual void SetEnabled(bool on) { fEnabled = on; }
	bool IsEnabled() const { return fEnabled; }
	void SetHeight(float height) { fHeight = height; }
	void SetWidth(float width) { fWidth = width; }
	bool IsExpanded() const { return fExpanded; }
	void SetExpanded(bool expanded) { fExpanded = expanded; }
	uint32 OutlineLevel() const { return fLevel; }
	void SetOutlineLevel(uint32 level) { fLevel = level; }

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) = 0;
	// Sets the height (and width) from the owner's font.
	virtual void Update(BView* owner, const BFont* font);

private:
	friend class BOutlineListView;
	bool HasSubitems() const { return fHasSubitems; }

	float fWidth;
	float fHeight;
	uint32 fLevel;
	bool fSelected;
	bool fEnabled;
	bool fExpanded;
	bool fHasSubitems;
};

class BStringItem : public BListItem {
public:
	BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
	virtual ~BStringItem();
	BStringItem(BMessage* archive);
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false);
	virtual void SetText(const char* text);
	const char* Text() const { return fText; }
	virtual void Update(BView* owner, const BFont* font);

private:
	char* fText;
	float fBaselineOffset;
};

#endif // _LIST_ITEM_H
