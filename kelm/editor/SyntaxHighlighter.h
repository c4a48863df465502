// Colours C and C++ source in a text view. It keeps the lexer's state at each line's start,
// found lazily: only the lines drawn and those above them that have not been lexed yet, at
// most a bounded amount per call on the window thread; the rest goes on in later messages
// to this handler. After an edit it lexes on from the edited line only until a line starts
// in the state it started in before.
#ifndef KELM_SYNTAX_HIGHLIGHTER_H
#define KELM_SYNTAX_HIGHLIGHTER_H

#include <Handler.h>
#include <TextView.h>

#include <vector>

#include "editor/CppLexer.h"
#include "editor/LineStates.h"

class SyntaxHighlighter : public BHandler, public BTextColorizer
{
public:
	// Bytes lexed per call while drawing, after an edit, and per follow-up message (about a
	// millisecond's worth: a frame or a keystroke never waits longer for one).
	static const int32 kDrawBudget = 256 * 1024;
	static const int32 kEditBudget = 16 * 1024;
	static const int32 kChunkBudget = 256 * 1024;
	// Longer lines are drawn plain (they are still lexed for the lines after them).
	static const int32 kLongestColoredLine = 64 * 1024;
	static const int32 kLongestLexedLine = 1024 * 1024;
	// Text read in one piece for lines lexed only for their state: the first read of a call,
	// and the most that one read doubles to.
	static constexpr int32 kFirstAheadBytes = 4 * 1024;
	static constexpr int32 kAheadBytes = 64 * 1024;

	explicit SyntaxHighlighter(BTextView* view);
	virtual ~SyntaxHighlighter();

	// Forgets every state, as for a new text.
	void Reset();
	// Around every change of the text: Changing before it with where it starts, Changed
	// after it. Changed redraws the lines below whose colours the change may have changed.
	void Changing(int32 offset);
	void Changed();

	virtual const text_color_span* ColorParagraph(int32 paragraph, int32 start, int32 end,
	                                              int32* count);
	virtual void TextReplaced();
	virtual void MessageReceived(BMessage* message);

	// Makes the start state of paragraph sure, lexing at most budget bytes; false when that
	// was not enough.
	bool Settle(int32 paragraph, int32 budget);

	// Lines from the top whose start state is sure; lines whose state was ever found.
	int32 SureLines() const { return fSure; }
	int32 KnownLines() const { return fStates.Count(); }
	// Whether lines drawn meanwhile still wait to be lexed in follow-up steps.
	bool Pending() const { return fStepping; }
	// Bytes lexed since construction.
	int64 LexedBytes() const { return fLexed; }

	static rgb_color ColorOf(cpp_token_kind kind);

private:
	uint32 LexParagraph(int32 paragraph, uint32 state, std::vector<CppToken>* tokens);
	// The state after paragraph, as LexParagraph gives it, from text read ahead in one piece
	// while the lines follow each other (Settle forgets it when it starts).
	uint32 StateAfter(int32 paragraph, uint32 state);
	void Schedule(int32 paragraph);
	void PostStep();

	BTextView* fView;
	CppLexer fLexer;
	// fStates.At(k): the state line k starts in; sure for k < fSure, for the others what it
	// was before the edits since.
	LineStates fStates;
	int32 fSure;
	// Where lines lexed in different passes meet, below fSure, ascending.
	std::vector<int32> fSeams;
	// The last line an edit changed since the states were last all sure, or -1.
	int32 fEditedTo;
	int32 fEditLine;
	int32 fOldCount;
	int32 fWanted;
	// The follow-up steps, while there is lexing left: each posts the next, so that frames and
	// input queued meanwhile go between them.
	bool fStepping;
	int32 fStepsQueued; // posted and not yet received (0 or 1; it may outlive a Reset)
	int64 fLexed;
	std::vector<char> fLine;
	std::vector<char> fAhead;
	size_t fAheadAt;      // where the next line starts in fAhead
	int32 fAheadLine;     // that line, or -1 when nothing is read ahead
	bool fAheadToEnd;     // fAhead runs to the end of the text
	int32 fAheadSize;     // bytes the next read takes
	std::vector<CppToken> fTokens;
	std::vector<text_color_span> fSpans;
};

#endif // KELM_SYNTAX_HIGHLIGHTER_H
