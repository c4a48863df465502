#include "build/BuildOutputWindow.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <Application.h>
#include <Entry.h>
#include <Font.h>
#include <ListItem.h>
#include <ListView.h>
#include <Message.h>
#include <Path.h>
#include <ScrollBar.h>
#include <ScrollView.h>

#include "app/Commands.h"
#include "build/CompilerLine.h"

namespace {

// One line of output, drawn in the fixed font; a line about a place in a file is marked by
// its colour and a bar in the left margin.
class OutputRow : public BListItem
{
public:
	// `folders`: where the tools' relative names start, the likeliest first. The first that
	// holds the file is taken, else the first.
	OutputRow(const char* text, size_t length, const std::vector<const std::string*>& folders)
	    : fText(text, length)
	{
		if (!ParseCompilerLine(text, length, &fPlace) || fPlace.file[0] == '/') {
			fPath = fPlace.file;
			return;
		}
		fPath = *folders[0] + "/" + fPlace.file;
		for (size_t i = 1; i < folders.size() && access(fPath.c_str(), F_OK) != 0; i++) {
			std::string other = *folders[i] + "/" + fPlace.file;
			if (access(other.c_str(), F_OK) == 0)
				fPath = other;
		}
	}

	explicit OutputRow(const std::string& text, CompilerLine::Kind kind) : fText(text)
	{
		fPlace.kind = kind;
	}

	const std::string& Text() const { return fText; }
	const CompilerLine& Place() const { return fPlace; }
	const std::string& Path() const { return fPath; }
	// A row that can be opened, not just a marked ending.
	bool PointsIntoFile() const { return fPlace.kind != CompilerLine::kNone && fPlace.line > 0; }

	virtual void Update(BView* owner, const BFont* font)
	{
		BListItem::Update(owner, font);
		SetWidth(ceilf(font->StringWidth(fText.c_str())) + 16);
	}

	virtual void DrawItem(BView* owner, BRect frame, bool complete)
	{
		rgb_color background = owner->ViewColor();
		if (IsSelected())
			background = make_color(200, 214, 234);
		else if (fPlace.kind == CompilerLine::kError)
			background = make_color(255, 232, 232);
		else if (fPlace.kind == CompilerLine::kWarning)
			background = make_color(255, 244, 216);
		if (IsSelected() || complete || fPlace.kind != CompilerLine::kNone) {
			owner->SetHighColor(background);
			owner->FillRect(frame);
		}
		rgb_color ink = make_color(0, 0, 0);
		if (fPlace.kind == CompilerLine::kError)
			ink = make_color(176, 0, 0);
		else if (fPlace.kind == CompilerLine::kWarning)
			ink = make_color(136, 84, 0);
		if (fPlace.kind != CompilerLine::kNone) {
			owner->SetHighColor(ink);
			owner->FillRect(BRect(frame.left, frame.top, frame.left + 3, frame.bottom));
		}
		font_height height;
		owner->GetFontHeight(&height);
		float baseline = floorf(frame.top + (frame.Height() + 1 - ceilf(height.ascent) -
		                                     ceilf(height.descent)) / 2 + ceilf(height.ascent)) - 1;
		owner->SetLowColor(background);
		owner->SetHighColor(ink);
		owner->SetDrawingMode(B_OP_OVER);
		owner->DrawString(fText.c_str(), BPoint(frame.left + 8, baseline));
		owner->SetDrawingMode(B_OP_COPY);
	}

private:
	std::string fText;
	CompilerLine fPlace;
	std::string fPath;
};

// The rows: a single click on a marked row opens it at once, as Enter and a double click do.
class OutputList : public BListView
{
public:
	OutputList(BRect frame)
	    : BListView(frame, "BuildOutputList", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL_SIDES)
	{
	}

