#include "settings/SettingsStore.h"

#include <stdio.h>
#include <sys/stat.h>

#include <File.h>
#include <FindDirectory.h>
#include <Font.h>
#include <Message.h>
#include <Path.h>
#include <SafeSave.h>
#include <String.h>

#include "app/Commands.h"
#include "app/Log.h"

static const char* kPrefsName = "Kelm.prefs";

// Prints the failure text and returns false when the preferences path cannot be built.
static bool PrefsPath(BPath* path, bool createFolder)
{
	if (find_directory(B_USER_SETTINGS_DIRECTORY, path, createFolder) != B_OK) {
		printf("find_directory not OK\n");
		return false;
	}
	if (path->Append(kPrefsName) != B_OK) {
		printf("path.Append not OK\n");
		return false;
	}
	return true;
}

void DefaultSettings(BMessage* settings)
{
	settings->what = SETTINGS_CHANGED;
	settings->AddInt32(LineLength, 255);

	font_family family;
	font_style style;
	be_fixed_font->GetFamilyAndStyle(&family, &style);
	settings->AddString(FontFamily, family);
	settings->AddInt32(FontSize, (int32)be_fixed_font->Size());

	settings->AddBool("HiddenToolbar", false);
	settings->PrintToStream();
}

void LoadSettings(BMessage* settings)
{
	Log("LoadSettings");
	DefaultSettings(settings);

	BPath path;
	if (!PrefsPath(&path, false))
		return;

	// Opening a FIFO or a device would wait for a writer, or read without end.
	struct stat st;
	if (stat(path.Path(), &st) == 0 && !S_ISREG(st.st_mode)) {
		printf("file.InitCheck not OK\n");
		return;
	}
	BFile file(path.Path(), B_READ_ONLY);
	if (file.InitCheck() != B_OK) {
		printf("file.InitCheck not OK\n");
		return;
	}
	BMessage loaded;
	if (loaded.Unflatten(&file) != B_OK || loaded.what != SETTINGS_CHANGED) {
		// The defaults stand, and the damaged file is kept beside the one the next save writes.
		printf("Unflatten not OK\n");
		BString damaged(path.Path());
		damaged << ".damaged";
		if (rename(path.Path(), damaged.String()) != 0)
			printf("rename to %s not OK\n", damaged.String());
	} else {
		*settings = loaded;
	}
	settings->PrintToStream();
}

struct SaveJob
{
	BMessage* settings;
	bool started;
};

static status_t WriteRecord(BPositionIO* out, void* cookie)
{
	SaveJob* job = (SaveJob*)cookie;
	job->started = true;
	return job->settings->Flatten(out);
}

void SaveSettings(BMessage* settings)
{
	Log("KelmApp SavePref");

	// The folder is created when missing: a first run on a fresh account keeps its settings.
	BPath path;
	if (!PrefsPath(&path, true))
		return;

	// The record goes to a temporary file beside the old one, which it replaces only once it
	// is whole on disk: a failure at any step leaves the previous file as it was.
	SaveJob job = {settings, false};
	if (safe_save_file(path.Path(), WriteRecord, &job) != B_OK) {
		if (!job.started) {
			printf("file.InitCheck not OK\n");
			return;
		}
		printf("Flatten not OK\n");
	}
	settings->PrintToStream();
}
