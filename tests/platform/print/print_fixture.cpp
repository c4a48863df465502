#include "PrintTest.h"

#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <TextControl.h>

#include "print/PrintSettings.h"
#include "support/LocalCups.h"

#include <OS.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

PrintFolder::PrintFolder()
{
	char pattern[] = "/tmp/print-test-XXXXXX";
	const char* made = mkdtemp(pattern);
	fPath = made ? made : "/tmp";
}

PrintFolder::~PrintFolder()
{
	if (fPath.rfind("/tmp/print-test-", 0) != 0)
		return;
	for (const std::string& name : List())
		unlink(File(name.c_str()).c_str());
	rmdir(fPath.c_str());
}

std::vector<std::string> PrintFolder::List() const
{
	std::vector<std::string> names;
	DIR* dir = opendir(fPath.c_str());
	if (dir == NULL)
		return names;
	while (dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}

int run_tool(const std::vector<std::string>& argv, std::string* output, int seconds)
{
	return LocalCups::Run(argv, output, seconds);
}

bool have_tool(const char* name)
{
	std::string path;
	return run_tool({"sh", "-c", std::string("command -v ") + name}, &path) == 0;
}

bool read_pdf_info(const std::string& path, PdfInfo* info)
{
	std::string output;
	if (run_tool({"pdfinfo", path}, &output) != 0)
		return false;
	*info = PdfInfo();
	size_t at = output.find("Pages:");
	if (at != std::string::npos)
		info->pages = atoi(output.c_str() + at + 6);
	at = output.find("Page size:");
	if (at != std::string::npos)
		sscanf(output.c_str() + at, "Page size: %lf x %lf", &info->width, &info->height);
	at = output.find("Title:");
	if (at != std::string::npos) {
		size_t start = output.find_first_not_of(' ', at + 6);
		info->title = output.substr(start, output.find('\n', start) - start);
	}
	return info->pages > 0;
}

std::string pdf_text(const std::string& path, int page)
{
	std::vector<std::string> argv = {"pdftotext", "-layout"};
	if (page > 0) {
		argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
	}
	argv.insert(argv.end(), {path, "-"});
	std::string output;
	if (run_tool(argv, &output) != 0)
		return "";
	return output;
}

LinesView::LinesView(BRect frame, int32 lines, float lineHeight)
    : BView(frame, "lines", B_FOLLOW_NONE, B_WILL_DRAW), fLines(lines), fLineHeight(lineHeight)
{
	SetViewColor(255, 255, 255);
}

void LinesView::Draw(BRect updateRect)
{
	draws++;
	int32 first = std::max((int32)0, (int32)(updateRect.top / fLineHeight));
	for (int32 i = first; i < fLines; i++) {
		float top = i * fLineHeight;
		if (top > updateRect.bottom)
			break;
		char text[32];
		snprintf(text, sizeof(text), "Line %d", (int)(i + 1));
		SetHighColor(0, 0, 0);
		DrawString(text, BPoint(30, top + fLineHeight - 4));
		if ((i + 1) % 10 == 0) {
			SetHighColor(200, 30, 30);
			FillEllipse(BRect(4, top + 2, 4 + fLineHeight - 5, top + fLineHeight - 3));
			SetHighColor(30, 30, 200);
			StrokeRect(BRect(120, top + 1, 220, top + fLineHeight - 2));
		}
	}
}

BMessage* make_settings(const char* paper, float width, float height, int32 orientation,
                        float margin, float scale)
{
	BPrivate::PrintSettings settings;
	settings.paper.name = paper;
	settings.paper.width = width;
	settings.paper.height = height;
	settings.paper.media.clear();
	settings.orientation = orientation;
	settings.marginLeft = settings.marginTop = settings.marginRight = settings.marginBottom =
	    margin;
	settings.scale = scale;
	BMessage* message = new BMessage();
	settings.WriteTo(message);
	return message;
}

DialogRun::DialogRun(BPrintJob* job, bool page)
{
	BPrivate::PrintDialog* before = BPrivate::PrintDialog::Current();
	fThread = std::thread([this, job, page]() {
		fResult = page ? job->ConfigPage() : job->ConfigJob();
		fDone = true;
	});
	// Bounds that only keep a broken case from hanging: a busy machine can be slow.
	bigtime_t deadline = system_time() + 30000000;
	while (!fDone && system_time() < deadline) {
		BPrivate::PrintDialog* dialog = BPrivate::PrintDialog::Current();
		if (dialog != NULL && dialog != before && !dialog->IsHidden() &&
		    BPrivate::wait_for_idle(dialog, 200000)) {
			fDialog = dialog;
			break;
		}
		snooze(10000);
	}
}

DialogRun::~DialogRun()
{
	if (fThread.joinable()) {
		// A dialog the test left open is cancelled so that the thread can end.
		if (!fDone && fDialog != NULL)
			fDialog->PostMessage(BPrivate::kMsgDialogCancel);
		fThread.join();
	}
}

status_t DialogRun::Finish()
{
	bigtime_t deadline = system_time() + 30000000;
	while (!fDone && system_time() < deadline)
		snooze(5000);
	if (!fDone)
		return 1;
	fThread.join();
	return fResult;
}

void click_view(BWindow* window, const char* name)
{
	ASSERT_TRUE(window->Lock());
	BView* view = window->FindView(name);
	BPoint center;
	if (view != NULL) {
		BRect frame = view->ConvertToScreen(view->Bounds());
		center = window->ConvertFromScreen(
		    BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
	}
	window->Unlock();
	ASSERT_NE(view, nullptr) << name;
	BPrivate::inject_mouse_moved(window, center);
	BPrivate::inject_mouse_down(window, center);
	BPrivate::inject_mouse_up(window, center);
	BPrivate::wait_for_idle(window, 2000000);
}

void set_field(BWindow* window, const char* name, const char* text)
{
	ASSERT_TRUE(window->Lock());
	BTextControl* field = dynamic_cast<BTextControl*>(window->FindView(name));
	if (field != NULL)
		field->SetText(text);
	window->Unlock();
	ASSERT_NE(field, nullptr) << name;
	window->PostMessage(BPrivate::kMsgDialogChanged);
	BPrivate::wait_for_idle(window, 2000000);
}

bool choose_item(BWindow* window, const char* fieldName, const char* label)
{
	if (!window->Lock())
		return false;
	BMenuField* field = dynamic_cast<BMenuField*>(window->FindView(fieldName));
	BMenuItem* item = field ? field->Menu()->FindItem(label) : NULL;
	if (item != NULL) {
		item->SetMarked(true);
		item->Invoke();
	}
	window->Unlock();
	BPrivate::wait_for_idle(window, 2000000);
	return item != NULL;
}