	virtual void MouseDown(BPoint where)
	{
		int32 clicks = 1;
		if (Window() != NULL && Window()->CurrentMessage() != NULL)
			Window()->CurrentMessage()->FindInt32("clicks", &clicks);
		int32 index = IndexOf(where);
		BListView::MouseDown(where);
		// A double click has been invoked by the list itself.
		if (clicks == 1 && index >= 0 && IsItemSelected(index))
			Invoke();
	}
};

const float kScrollBarSize = 14;

} // namespace

BuildOutputWindow::BuildOutputWindow(BRect frame)
    : BWindow(frame, "Build Output", B_DOCUMENT_WINDOW, B_ASYNCHRONOUS_CONTROLS), fRows(NULL),
      fScroll(NULL), fBuild(0), fFull(false)
{
	BRect bounds = Bounds();
	bounds.right -= kScrollBarSize;
	bounds.bottom -= kScrollBarSize;
	fRows = new OutputList(bounds);
	fRows->SetFont(be_fixed_font);
	fRows->SetInvocationMessage(new BMessage(BUILD_OUTPUT_OPEN));
	fRows->SetTarget(this);
	fScroll = new BScrollView("BuildOutputScroll", fRows, B_FOLLOW_ALL_SIDES, 0, true, true,
	                          B_NO_BORDER);
	AddChild(fScroll);
}

BuildOutputWindow::~BuildOutputWindow()
{
	// The list leaves its items to their owner.
	Clear();
}

void BuildOutputWindow::Clear()
{
	// All at once: removing rows one by one would lay the list out again after each.
	std::vector<BListItem*> rows;
	for (int32 i = 0; i < fRows->CountItems(); i++)
		rows.push_back(fRows->ItemAt(i));
	fRows->MakeEmpty();
	for (BListItem* row : rows)
		delete row;
}

BRect BuildOutputWindow::FrameFor(BRect editor, BRect screen)
{
	// Room for a title bar above it and a margin below; a few rows at least.
	const float tallest = 180, lowest = 90, gap = 30, margin = 8;
	float room = screen.bottom - margin - (editor.bottom + gap);
	if (room >= lowest) {
		float height = room < tallest ? room : tallest;
		return BRect(editor.left, editor.bottom + gap, editor.right, editor.bottom + gap + height);
	}
	// No room below: along the screen's bottom, over the editor's lower part.
	float top = screen.bottom - margin - tallest;
	if (top < screen.top + gap)
		top = screen.top + gap;
	return BRect(editor.left, top, editor.right, top + tallest);
}

bool BuildOutputWindow::RowAt(int32 index, std::string* text, CompilerLine* place,
                              std::string* path) const
{
	OutputRow* row = dynamic_cast<OutputRow*>(fRows->ItemAt(index));
	if (row == NULL)
		return false;
	if (text != NULL)
		*text = row->Text();
	if (place != NULL)
		*place = row->Place();
	if (path != NULL)
		*path = row->Path();
	return true;
}

bool BuildOutputWindow::AtEnd() const
{
	BScrollBar* bar = fScroll->ScrollBar(B_VERTICAL);
	if (bar == NULL)
		return true;
	float min, max;
	bar->GetRange(&min, &max);
	return bar->Value() >= max - 1;
}

void BuildOutputWindow::ScrollToEnd(bool wasAtEnd)
{
	BScrollBar* bar = fScroll->ScrollBar(B_VERTICAL);
	if (!wasAtEnd || bar == NULL)
		return;
	float min, max;
	bar->GetRange(&min, &max);
	bar->SetValue(max);
}

void BuildOutputWindow::Start(BMessage* message)
{
	int32 build = 0;
	if (message->FindInt32("build", &build) != B_OK || build < fBuild)
		return;
	fBuild = build;
	const char* folder = "";
	message->FindString("folder", &folder);
	fFolder = folder;
	fMakeFolders.clear();
	fLeftFolders.clear();
	const char* name = NULL;
	if (message->FindString("name", &name) == B_OK) {
		std::string title = std::string("Build Output: ") + name;
		SetTitle(title.c_str());
	}
	fFull = false;
	Clear();
	if (IsHidden())
		Show();
}

