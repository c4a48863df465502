#include "interface/textview/UndoStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::TextEdit;
using BPrivate::UndoStack;

namespace {

// A text with its undo history, edited the way a view edits.
struct Document
{
	std::string text;
	UndoStack undo;

	void Type(int32 offset, const std::string& bytes)
	{
		text.insert(offset, bytes);
		undo.RecordInsert(offset, bytes.data(), bytes.size(), true);
	}
	void Backspace(int32 offset)
	{
		undo.RecordRemove(offset - 1, text.data() + offset - 1, 1, true);
		text.erase(offset - 1, 1);
	}
	void Paste(int32 offset, const std::string& bytes)
	{
		undo.BreakStep();
		text.insert(offset, bytes);
		undo.RecordInsert(offset, bytes.data(), bytes.size(), false);
	}
	void Cut(int32 from, int32 to)
	{
		undo.RecordRemove(from, text.data() + from, to - from, false);
		text.erase(from, to - from);
	}
	void Apply(const std::vector<TextEdit>& edits)
	{
		for (const TextEdit& edit : edits) {
			if (edit.kind == TextEdit::kInsert) {
				text.insert(edit.offset, edit.bytes);
			} else {
				ASSERT_EQ(edit.bytes, text.substr(edit.offset, edit.bytes.size()));
				text.erase(edit.offset, edit.bytes.size());
			}
		}
	}
	bool Undo()
	{
		std::vector<TextEdit> edits;
		if (undo.Undo(edits) != B_OK)
			return false;
		Apply(edits);
		return true;
	}
	bool Redo()
	{
		std::vector<TextEdit> edits;
		if (undo.Redo(edits) != B_OK)
			return false;
		Apply(edits);
		return true;
	}
};

} // namespace

TEST(UndoStackTest, TypingIsOneStepUntilABoundary)
{
	Document doc;
	doc.Type(0, "h");
	doc.Type(1, "e");
	doc.Type(2, "y");
	doc.Backspace(3);
	doc.Type(2, "llo");
	EXPECT_EQ("hello", doc.text);
	EXPECT_EQ(1, doc.undo.CountUndoSteps());
	doc.undo.BreakStep(); // the caret moved
	doc.Type(0, ">");
	// Typing somewhere else starts a step even without a boundary.
	doc.Type(6, "!");
	EXPECT_EQ(3, doc.undo.CountUndoSteps());
	ASSERT_TRUE(doc.Undo());
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("hello", doc.text);
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("", doc.text);
	EXPECT_FALSE(doc.Undo());
	ASSERT_TRUE(doc.Redo());
	EXPECT_EQ("hello", doc.text);
}

TEST(UndoStackTest, PasteCutAndGroupsAreStepsOfTheirOwn)
{
	Document doc;
	doc.Type(0, "abc");
	doc.Paste(3, "XYZ");
	doc.Type(6, "d"); // right after the paste, still a new step
	doc.Cut(0, 2);
	EXPECT_EQ("cXYZd", doc.text);
	EXPECT_EQ(4, doc.undo.CountUndoSteps());

	// A replace-all: many edits, one step.
	doc.undo.BeginGroup();
	for (int32 offset : {3, 1}) {
		doc.Cut(offset, offset + 1);
		doc.text.insert(offset, "__");
		doc.undo.RecordInsert(offset, "__", 2, false);
	}
	doc.undo.EndGroup();
	EXPECT_EQ("c__Y__d", doc.text);
	EXPECT_EQ(5, doc.undo.CountUndoSteps());
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("cXYZd", doc.text);
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("abcXYZd", doc.text);
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("abcXYZ", doc.text);
	ASSERT_TRUE(doc.Redo());
	ASSERT_TRUE(doc.Redo());
	ASSERT_TRUE(doc.Redo());
	EXPECT_EQ("c__Y__d", doc.text);
	EXPECT_FALSE(doc.Redo());
}

TEST(UndoStackTest, SavedMarkerAcrossUndoAndRedo)
{
	Document doc;
	EXPECT_TRUE(doc.undo.IsSaved());
	doc.Type(0, "one");
	doc.undo.MarkSaved();
	EXPECT_TRUE(doc.undo.IsSaved());
	doc.Type(3, " two"); // typing on after a save is a new step
	EXPECT_FALSE(doc.undo.IsSaved());
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("one", doc.text);
	EXPECT_TRUE(doc.undo.IsSaved());
	// Undo past the save: modified again.
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("", doc.text);
	EXPECT_FALSE(doc.undo.IsSaved());
	ASSERT_TRUE(doc.Redo());
	EXPECT_TRUE(doc.undo.IsSaved());
	ASSERT_TRUE(doc.Undo());
	// A new edit here drops the redo steps and with them the saved state.
	doc.Type(0, "new");
	EXPECT_FALSE(doc.undo.IsSaved());
	ASSERT_TRUE(doc.Undo());
	EXPECT_EQ("", doc.text);
	EXPECT_FALSE(doc.undo.IsSaved());
	EXPECT_FALSE(doc.Redo() && doc.undo.IsSaved());
}

TEST(UndoStackTest, LimitDropsTheOldestSteps)
{
	Document doc;
	doc.undo.SetLimit(3);
	for (int i = 0; i < 5; i++)
		doc.Paste(doc.text.size(), std::string(1, 'a' + i));
	EXPECT_EQ(3, doc.undo.CountUndoSteps());
	while (doc.Undo()) {
	}
	EXPECT_EQ("ab", doc.text);
}
