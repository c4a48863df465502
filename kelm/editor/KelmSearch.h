// The find window: a Find field (and in replace mode a replacement field) with its buttons.
// It never touches the text view: a confirmed request is posted back to the view, and the
// window closes.
#ifndef KELM_KELM_SEARCH_H
#define KELM_KELM_SEARCH_H

#include <Messenger.h>
#include <Window.h>

class BButton;
class BTextControl;

class KelmSearch : public BWindow
{
public:
	// Copies heading and text; target receives the request.
	KelmSearch(BRect frame, const char* heading, const char* text, BHandler* target, bool findOnly);
	virtual ~KelmSearch();

	virtual void MessageReceived(BMessage* message);
	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	// Fills in the fields, posts the request to the target, deletes it and closes the window.
	void ExtractToMsg(BMessage* message);

	BTextControl* FindControlOf() const { return FindControl; }
	BTextControl* ReplaceControlOf() const { return ReplaceControl; }
	BButton* SearchButtonOf() const { return SearchButton; }
	BButton* ReplaceButtonOf() const { return ReplaceButton; }
	BButton* ReplaceAllButtonOf() const { return ReplaceAllButton; }
	BButton* CancelButtonOf() const { return CancelButton; }
	bool IsFindOnly() const { return FindOnly; }

private:
	BTextControl* FindControl;
	BTextControl* ReplaceControl;
	BButton* SearchButton;
	BButton* ReplaceButton;
	BButton* ReplaceAllButton;
	BButton* CancelButton;
	// A messenger rather than the bare handler: a request made after the editor window
	// closed goes nowhere instead of into a deleted view.
	BMessenger Target;
	bool FindOnly;
};

#endif // KELM_KELM_SEARCH_H
