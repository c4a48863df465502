#include "editor/SyntaxHighlighter.h"

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <Region.h>

#include <string.h>

#include <algorithm>

namespace {

const uint32 kSettle = 'KHls';

// A state no line starts in: an entry made for a new line compares unequal to anything.
const uint32 kUnknown = 0xffffffff;

// Dark enough on the view's white to pass WCAG AA (4.5:1) for normal text.
const rgb_color kColors[CPP_TOKEN_KINDS] = {
    {0, 0, 0, 0},         // plain: the text's own colour
    {0, 120, 0, 255},     // comment
    {163, 21, 21, 255},   // string
    {163, 21, 21, 255},   // character
    {128, 0, 128, 255},   // escape
    {0, 110, 110, 255},   // number
    {128, 64, 0, 255},    // preprocessor
    {0, 0, 200, 255},     // keyword
    {0, 100, 140, 255},   // Be type
    {110, 40, 160, 255},  // Be constant
};

} // namespace

SyntaxHighlighter::SyntaxHighlighter(BTextView* view)
    : BHandler("SyntaxHighlighter"), fView(view), fSure(1), fEditedTo(-1), fEditLine(0),
      fOldCount(0), fWanted(-1), fStepping(false), fStepsQueued(0), fLexed(0), fAheadAt(0),
      fAheadLine(-1), fAheadToEnd(false), fAheadSize(kFirstAheadBytes)
{
	fStates.Append(CppLexer::kStartState);
}

SyntaxHighlighter::~SyntaxHighlighter()
{
	if (Looper() != NULL)
		Looper()->RemoveHandler(this);
}

rgb_color SyntaxHighlighter::ColorOf(cpp_token_kind kind)
{
	return kColors[kind < CPP_TOKEN_KINDS ? kind : CPP_PLAIN];
}

void SyntaxHighlighter::Reset()
{
	fStates.Clear();
	fStates.Append(CppLexer::kStartState);
	fSure = 1;
	fEditedTo = -1;
	fWanted = -1;
	fSeams.clear();
	fStepping = false;
}

void SyntaxHighlighter::TextReplaced()
{
	Reset();
}

uint32 SyntaxHighlighter::LexParagraph(int32 paragraph, uint32 state,
                                       std::vector<CppToken>* tokens)
{
	int32 start = fView->ParagraphStart(paragraph);
	int32 end = paragraph + 1 < fView->CountParagraphs() ? fView->ParagraphStart(paragraph + 1) - 1
	                                                       : fView->TextLength();
	int32 length = std::max(end - start, (int32)0);
	// A line this long is taken to end as it starts, so that no call lexes without bound.
	if (length > kLongestLexedLine)
		return state;
	fLine.resize((size_t)length + 1);
	fView->GetText(start, length, fLine.data());
	fLexed += length + 1;
	return fLexer.LexLine(fLine.data(), length, state, tokens);
}

uint32 SyntaxHighlighter::StateAfter(int32 paragraph, uint32 state)
{
	while (true) {
		if (paragraph != fAheadLine) {
			int32 start = fView->ParagraphStart(paragraph);
			int32 length = std::min(fAheadSize, std::max(fView->TextLength() - start, (int32)0));
			// An edit mostly needs a line or two; a pass over many lines reads more at a time.
			fAheadSize = std::min(fAheadSize * 2, kAheadBytes);
			// GetText ends what it copies with a NUL.
			fAhead.resize((size_t)length + 1);
			fView->GetText(start, length, fAhead.data());
			fAheadAt = 0;
			fAheadLine = paragraph;
			fAheadToEnd = start + length >= fView->TextLength();
		}
		const char* from = fAhead.data() + fAheadAt;
		size_t left = fAhead.size() - 1 - fAheadAt;
		const char* newline = left > 0 ? (const char*)memchr(from, '\n', left) : NULL;
		if (newline == NULL && !fAheadToEnd) {
			// The line goes on past what was read: read again from its start, more at a time,
			// unless it is longer than the largest read.
			bool longer = fAheadAt == 0 && fAhead.size() > (size_t)kAheadBytes;
			fAheadLine = -1;
			if (longer)
				break;
			continue;
		}
		int32 length = newline != NULL ? (int32)(newline - from) : (int32)left;
		fLexed += length + 1;
		fAheadAt += (size_t)length + (newline != NULL ? 1 : 0);
		fAheadLine = paragraph + 1;
		return fLexer.LexLine(from, length, state, NULL);
	}
	return LexParagraph(paragraph, state, NULL);
}

bool SyntaxHighlighter::Settle(int32 paragraph, int32 budget)
{
	fAheadLine = -1;
	fAheadSize = kFirstAheadBytes;
	int32 lines = fView->CountParagraphs();
	if (paragraph >= lines)
		paragraph = lines - 1;
	int64 spent = 0;
	while (fSure <= paragraph) {
		if (spent > budget)
			return false;
		int64 before = fLexed;
		uint32 next = StateAfter(fSure - 1, fStates.At(fSure - 1));
		spent += fLexed - before;
		int32 known = fStates.Count();
		if (fSure < known) {
			// Past the edited lines, a line that starts as it did before: so does every
			// line after it that was lexed in the same pass.
			if (fSure > fEditedTo && fStates.At(fSure) == next) {
				auto seam = std::upper_bound(fSeams.begin(), fSeams.end(), fSure);
				fSure = seam != fSeams.end() ? *seam : known;
				fSeams.erase(fSeams.begin(), seam == fSeams.end() ? seam : seam + 1);
				if (fSure == known)
					fEditedTo = -1;
				continue;
			}
			fStates.Set(fSure, next);
		} else {
			fStates.Append(next);
		}
		fSure++;
		while (!fSeams.empty() && fSeams.front() <= fSure)
			fSeams.erase(fSeams.begin());
	}
	if (fEditedTo >= 0 && fSure >= fStates.Count())
		fEditedTo = -1;
	return true;
}

