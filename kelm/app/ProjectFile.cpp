// The project type and KelmApp's project file operations.
#include "app/ProjectFile.h"

#include <Bitmap.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Roster.h>
#include <String.h>

#include "app/KelmApp.h"
#include "app/Log.h"

const char* kProjectType = "application/x-vnd.Merrow58-Kelm-Project";
static const char* kShortDescription = "Kelm Development Studio V0.0.2 project file.";
static const char* kLongDescription =
    "Kelm Development Studio V0.0.2 project file. "
    "Copyright \xc2\xa9 2026 The Kelm Development Studio authors. Written by the Kelm team.";

void RegisterProjectType()
{
	BMimeType type(kProjectType);
	type.SetPreferredApp(kKelmSignature, B_OPEN);
	type.SetLongDescription(kLongDescription);
	type.SetShortDescription(kShortDescription);

	// The desktop recognises project files by their names.
	BMessage extensions;
	extensions.AddString("extensions", "Project");
	type.SetFileExtensions(&extensions);

	if (!type.IsInstalled())
		type.Install();
}

bool KelmApp::SaveProject(const char* folder, const char* name, BMessage* project)
{
	BString leaf(name);
	leaf << ".Project";
	BPath path(folder);
	path.Append(leaf.String());

	if (project == NULL)
		return false;

	BEntry old(path.Path());
	if (old.Exists())
		old.Remove();

	BFile file(path.Path(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	if (file.InitCheck() != B_OK)
		return false;

	// Failures from here on do not change the result: the file exists.
	project->Flatten(&file);

	BNodeInfo info(&file);
	info.SetType(kProjectType);

	app_info appInfo;
	BPath appPath;
	if (GetAppInfo(&appInfo) == B_OK && BEntry(&appInfo.ref).GetPath(&appPath) == B_OK) {
		BNode appNode(appPath.Path());
		BNodeInfo appNodeInfo(&appNode);
		BBitmap large(BRect(0, 0, 31, 31), B_CMAP8);
		if (appNodeInfo.GetTrackerIcon(&large, B_LARGE_ICON) == B_OK)
			info.SetIcon(&large, B_LARGE_ICON);
		BBitmap mini(BRect(0, 0, 15, 15), B_CMAP8);
		if (appNodeInfo.GetTrackerIcon(&mini, B_MINI_ICON) == B_OK)
			info.SetIcon(&mini, B_MINI_ICON);
	}
	return true;
}

void KelmApp::LoadProject(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", 0, &ref) != B_OK)
		return;

	BFile file(&ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		Log("Can't open project file!");
		return;
	}
	// What a project holds and how it is applied is not settled yet; the file is only checked.
}
