// A program that only shows a file panel: filepanel_sample open|save FOLDER. It prints "ready"
// once the panel is up, then one line per report: "refs PATH...", "save FOLDER NAME" or
// "cancel", and quits after the cancel that follows every hide.
#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>

#include <stdio.h>
#include <string.h>

namespace {

class SampleApp : public BApplication {
public:
	SampleApp(file_panel_mode mode, const char* folder)
		: BApplication("application/x-vnd.Kelm-FilePanelSample"),
		  fMode(mode),
		  fFolder(folder),
		  fPanel(NULL)
	{
	}

	~SampleApp() override { delete fPanel; }

	void ReadyToRun() override
	{
		fPanel = new BFilePanel(fMode);
		fPanel->SetPanelDirectory(fFolder);
		if (fMode == B_SAVE_PANEL)
			fPanel->SetSaveText("Untitled - 1");
		fPanel->Show();
		printf("ready\n");
		fflush(stdout);
	}

	void RefsReceived(BMessage* message) override
	{
		printf("refs");
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			printf(" %s", BPath(&ref).Path());
		printf("\n");
		fflush(stdout);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case B_SAVE_REQUESTED: {
				entry_ref folder;
				const char* name = "";
				message->FindRef("directory", &folder);
				message->FindString("name", &name);
				printf("save %s %s\n", BPath(&folder).Path(), name);
				fflush(stdout);
				break;
			}
			case B_CANCEL:
				printf("cancel\n");
				fflush(stdout);
				Quit();
				break;
			default:
				BApplication::MessageReceived(message);
		}
	}

private:
	file_panel_mode fMode;
	const char* fFolder;
	BFilePanel* fPanel;
};

} // namespace

int
main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: filepanel_sample open|save FOLDER\n");
		return 2;
	}
	SampleApp app(strcmp(argv[1], "save") == 0 ? B_SAVE_PANEL : B_OPEN_PANEL, argv[2]);
	app.Run();
	return 0;
}