void SyntaxHighlighter::Changing(int32 offset)
{
	fEditLine = fView->ParagraphAt(offset);
	fOldCount = fView->CountParagraphs();
}

void SyntaxHighlighter::Changed()
{
	int32 line = fEditLine;
	int32 added = fView->CountParagraphs() - fOldCount;
	int32 known = fStates.Count();
	if (line + 1 >= known) {
		// Nothing is known below the edit; the line itself is redrawn by the view.
		if (fSure > known)
			fSure = known;
		return;
	}
	// An edit above lines still waiting to be lexed again: those lines and the ones just
	// lexed come from different passes, and lexing may not skip from one into the other.
	if (fSure < known && line + 1 < fSure)
		fSeams.insert(std::lower_bound(fSeams.begin(), fSeams.end(), fSure), fSure);
	for (int32& seam : fSeams) {
		if (seam > line)
			seam = added >= 0 ? seam + added : std::max(line + 1, seam + added);
	}
	if (added > 0) {
		fStates.Insert(line + 1, added, kUnknown);
		if (fEditedTo > line)
			fEditedTo += added;
	} else if (added < 0) {
		int32 removed = std::min(-added, known - (line + 1));
		fStates.Remove(line + 1, removed);
		if (fEditedTo > line)
			fEditedTo = std::max(line, fEditedTo - removed);
		if (fSure > line + 1)
			fSure = std::max(line + 1, fSure - removed);
	}
	fSeams.erase(std::unique(fSeams.begin(), fSeams.end()), fSeams.end());
	while (!fSeams.empty() && fSeams.back() >= fStates.Count())
		fSeams.pop_back();
	fEditedTo = std::max(fEditedTo, line + std::max(added, (int32)0));
	bool allAboveSure = fSure >= line + 1;
	fSure = std::min(fSure, line + 1);

	// The first line after the edit: if it starts as before, the colours below stand.
	int32 below = fEditedTo + 1;
	if (allAboveSure && below < fStates.Count()) {
		uint32 before = fStates.At(below);
		if (Settle(below, kEditBudget) && fStates.At(below) == before)
			return;
	} else if (below >= fStates.Count()) {
		return;
	}
	int32 first = std::min(line + 1, fView->CountParagraphs() - 1);
	BRect bounds = fView->Bounds();
	float top = fView->PointAt(fView->ParagraphStart(first)).y;
	if (top <= bounds.bottom)
		fView->Invalidate(BRect(bounds.left, std::max(top, bounds.top), bounds.right, bounds.bottom));
}

// At most one step is queued at a time; one queued before a Reset serves the next steps.
void SyntaxHighlighter::Schedule(int32 paragraph)
{
	fWanted = std::max(fWanted, paragraph);
	if (fStepping || Looper() == NULL)
		return;
	fStepping = true;
	if (fStepsQueued == 0)
		PostStep();
}

void SyntaxHighlighter::PostStep()
{
	if (Looper()->PostMessage(kSettle, this) == B_OK)
		fStepsQueued++;
	else
		fStepping = false;
}

void SyntaxHighlighter::MessageReceived(BMessage* message)
{
	if (message->what != kSettle) {
		BHandler::MessageReceived(message);
		return;
	}
	fStepsQueued--;
	// One left from before a Reset, with nothing wanted since.
	if (!fStepping)
		return;
	if (fWanted >= 0 && !Settle(fWanted, kChunkBudget)) {
		PostStep();
		return;
	}
	fStepping = false;
	if (fWanted >= 0) {
		fWanted = -1;
		fView->Invalidate();
	}
}

const text_color_span* SyntaxHighlighter::ColorParagraph(int32 paragraph, int32 start,
                                                         int32 end, int32* count)
{
	*count = 0;
	uint32 state;
	// Once a draw has spent its budget, the rest of it waits for the follow-up too; so does a
	// draw more than a budget's bytes below the last line ever lexed (a jump far down), at
	// once rather than after spending the budget in vain.
	bool sure;
	if (fStepping)
		sure = paragraph < fSure;
	else if (paragraph >= fStates.Count() &&
	         fView->ParagraphStart(paragraph) - fView->ParagraphStart(fStates.Count() - 1) >
	             kDrawBudget)
		sure = false;
	else
		sure = Settle(paragraph, kDrawBudget);
	if (sure) {
		state = fStates.At(paragraph);
	} else {
		// Drawn with what is known meanwhile, redrawn once the lines above are lexed.
		state = paragraph < fStates.Count() ? fStates.At(paragraph) : CppLexer::kStartState;
		if (state == kUnknown)
			state = CppLexer::kStartState;
		Schedule(paragraph);
	}
	if (end - start > kLongestColoredLine)
		return NULL;
	fTokens.clear();
	LexParagraph(paragraph, state, &fTokens);
	fSpans.clear();
	for (const CppToken& token : fTokens)
		fSpans.push_back(text_color_span{start + token.offset, ColorOf(token.kind)});
	*count = (int32)fSpans.size();
	return fSpans.data();
}
