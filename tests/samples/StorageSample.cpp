// A folder window as a Be API programmer writes one: the entries of a folder with their file
// types, kept up to date by the node monitor, links shown with their targets, the volume's
// name and free space underneath, and a query over the volume on the Q key.
//
//   storage_sample [folder]
//
// It prints what it hears on standard output, for the end-to-end test.
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <ListView.h>
#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>
#include <NodeMonitor.h>
#include <Path.h>
#include <Query.h>
#include <ScrollView.h>
#include <String.h>
#include <StringView.h>
#include <SymLink.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <Window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

class KeyList : public BListView {
public:
	KeyList(BRect frame)
		: BListView(frame, "entries", B_SINGLE_SELECTION_LIST, B_FOLLOW_ALL_SIDES)
	{
	}

	void KeyDown(const char* bytes, int32 numBytes)
	{
		if (bytes[0] == 'q' || bytes[0] == 'Q') {
			Window()->PostMessage('quer');
			return;
		}
		BListView::KeyDown(bytes, numBytes);
	}
};

class StorageWindow : public BWindow {
public:
	StorageWindow(const char* folder)
		: BWindow(BRect(100, 100, 500, 400), "Storage", B_TITLED_WINDOW, 0)
	{
		fFolder.SetTo(folder);
		BRect bounds = Bounds();
		BView* background = new BView(bounds, "background", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		background->SetViewColor(216, 216, 216);
		AddChild(background);

		BRect listFrame(8, 8, bounds.right - 8 - B_V_SCROLL_BAR_WIDTH, bounds.bottom - 36);
		fList = new KeyList(listFrame);
		background->AddChild(new BScrollView("scroll", fList, B_FOLLOW_ALL_SIDES, 0, false,
			true));
		fStatus = new BStringView(BRect(8, bounds.bottom - 26, bounds.right - 8,
									  bounds.bottom - 8),
			"status", "", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
		background->AddChild(fStatus);

		// Files without a type get one first, as the desktop would have given them.
		BPath path(&fFolder, NULL);
		update_mime_info(path.Path(), false, true, false);
		Reload();

		node_ref ref;
		fFolder.GetNodeRef(&ref);
		status_t status = watch_node(&ref, B_WATCH_DIRECTORY, this);
		if (status != B_OK)
			printf("watch_node: %s\n", strerror(status));
		fflush(stdout);
	}

	void Reload()
	{
		for (int32 i = fList->CountItems() - 1; i >= 0; i--)
			delete fList->RemoveItem(i);
		fFolder.Rewind();
		BEntry entry;
		BList items;
		while (fFolder.GetNextEntry(&entry) == B_OK) {
			char name[B_FILE_NAME_LENGTH];
			entry.GetName(name);
			items.AddItem(new BStringItem(Describe(&entry, name).String()));
		}
		items.SortItems(CompareItems);
		fList->AddList(&items);
		UpdateStatus();
	}

	static int CompareItems(const void* a, const void* b)
	{
		return strcmp((*(BStringItem**)a)->Text(), (*(BStringItem**)b)->Text());
	}

	BString Describe(BEntry* entry, const char* name)
	{
		BString text(name);
		if (entry->IsSymLink()) {
			BSymLink link(entry);
			char target[B_PATH_NAME_LENGTH];
			if (link.ReadLink(target, sizeof(target)) >= 0)
				text << " -> " << target;
			return text;
		}
		if (entry->IsDirectory())
			return text << "/";
		BNode node(entry);
		BNodeInfo info(&node);
		char type[B_MIME_TYPE_LENGTH];
		if (info.GetType(type) != B_OK) {
			entry_ref ref;
			entry->GetRef(&ref);
			BMimeType guess;
			BMimeType::GuessMimeType(&ref, &guess);
			strcpy(type, guess.Type());
		}
		text << "  (" << type << ")";
		return text;
	}

	void UpdateStatus()
	{
		BVolume volume;
		BEntry folderEntry;
		fFolder.GetEntry(&folderEntry);
		folderEntry.GetVolume(&volume);
		char name[B_FILE_NAME_LENGTH] = "?";
		volume.GetName(name);
		BString status;
		status << fList->CountItems() << " entries on " << name << ", "
			   << (int32)(volume.FreeBytes() / (1024 * 1024)) << " MB free";
		fStatus->SetText(status.String());
	}

	void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case B_NODE_MONITOR:
			{
				int32 opcode = message->FindInt32("opcode");
				const char* name = message->FindString("name");
				if (opcode == B_ENTRY_CREATED)
					printf("created %s\n", name);
				else if (opcode == B_ENTRY_REMOVED)
					printf("removed %s\n", name);
				else if (opcode == B_ENTRY_MOVED)
					printf("moved %s\n", name);
				fflush(stdout);
				Reload();
				break;
			}
			case 'quer':
				RunQuery();
				break;
			default:
				BWindow::MessageReceived(message);
		}
	}

	void RunQuery()
	{
		BEntry folderEntry;
		fFolder.GetEntry(&folderEntry);
		BVolume volume;
		folderEntry.GetVolume(&volume);
		BQuery query;
		query.SetVolume(&volume);
		query.PushAttr("name");
		query.PushString("*.txt");
		query.PushOp(B_EQ);
		status_t status = query.Fetch();
		if (status != B_OK) {
			printf("query failed: %s\n", strerror(status));
			fflush(stdout);
			return;
		}
		BPath folderPath(&fFolder, NULL);
		BString prefix(folderPath.Path());
		prefix << "/";
		int32 found = 0;
		entry_ref ref;
		while (query.GetNextRef(&ref) == B_OK) {
			BPath path(&ref);
			if (strncmp(path.Path(), prefix.String(), prefix.Length()) == 0)
				found++;
		}
		printf("query found %d\n", (int)found);
		fflush(stdout);
		BString status2;
		status2 << found << " text files here (query over the volume)";
		fStatus->SetText(status2.String());
	}

	bool QuitRequested()
	{
		stop_watching(this);
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}

private:
	BDirectory fFolder;
	BListView* fList;
	BStringView* fStatus;
};

class StorageApp : public BApplication {
public:
	StorageApp(const char* folder)
		: BApplication("application/x-vnd.Sample-Storage"), fFolder(folder)
	{
	}

	void ReadyToRun()
	{
		BVolumeRoster roster;
		BVolume volume;
		int32 volumes = 0;
		while (roster.GetNextVolume(&volume) == B_OK)
			volumes++;
		BVolume boot;
		roster.GetBootVolume(&boot);
		printf("volumes %d, boot volume %s\n", (int)volumes,
			boot.InitCheck() == B_OK ? "found" : "missing");
		(new StorageWindow(fFolder))->Show();
		printf("ready\n");
		fflush(stdout);
	}

private:
	const char* fFolder;
};

int
main(int argc, char** argv)
{
	const char* folder = argc > 1 ? argv[1] : getenv("HOME");
	StorageApp app(folder);
	app.Run();
	return 0;
}
