// A small Be API program that archives a panel of views: a box holding a check box, a
// button, a text control, a string view, a list and a picture button is archived, written
// to a file, read back and rebuilt with instantiate_object beside the original. Each control
// of the copy sends its own message, printed on standard output; Escape quits.
#include <Application.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <File.h>
#include <ListView.h>
#include <Picture.h>
#include <PictureButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <stdio.h>

enum {
	kWrap = 'wrap',
	kApply = 'aply',
	kName = 'name',
	kPick = 'pick',
	kLamp = 'lamp'
};

static BPicture*
lamp(BView* view, rgb_color color)
{
	view->BeginPicture(new BPicture);
	view->SetHighColor(60, 60, 60);
	view->FillRect(BRect(0, 0, 31, 31));
	view->SetHighColor(color);
	view->FillEllipse(BRect(4, 4, 27, 27));
	return view->EndPicture();
}

static BBox*
make_panel(BView* recorder)
{
	BBox* box = new BBox(BRect(10, 10, 229, 259), "panel");
	box->SetLabel("Settings");
	box->AddChild(new BCheckBox(BRect(10, 22, 200, 40), "wrap", "Wrap lines",
		new BMessage(kWrap)));
	box->AddChild(new BTextControl(BRect(10, 48, 200, 68), "name", "Name:", "notes.txt",
		new BMessage(kName)));
	box->AddChild(new BStringView(BRect(10, 76, 200, 92), "hint", "Saved as plain text"));
	BListView* list = new BListView(BRect(10, 100, 150, 170), "kinds");
	list->AddItem(new BStringItem("Text"));
	list->AddItem(new BStringItem("Source"));
	list->AddItem(new BStringItem("Markdown"));
	list->SetSelectionMessage(new BMessage(kPick));
	box->AddChild(list);
	BPicture* off = lamp(recorder, make_color(90, 0, 0));
	BPicture* on = lamp(recorder, make_color(255, 40, 40));
	box->AddChild(new BPictureButton(BRect(160, 100, 191, 131), "lamp", off, on,
		new BMessage(kLamp), B_TWO_STATE_BUTTON));
	delete off;
	delete on;
	box->AddChild(new BButton(BRect(10, 200, 100, 225), "apply", "Apply",
		new BMessage(kApply)));
	return box;
}

class ArchiveWindow : public BWindow {
public:
	ArchiveWindow(const char* path)
		: BWindow(BRect(100, 100, 559, 369), "Archive", B_TITLED_WINDOW,
			  B_NOT_RESIZABLE | B_QUIT_ON_WINDOW_CLOSE)
	{
		BView* back = new BView(Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(216, 216, 216);
		AddChild(back);
		BBox* original = make_panel(back);
		back->AddChild(original);

		// Archived to a file and rebuilt from what the file holds.
		BMessage archive;
		BFile out(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		if (original->Archive(&archive, true) != B_OK || archive.Flatten(&out) != B_OK) {
			printf("cannot archive\n");
			return;
		}
		out.Unset();
		BFile in(path, B_READ_ONLY);
		BMessage read;
		if (read.Unflatten(&in) != B_OK) {
			printf("cannot read %s\n", path);
			return;
		}
		BBox* copy = dynamic_cast<BBox*>(instantiate_object(&read));
		if (copy == NULL) {
			printf("cannot rebuild\n");
			return;
		}
		copy->MoveTo(230, 10);
		back->AddChild(copy);
		printf("rebuilt %s with %d views\n", copy->Label(), (int)copy->CountChildren());
	}

	void MessageReceived(BMessage* message)
	{
		BControl* control = NULL;
		message->FindPointer("source", (void**)&control);
		BView* view = dynamic_cast<BView*>(control);
		// Which panel sent it: the copy stands at the right.
		const char* side = view != NULL && view->Parent() != NULL
				&& view->Parent()->Frame().left > 200 ? "copy" : "original";
		switch (message->what) {
			case kWrap:
			case kLamp:
				printf("%s %s %d\n", side, view->Name(), (int)control->Value());
				break;
			case kName:
				printf("%s name %s\n", side, ((BTextControl*)control)->Text());
				break;
			case kApply:
				printf("%s apply\n", side);
				break;
			case kPick: {
				BListView* list = dynamic_cast<BListView*>(view);
				int32 index = message->FindInt32("index");
				BStringItem* item = list != NULL
					? dynamic_cast<BStringItem*>(list->ItemAt(index)) : NULL;
				printf("%s picked %s\n", side, item != NULL ? item->Text() : "?");
				break;
			}
			default:
				BWindow::MessageReceived(message);
		}
		fflush(stdout);
	}

	void DispatchMessage(BMessage* message, BHandler* handler)
	{
		if (message->what == B_KEY_DOWN) {
			const char* bytes;
			if (message->FindString("bytes", &bytes) == B_OK && bytes[0] == B_ESCAPE) {
				be_app->PostMessage(B_QUIT_REQUESTED);
				return;
			}
		}
		BWindow::DispatchMessage(message, handler);
	}
};

class ArchiveApp : public BApplication {
public:
	ArchiveApp(const char* path) : BApplication("application/x-vnd.sample-archive"), fPath(path) {}

	void ReadyToRun()
	{
		(new ArchiveWindow(fPath))->Show();
		printf("ready\n");
		fflush(stdout);
	}

private:
	const char* fPath;
};

int
main(int argc, char** argv)
{
	ArchiveApp app(argc > 1 ? argv[1] : "panel.archive");
	app.Run();
	return 0;
}
