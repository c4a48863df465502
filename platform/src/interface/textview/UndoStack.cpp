#include "interface/textview/UndoStack.h"

namespace BPrivate {

// Typing continues a step only where the last edit of it ended.
static bool continues(const std::vector<TextEdit>& edits, bool insert, int32 offset, int32 length)
{
	if (edits.empty())
		return true;
	const TextEdit& last = edits.back();
	int32 lastEnd = last.offset + (int32)last.bytes.size();
	if (last.kind == TextEdit::kInsert)
		return insert ? offset == lastEnd : offset + length == lastEnd;
	if (insert)
		return offset == last.offset;
	return offset + length == last.offset || offset == last.offset;
}

UndoStack::Step& UndoStack::_StepFor(bool typing, bool insert, int32 offset, int32 length)
{
	// A new edit after undoing drops the redo steps, and maybe the saved state with them.
	if (fDone < (int32)fSteps.size()) {
		fSteps.resize(fDone);
		fOpen = false;
		if (fSaved > fDone)
			fSaved = -1;
	}
	bool join = fOpen && !fSteps.empty() &&
	            (fGroupDepth > 0 || (typing && fSteps.back().typing &&
	                                 continues(fSteps.back().edits, insert, offset, length)));
	if (!join) {
		fSteps.emplace_back();
		fSteps.back().typing = typing && fGroupDepth == 0;
		fDone = (int32)fSteps.size();
		_Trim();
	}
	fOpen = fGroupDepth > 0 || typing;
	return fSteps.back();
}

void UndoStack::RecordInsert(int32 offset, const char* bytes, int32 length, bool typing)
{
	if (length <= 0)
		return;
	Step& step = _StepFor(typing, true, offset, length);
	if (!step.edits.empty()) {
		TextEdit& last = step.edits.back();
		if (last.kind == TextEdit::kInsert && last.offset + (int32)last.bytes.size() == offset) {
			last.bytes.append(bytes, length);
			return;
		}
	}
	step.edits.push_back({TextEdit::kInsert, offset, std::string(bytes, length)});
}

void UndoStack::RecordRemove(int32 offset, const char* bytes, int32 length, bool typing)
{
	if (length <= 0)
		return;
	Step& step = _StepFor(typing, false, offset, length);
	if (!step.edits.empty()) {
		TextEdit& last = step.edits.back();
		if (last.kind == TextEdit::kRemove) {
			if (offset + length == last.offset) {
				// Backspace: the new bytes come before the last ones.
				last.bytes.insert(0, bytes, length);
				last.offset = offset;
				return;
			}
			if (offset == last.offset) {
				// Forward delete.
				last.bytes.append(bytes, length);
				return;
			}
		} else if (offset + length == last.offset + (int32)last.bytes.size() &&
		           offset >= last.offset) {
			// Backspacing over what was just typed in this step.
			last.bytes.resize(last.bytes.size() - length);
			if (last.bytes.empty())
				step.edits.pop_back();
			return;
		}
	}
	step.edits.push_back({TextEdit::kRemove, offset, std::string(bytes, length)});
}

void UndoStack::BeginGroup()
{
	if (fGroupDepth++ == 0)
		fOpen = false;
}

void UndoStack::EndGroup()
{
	if (fGroupDepth > 0 && --fGroupDepth == 0)
		fOpen = false;
}

status_t UndoStack::Undo(std::vector<TextEdit>& edits)
{
	edits.clear();
	fOpen = false;
	if (fDone == 0)
		return B_ERROR;
	const Step& step = fSteps[--fDone];
	for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it) {
		TextEdit inverse = *it;
		inverse.kind = it->kind == TextEdit::kInsert ? TextEdit::kRemove : TextEdit::kInsert;
		edits.push_back(std::move(inverse));
	}
	return B_OK;
}

status_t UndoStack::Redo(std::vector<TextEdit>& edits)
{
	edits.clear();
	fOpen = false;
	if (fDone >= (int32)fSteps.size())
		return B_ERROR;
	edits = fSteps[fDone++].edits;
	return B_OK;
}

void UndoStack::MarkSaved()
{
	fSaved = fDone;
	// Typing after a save must not fold into the saved step.
	fOpen = false;
}

void UndoStack::Clear()
{
	// Still saved if it was: the text itself does not change.
	fSaved = IsSaved() ? 0 : -1;
	fSteps.clear();
	fDone = 0;
	fOpen = false;
}

void UndoStack::SetLimit(int32 steps)
{
	fLimit = steps < 0 ? 0 : steps;
	_Trim();
}

void UndoStack::_Trim()
{
	if (fLimit <= 0 || (int32)fSteps.size() <= fLimit)
		return;
	int32 drop = (int32)fSteps.size() - fLimit;
	fSteps.erase(fSteps.begin(), fSteps.begin() + drop);
	fDone -= drop;
	if (fSaved >= 0)
		fSaved = fSaved - drop >= 0 ? fSaved - drop : -1;
	if (fDone < 0)
		fDone = 0;
}

} // namespace BPrivate
