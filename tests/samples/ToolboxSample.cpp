// The smaller kits as a Be API programmer uses them: class information, a stop watch, text
// from old character sets, status texts, the debugging macros, an application file's info,
// a bitmap saved as PNG through the translator roster, and a list walked with DoForEach.
//
//   toolbox_sample picture.png
//
// The results are listed in the window and printed on standard output.
#define DEBUG 1

#include <AppFileInfo.h>
#include <Application.h>
#include <Beep.h>
#include <Bitmap.h>
#include <BitmapStream.h>
#include <ClassInfo.h>
#include <Debug.h>
#include <File.h>
#include <ListView.h>
#include <ScrollView.h>
#include <StopWatch.h>
#include <String.h>
#include <TranslatorRoster.h>
#include <UTF8.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

static bool
count_long_items(BListItem* item, void* data)
{
	BStringItem* text = cast_as(item, BStringItem);
	if (text != NULL && strlen(text->Text()) > 30)
		(*(int32*)data)++;
	return false;
}

class ToolboxWindow : public BWindow {
public:
	ToolboxWindow(const char* picturePath)
		: BWindow(BRect(80, 80, 560, 380), "Toolbox", B_TITLED_WINDOW, 0)
	{
		BRect frame = Bounds();
		frame.right -= B_V_SCROLL_BAR_WIDTH;
		fList = new BListView(frame, "results");
		AddChild(new BScrollView("scroll", fList, B_FOLLOW_ALL_SIDES, 0, false, true));

		BStopWatch watch("toolbox", true);
		Add(BString("class_name: ") << class_name(fList));
		BView* view = fList;
		Add(BString("is_kind_of(BView, BListView): ") << (is_kind_of(view, BListView) ? "yes" : "no"));
		Add(BString("is_instance_of(BView, BView): ") << (is_instance_of(view, BView) ? "yes" : "no"));

		const char latin1[] = "Caf\xe9 cr\xe8me";
		char utf8[64];
		int32 sourceLength = strlen(latin1), destLength = sizeof(utf8) - 1, state = 0;
		convert_to_utf8(B_ISO1_CONVERSION, latin1, &sourceLength, utf8, &destLength, &state);
		utf8[destLength] = '\0';
		Add(BString("from Latin-1: ") << utf8);

		Add(BString("strerror(B_ENTRY_NOT_FOUND): ") << strerror(B_ENTRY_NOT_FOUND));
		Add(BString("strerror(B_BAD_PORT_ID): ") << strerror(B_BAD_PORT_ID));

		PRINT(("debug: %d results so far\n", (int)fList->CountItems()));
		ASSERT(fList->CountItems() == 6);

		SavePicture(picturePath);
		DescribeSelf(picturePath);

		Add(BString("beep: ") << (beep() == B_OK ? "rang" : "no bell"));
		watch.Suspend();
		int32 longItems = 0;
		fList->DoForEach(count_long_items, &longItems);
		Add(BString("DoForEach: ") << longItems << " long lines");
		printf("stopwatch %s ran\n", watch.Name());
		fflush(stdout);
	}

	void Add(const BString& text)
	{
		fList->AddItem(new BStringItem(text.String()));
		printf("%s\n", text.String());
	}

	void SavePicture(const char* path)
	{
		// A 40 x 30 picture: red with a blue square.
		BBitmap* bitmap = new BBitmap(BRect(0, 0, 39, 29), B_RGB32);
		for (int32 y = 0; y < 30; y++) {
			uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
			for (int32 x = 0; x < 40; x++) {
				bool square = x >= 10 && x < 20 && y >= 10 && y < 20;
				row[x * 4 + 0] = square ? 220 : 30;
				row[x * 4 + 1] = 30;
				row[x * 4 + 2] = square ? 30 : 220;
				row[x * 4 + 3] = 255;
			}
		}
		BBitmapStream stream(bitmap);
		BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		BTranslatorRoster* roster = BTranslatorRoster::Default();
		status_t status = roster->Translate(&stream, NULL, NULL, &file, B_PNG_FORMAT);
		Add(BString("saved PNG: ") << strerror(status));
	}

	void DescribeSelf(const char* picturePath)
	{
		BFile file(picturePath, B_READ_WRITE);
		BAppFileInfo info(&file);
		info.SetInfoLocation(B_USE_ATTRIBUTES);
		info.SetSignature("application/x-vnd.Sample-Toolbox");
		version_info version = {1, 2, 0, B_FINAL_VERSION, 0, "1.2", "Toolbox 1.2"};
		info.SetVersionInfo(&version, B_APP_VERSION_KIND);
		char signature[B_MIME_TYPE_LENGTH] = "";
		version_info back;
		if (info.GetSignature(signature) == B_OK
			&& info.GetVersionInfo(&back, B_APP_VERSION_KIND) == B_OK)
			Add(BString("app info: ") << signature << " " << back.short_info);
		else
			Add("app info: none (no attributes here)");
	}

	bool QuitRequested()
	{
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	BListView* fList;
};

class ToolboxApp : public BApplication {
public:
	ToolboxApp(const char* picturePath)
		: BApplication("application/x-vnd.Sample-Toolbox"), fPicturePath(picturePath)
	{
	}

	void ReadyToRun()
	{
		(new ToolboxWindow(fPicturePath))->Show();
		printf("ready\n");
		fflush(stdout);
	}

private:
	const char* fPicturePath;
};

int
main(int argc, char** argv)
{
	ToolboxApp app(argc > 1 ? argv[1] : "/tmp/toolbox.png");
	app.Run();
	return 0;
}
