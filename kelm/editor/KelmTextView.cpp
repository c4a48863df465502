#include "editor/KelmTextView.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <PrintJob.h>
#include <StringView.h>
#include <Window.h>

#include "app/Commands.h"
#include "app/Globals.h"
#include "editor/CommentHeader.h"
#include "editor/KelmSearch.h"
#include "editor/KelmWindow.h"
#include "editor/PageSlices.h"
#include "editor/SyntaxHighlighter.h"
#include "editor/TextSearch.h"
#include "toolbar/KelmToolBar.h"

KelmTextView::KelmTextView(BRect frame, BMessage* settings, BStringView* statusView, entry_ref* ref)
    : BTextView(frame, "KelmView", BRect(0, 0, 1000, 10), B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
      LastFind(NULL), LastReplace(NULL), PopUp(NULL), UndoItem(NULL), PasteItem(NULL),
      CopyItem(NULL), SelectAllItem(NULL), CutItem(NULL), ClearSelectedItem(NULL),
      ShowToolbarItem(NULL), Saved(true), StatusView(statusView), PrintSettings(NULL),
      TotalMemory(0), UsedMemory(0), fLoading(false), fLoaded(), fReadOnly(false),
      fRefused(false), fInterrupted(false), fHighlighter(NULL), fHighlighting(true), fSourceName(false)
{
	fHighlighter = new SyntaxHighlighter(this);
	SetDoesUndo(true);
	SetStylable(true);
	PrintSettings = NULL;
	AdjustView(settings);
	LoadFile(ref);
	LastFind = strdup("");
	LastReplace = strdup("");

	PopUp = new BPopUpMenu("PopUpMenu", false, false, B_ITEMS_IN_COLUMN);
	PopUp->SetFont(be_plain_font, B_FONT_ALL);
	UndoItem = new BMenuItem("Undo", new BMessage(B_UNDO));
	CutItem = new BMenuItem("Cut", new BMessage(B_CUT));
	CopyItem = new BMenuItem("Copy", new BMessage(B_COPY));
	PasteItem = new BMenuItem("Paste", new BMessage(B_PASTE));
	SelectAllItem = new BMenuItem("Select All", new BMessage(B_SELECT_ALL));
	ClearSelectedItem = new BMenuItem("Clear Selected", new BMessage(EDIT_CLEAR_SELECTED));
	PopUp->AddItem(UndoItem);
	PopUp->AddSeparatorItem();
	PopUp->AddItem(CutItem);
	PopUp->AddItem(CopyItem);
	PopUp->AddItem(PasteItem);
	PopUp->AddSeparatorItem();
	PopUp->AddItem(SelectAllItem);
	PopUp->AddItem(ClearSelectedItem);
	if (MainWindow != NULL && MainWindow->ToolBarView() != NULL &&
	    MainWindow->ToolBarView()->IsHidden()) {
		PopUp->AddSeparatorItem();
		ShowToolbarItem = new BMenuItem("Show Toolbar", new BMessage(TOOLBAR_SHOW));
		PopUp->AddItem(ShowToolbarItem);
	}
	PopUp->SetTargetForItems((BWindow*)MainWindow);
}

KelmTextView::~KelmTextView()
{
	SetColorizer(NULL);
	delete fHighlighter;
	delete PopUp;
	delete PrintSettings;
	free(LastFind);
	free(LastReplace);
}

void KelmTextView::AdjustView(BMessage* settings)
{
	printf("KelmTextView AdjustView\n");
	if (settings == NULL)
		return;
	settings->PrintToStream();
	if (settings->what != SETTINGS_CHANGED)
		return;

	const char* family = NULL;
	if (settings->FindString(FontFamily, &family) == B_OK)
		TextFont.SetFamilyAndStyle(family, NULL);
	int32 size = 0;
	if (settings->FindInt32(FontSize, &size) == B_OK)
		TextFont.SetSize((float)size);
	int32 length = 0;
	if (settings->FindInt32(LineLength, &length) == B_OK) {
		float w = TextFont.StringWidth("M");
		SetTextRect(BRect(0, 0, w * length + 1, 1));
	}
	SetFontAndColor(&TextFont, B_FONT_ALL);
}

void KelmTextView::LoadFile(entry_ref* ref)
{
	if (ref == NULL)
		return;
	printf("KelmTextView LoadFile\n");
	// A save in place that was killed half way: its window asks whether to put the old back.
	BPath path;
	fInterrupted = path.SetTo(ref) == B_OK && safe_save_interrupted(path.Path());
	BFile file;
	// A file that may only be read is still shown; its window says so and Save refuses it.
	fReadOnly = false;
	if (file.SetTo(ref, B_READ_WRITE) != B_OK) {
		if (file.SetTo(ref, B_READ_ONLY) != B_OK) {
			printf("Can't open file: %s\n", ref->name);
			return;
		}
		fReadOnly = true;
	}
	struct stat st;
	if (file.GetStat(&st) == B_OK && S_ISREG(st.st_mode)) {
		fLoaded.known = true;
		fLoaded.device = st.st_dev;
		fLoaded.node = st.st_ino;
		fLoaded.size = st.st_size;
		fLoaded.modified = st.st_mtim;
	}
	off_t size = 0;
	if (file.GetSize(&size) != B_OK || size <= 0)
		return;
	// The view's offsets are 32-bit: a part of a larger file saved back would destroy the rest.
	if (size > INT32_MAX) {
		fRefused = true;
		fLoaded.known = false;
		char text[B_FILE_NAME_LENGTH + 160];
		snprintf(text, sizeof(text),
		         "The file \"%s\" is too large to open (%lld bytes). It was left as it is.",
		         ref->name, (long long)size);
		BAlert* alert = new BAlert("TooLarge", text, "OK", NULL, NULL, B_WIDTH_AS_USUAL,
		                           B_WARNING_ALERT);
		alert->Go(NULL);
		return;
	}
	fLoading = true;
	SetText(&file, 0, (int32)size);
	fLoading = false;
}

void KelmTextView::NoteChange()
{
	if (Saved && !fLoading) {
		Saved = false;
		if (Window() != NULL)
			Window()->PostMessage(TEXT_CHANGED);
	}
}

void KelmTextView::InsertText(const char* text, int32 length, int32 offset,
                              const text_run_array* runs)
{
	NoteChange();
	bool colored = IsColored();
	if (colored)
		fHighlighter->Changing(offset);
	BTextView::InsertText(text, length, offset, runs);
	if (colored)
		fHighlighter->Changed();
}

void KelmTextView::DeleteText(int32 fromOffset, int32 toOffset)
{
	NoteChange();
	bool colored = IsColored();
	if (colored)
		fHighlighter->Changing(fromOffset);
	BTextView::DeleteText(fromOffset, toOffset);
	if (colored)
		fHighlighter->Changed();
}

void KelmTextView::AttachedToWindow()
{
	BTextView::AttachedToWindow();
	// Lexing left over after a draw goes on in messages to the highlighter.
	if (Window() != NULL)
		Window()->AddHandler(fHighlighter);
}

void KelmTextView::DetachedFromWindow()
{
	if (fHighlighter->Looper() != NULL)
		fHighlighter->Looper()->RemoveHandler(fHighlighter);
	BTextView::DetachedFromWindow();
}

// #pragma mark - syntax highlighting

void KelmTextView::SetSyntaxHighlighting(bool on)
{
	fHighlighting = on;
	UpdateColorizer();
}

void KelmTextView::SetDocumentName(const char* name)
{
	fSourceName = CppLexer::IsSourceName(name);
	UpdateColorizer();
}

bool KelmTextView::IsColored() const
{
	return Colorizer() != NULL;
}

void KelmTextView::UpdateColorizer()
{
	bool on = fHighlighting && fSourceName;
	if (on == IsColored())
		return;
	// Not kept in step while off: start afresh each time.
	fHighlighter->Reset();
	SetColorizer(on ? fHighlighter : NULL);
}

void KelmTextView::MouseDown(BPoint where)
{
	MakeFocus(true);
	BPoint location;
	uint32 buttons = 0;
	GetMouse(&location, &buttons, true);
	if ((buttons & B_SECONDARY_MOUSE_BUTTON) != 0) {
		PopUp->Go(ConvertToScreen(where), true, false, true);
		return;
	}
	BTextView::MouseDown(where);
}

void KelmTextView::Pulse()
{
	system_info info;
	if (get_system_info(&info) == B_OK) {
		TotalMemory = (double)(info.max_pages / 256);
		UsedMemory = (double)(info.used_pages / 256);
	}
	char memory[64];
	snprintf(memory, sizeof(memory), "Memory - %lld/%lldMB", (long long)UsedMemory,
	         (long long)TotalMemory);
	char status[128];
	snprintf(status, sizeof(status), "Line %li of %li - %s", (long)CurrentLine() + 1,
	         (long)CountLines(), memory);
	if (StatusView != NULL)
		StatusView->SetText(status);
	BTextView::Pulse();
}

void KelmTextView::MessageReceived(BMessage* message)
{
	Log("KelmTextView::MessageReceived( BMessage *message)");
	message->PrintToStream();

	switch (message->what) {
		case B_SIMPLE_DATA:
		case B_REFS_RECEIVED: {
			entry_ref ref;
			if (message->WasDropped() && message->FindRef("refs", &ref) == B_OK) {
				message->what = B_REFS_RECEIVED;
				be_app->PostMessage(message);
			}
			break;
		}

		case EDIT_CLEAR_SELECTED:
			Clear();
			break;

		case FILE_PRINT:
			Log("Print");
			Print(Window() != NULL ? Window()->Title() : "");
			break;

		case FILE_PAGE_SETUP:
			Log("PageSetup");
			printf("PageSetup\n");
			PageSetup(Window() != NULL ? Window()->Title() : "");
			break;

		case SETTINGS_CHANGED:
			AdjustView(message);
			break;

		case EDIT_COMMENT_HEADER:
			CommentHeader();
			break;

		case SEARCH_FIND:
			OpenFindWindow(true);
			break;

		case SEARCH_REPLACE:
			OpenFindWindow(false);
			break;

		case SEARCH_FIND_AGAIN:
			Find(LastFind);
			break;

		case SEARCH_REPLACE_SAME:
			Replace(LastFind, LastReplace);
			break;

		case SEARCH_REPLACE_ALL:
			ReplaceAll(LastFind, LastReplace);
			break;

		case SEARCH_DO_FIND: {
			const char* find = NULL;
			if (message->FindString(FindText, &find) != B_OK)
				break;
			Remember(&LastFind, find);
			Find(LastFind);
			break;
		}

		case DIALOG_REVERT_OR_REPLACE:
		case SEARCH_DO_REPLACE_ALL: {
			// A request without both texts changes nothing.
			const char* find = NULL;
			const char* replacement = NULL;
			if (message->FindString(FindText, &find) != B_OK ||
			    message->FindString(ReplaceText, &replacement) != B_OK)
				break;
			Remember(&LastFind, find);
			Remember(&LastReplace, replacement);
			if (message->what == DIALOG_REVERT_OR_REPLACE)
				Replace(LastFind, LastReplace);
			else
				ReplaceAll(LastFind, LastReplace);
			break;
		}

		default:
			BTextView::MessageReceived(message);
			break;
	}
}

// #pragma mark - printing

status_t KelmTextView::PageSetup(const char* jobName)
{
	BPrintJob job(jobName);
	if (PrintSettings != NULL)
		job.SetSettings(new BMessage(*PrintSettings));
	status_t status = job.ConfigPage();
	if (status != B_OK)
		return status;
	delete PrintSettings;
	PrintSettings = job.Settings();
	return B_OK;
}

void KelmTextView::Print(const char* jobName)
{
	printf("KelmTextView Print\n");
	BPrintJob job(jobName);
	if (PrintSettings == NULL && PageSetup(jobName) != B_OK)
		return;
	job.SetSettings(new BMessage(*PrintSettings));
	if (job.ConfigJob() != B_OK)
		return;
	delete PrintSettings;
	PrintSettings = job.Settings();

	BRect printable = job.PrintableRect();
	BRect text = TextRect();
	printable.PrintToStream();
	float pageHeight = printable.bottom - printable.top;
	float lineHeight = LineHeight(0);
	int32 lines = lineHeight > 0 ? (int32)(pageHeight / lineHeight) : 0;
	printf("Lines=%li\n", (long)lines);
	printf("\n");
	printable.bottom = printable.top + lines * lineHeight;
	printable.PrintToStream();
	text.PrintToStream();

	// The lines as the view lays them out, each settled before it is measured, so a page
	// ends on a whole line whatever their heights; a page lower than a line gets one line.
	std::vector<PageSlice> slices =
	    CutPages(pageHeight, [this, &text](int32 index, float* top, float* bottom) {
		    if (index >= CountLines())
			    return false;
		    *bottom = text.top + TextHeight(0, index);
		    *top = *bottom - LineHeight(index);
		    return true;
	    });
	int32 pages = (int32)slices.size();
	int32 first = job.FirstPage();
	int32 last = std::min(job.LastPage(), pages);
	printf("Pages=%li\n", (long)pages);
	printf("\n");

	job.BeginJob();
	for (int32 page = first; page <= last; page++) {
		if (!job.CanContinue())
			break;
		const PageSlice& slice = slices[page - 1];
		// Pixel rows top to bottom - 1: the next page's first line stays off this one.
		BRect rect(0, slice.top, printable.right - printable.left, slice.bottom - 1);
		job.DrawView(this, rect, BPoint(0, 0));
		job.SpoolPage();
	}
	status_t status = job.CommitJob();
	if (status != B_OK)
		printf("Print \"%s\": %s, not OK\n", jobName, strerror(status));
}

// #pragma mark - find and replace

void KelmTextView::Remember(char** slot, const char* text)
{
	char* copy = strdup(text != NULL ? text : "");
	if (copy == NULL)
		return;
	free(*slot);
	*slot = copy;
}

bool KelmTextView::Find(const char* text)
{
	if (text == NULL || text[0] == '\0')
		return false;
	int32 start = 0, finish = 0;
	GetSelection(&start, &finish);
	printf("Start=%li Finish=%li\n", (long)start, (long)finish);
	int32 length = TextLength();
	printf("TextLen=%li\n", (long)length);

	int32 patternLength = (int32)strlen(text);
	int32 at = FindOccurrence(Text(), length, start, text, patternLength);
	if (at < 0)
		return false;
	Select(at, at + patternLength);
	ScrollToSelection();
	return true;
}

void KelmTextView::Replace(const char* text, const char* replacement)
{
	if (!Find(text))
		return;
	if (replacement == NULL)
		replacement = "";
	int32 start = 0, finish = 0;
	GetSelection(&start, &finish);
	Delete();
	Insert(replacement);
	Select(start, start + (int32)strlen(replacement));
}

void KelmTextView::ReplaceAll(const char* text, const char* replacement)
{
	if (text == NULL || text[0] == '\0')
		return;
	if (replacement == NULL)
		replacement = "";
	int32 start = 0, finish = 0;
	GetSelection(&start, &finish);
	printf("Start=%li Finish=%li\n", (long)start, (long)finish);
	int32 length = TextLength();
	printf("TextLen=%li\n", (long)length);

	int32 patternLength = (int32)strlen(text);
	int32 replacementLength = (int32)strlen(replacement);
	if (memmem(replacement, (size_t)replacementLength, text, (size_t)patternLength) == NULL) {
		// Every replacement removes an occurrence for good, so the loop of replacements ends
		// (always, when the text shrinks); it runs on a copy and the view takes the result in
		// one edit. Should a longer replacement keep making occurrences, one lap is made.
		std::string result;
		int32 last = 0;
		// Laps beyond the first are rare; the bound keeps a long text's run in seconds.
		int64 maxLaps = std::max<int64>(64, (int64)4000000000LL / ((int64)length + 1));
		int64 count = RunReplaceAll(Text(), length, start, text, patternLength, replacement,
		                            replacementLength, INT32_MAX - 1, maxLaps, &result, &last);
		if (count == -1) {
			printf("ReplaceAll: the text would grow too long, not OK\n");
			return;
		}
		if (count == 0)
			return;
		if (count > 0) {
			ApplyWhole(result);
			Select(last, last + replacementLength);
			ScrollToSelection();
			return;
		}
	}
	ReplaceOneLap(text, patternLength, replacement, replacementLength, start);
}

void KelmTextView::ApplyWhole(const std::string& result)
{
	// Only the changed middle is replaced, so the text before and after the first and last
	// replacement keeps its styles and lines.
	const char* old = Text();
	int32 length = TextLength();
	int32 newLength = (int32)result.size();
	int32 prefix = 0;
	while (prefix < length && prefix < newLength && old[prefix] == result[prefix])
		prefix++;
	int32 suffix = 0;
	while (suffix < length - prefix && suffix < newLength - prefix &&
	       old[length - 1 - suffix] == result[newLength - 1 - suffix])
		suffix++;
	if (length - suffix > prefix)
		Delete(prefix, length - suffix);
	if (newLength - suffix > prefix)
		Insert(prefix, result.data() + prefix, newLength - suffix - prefix);
}

void KelmTextView::ReplaceOneLap(const char* text, int32 patternLength, const char* replacement,
                                 int32 replacementLength, int32 start)
{
	// Planned on the untouched text in one pass, then applied: searching the text again
	// after every replacement would make the whole run quadratic. Nothing a replacement
	// inserted is searched again, so a replacement that holds the pattern still ends.
	int32 length = TextLength();
	std::vector<int32> positions;
	size_t forwardCount = 0;
	PlanReplaceAll(Text(), length, start, text, patternLength, replacementLength, &positions,
	               &forwardCount);
	if (positions.empty())
		return;

	int64 growth = (int64)positions.size() * (replacementLength - patternLength);
	if ((int64)length + growth > INT32_MAX - 1) {
		printf("ReplaceAll: the text would grow too long, not OK\n");
		return;
	}

	// Each leg runs top to bottom, so a position moves by what the earlier replacements of
	// its own leg added; the wrapped leg lies wholly before the first leg's replacements.
	int32 last = 0;
	int64 shift = 0;
	for (size_t i = 0; i < positions.size(); i++) {
		if (i == forwardCount)
			shift = 0;
		int32 at = (int32)(positions[i] + shift);
		Delete(at, at + patternLength);
		Insert(at, replacement, replacementLength);
		shift += replacementLength - patternLength;
		last = at;
	}
	Select(last, last + replacementLength);
	ScrollToSelection();
}

void KelmTextView::OpenFindWindow(bool findOnly)
{
	std::string heading = findOnly ? "Find in \"" : "Find & Replace in \"";
	if (Window() != NULL)
		heading += Window()->Title();
	heading += "\"";

	int32 start = 0, finish = 0;
	GetSelection(&start, &finish);
	std::string selected;
	if (finish > start) {
		std::vector<char> bytes((size_t)(finish - start) + 1);
		GetText(start, finish - start, bytes.data());
		selected = bytes.data();
	}
	const char* initial = finish > start ? selected.c_str() : LastFind;
	// The window belongs to itself and closes itself.
	new KelmSearch(Frame(), heading.c_str(), initial, this, findOnly);
}

// #pragma mark - comment header

void KelmTextView::CommentHeader()
{
	time_t now = time(NULL);
	struct tm local;
	if (localtime_r(&now, &local) == NULL)
		return;
	// Line by line at the insertion point, which each insertion moves past its text.
	for (const std::string& line : CommentHeaderLines(local))
		Insert(line.c_str());
}
