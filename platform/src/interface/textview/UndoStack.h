// Multi-level undo and redo of a text's edits. Every change is recorded as the insert or
// remove it was; a step is what one B_UNDO takes back. Consecutive typing joins one step
// until a boundary (caret moved, paste, cut, save ...). Undo and redo hand back the edits to
// apply, in order, so the view runs each through its own InsertText/DeleteText hooks.
#ifndef _TEXTVIEW_UNDO_STACK_H
#define _TEXTVIEW_UNDO_STACK_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

struct TextEdit
{
	enum Kind { kInsert, kRemove };
	Kind kind;
	int32 offset;
	// The bytes inserted, or the bytes removed from [offset, offset + bytes.size()).
	std::string bytes;
};

class UndoStack
{
public:
	UndoStack() = default;

	// What the recorded edit was: typing (keys) coalesces with the typing before it when it
	// continues at the same place; everything else starts and ends a step of its own unless
	// grouped with BeginGroup/EndGroup.
	void RecordInsert(int32 offset, const char* bytes, int32 length, bool typing);
	void RecordRemove(int32 offset, const char* bytes, int32 length, bool typing);

	// The next edit starts a new step (caret moves, clicks, focus changes).
	void BreakStep() { fOpen = false; }
	// Edits between these form one step (a paste over a selection, a replace-all). Nests.
	void BeginGroup();
	void EndGroup();

	bool CanUndo() const { return fDone > 0; }
	bool CanRedo() const { return fDone < (int32)fSteps.size(); }
	// The edits that undo (redo) one step, to be applied in the order given.
	status_t Undo(std::vector<TextEdit>& edits);
	status_t Redo(std::vector<TextEdit>& edits);

	// The text is saved as it is now; IsSaved tells whether undo/redo brought it back there.
	void MarkSaved();
	bool IsSaved() const { return fSaved == fDone; }

	void Clear();
	// Steps kept at most (oldest dropped first); 0 means no limit.
	void SetLimit(int32 steps);

	int32 CountUndoSteps() const { return fDone; }
	int32 CountRedoSteps() const { return (int32)fSteps.size() - fDone; }

private:
	struct Step
	{
		std::vector<TextEdit> edits;
		bool typing = false;
	};

	Step& _StepFor(bool typing, bool insert, int32 offset, int32 length);
	void _Trim();

	std::vector<Step> fSteps;
	int32 fDone = 0;  // steps [0, fDone) are applied, the rest can be redone
	int32 fSaved = 0; // fDone when saved; -1 when that state can't be reached again
	int32 fGroupDepth = 0;
	int32 fLimit = 0;
	bool fOpen = false; // the last step may take more edits
};

} // namespace BPrivate

#endif // _TEXTVIEW_UNDO_STACK_H