void BuildOutputWindow::AddRows(BMessage* message)
{
	int32 build = 0;
	if (message->FindInt32("build", &build) != B_OK || build != fBuild || fFull)
		return;
	bool wasAtEnd = AtEnd();
	BList rows;
	const char* text = NULL;
	int32 count = fRows->CountItems();
	for (int32 i = 0; message->FindString("line", i, &text) == B_OK; i++) {
		if (count + rows.CountItems() >= kMaxRows) {
			rows.AddItem(new OutputRow(std::string("(more output follows on standard output)"),
			                           CompilerLine::kNone));
			fFull = true;
			break;
		}
		size_t length = strlen(text);
		bool entering;
		std::string folder;
		if (ParseMakeDirectory(text, length, &entering, &folder)) {
			if (entering) {
				fMakeFolders.push_back(folder[0] == '/' ? folder : fFolder + "/" + folder);
			} else if (!fMakeFolders.empty()) {
				fLeftFolders.insert(fLeftFolders.begin(), fMakeFolders.back());
				if (fLeftFolders.size() > kLeftFoldersKept)
					fLeftFolders.pop_back();
				fMakeFolders.pop_back();
			}
		}
		// The tools' output and error streams come through two pipes, so a make's "Leaving
		// directory" can be read before the errors written while it was still inside: a name
		// not found where make is now is looked for in the folders it just left.
		std::vector<const std::string*> folders;
		folders.push_back(fMakeFolders.empty() ? &fFolder : &fMakeFolders.back());
		for (const std::string& left : fLeftFolders)
			folders.push_back(&left);
		rows.AddItem(new OutputRow(text, length, folders));
	}
	fRows->AddList(&rows);
	ScrollToEnd(wasAtEnd);
}

void BuildOutputWindow::End(BMessage* message)
{
	int32 build = 0;
	const char* ending = NULL;
	if (message->FindInt32("build", &build) != B_OK || build != fBuild ||
	    message->FindString("ending", &ending) != B_OK)
		return;
	bool failed = false;
	message->FindBool("failed", &failed);
	bool wasAtEnd = AtEnd();
	fRows->AddItem(new OutputRow(std::string(ending), failed ? CompilerLine::kError : CompilerLine::kNone));
	ScrollToEnd(wasAtEnd);
}

void BuildOutputWindow::Open(int32 index)
{
	OutputRow* row = dynamic_cast<OutputRow*>(fRows->ItemAt(index));
	if (row == NULL || !row->PointsIntoFile())
		return;
	const CompilerLine& place = row->Place();
	const std::string& path = row->Path();
	BEntry entry(path.c_str(), true);
	entry_ref ref;
	if (!entry.Exists() || entry.IsDirectory() || entry.GetRef(&ref) != B_OK) {
		fprintf(stderr, "Build Output: cannot open %s\n", path.c_str());
		return;
	}
	BMessage open(BUILD_OPEN_AT_LINE);
	open.AddRef("refs", &ref);
	open.AddInt32("line", (int32)place.line);
	open.AddInt32("column", (int32)place.column);
	be_app->PostMessage(&open);
}

void BuildOutputWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case BUILD_OUTPUT_START:
			Start(message);
			break;
		case BUILD_OUTPUT_LINES:
			AddRows(message);
			break;
		case BUILD_OUTPUT_END:
			End(message);
			break;
		case BUILD_OUTPUT_OPEN: {
			int32 index = -1;
			if (message->FindInt32("index", &index) == B_OK)
				Open(index);
			break;
		}
		case BUILD_OUTPUT_CLOSE:
			Quit();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

bool BuildOutputWindow::QuitRequested()
{
	// The close box and posted requests only hide it: its editor window sends output on.
	// The application asks directly when it quits, and then the window goes.
	if (CurrentMessage() != NULL) {
		if (!IsHidden())
			Hide();
		return false;
	}
	return true;
}
