// KelmApp's project file operations.
#include "app/ProjectFile.h"

#include <Entry.h>
#include <File.h>

#include "app/KelmApp.h"
#include "app/Log.h"

const char* kProjectType = "application/x-vnd.Merrow58-Kelm-Project";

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
