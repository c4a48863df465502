#include "updater/DoUpgrade.h"

#include <Alert.h>
#include <Application.h>
#include <Entry.h>
#include <OS.h>
#include <Path.h>
#include <Roster.h>

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "updater/ReadData.h"
#include "updater/UpdateScript.h"
#include "updater/UpdateTrust.h"
#include "updater/WorkingFile.h"

#ifndef KELM_UPDATE_HOST
#error "KELM_UPDATE_HOST comes from the build"
#endif

namespace {

const char kNoScript[] = "Couldn't retrieve update script";
const char kEmptyScript[] = "Update script was empty!";
const char kNoUpdate[] = "No update is currently available.";
const char kNoDownload[] = "Couldn't download upgrade file!";
const char kNoLaunch[] = "Couldn't launch downloaded file!\n(Downloaded file is in /tmp)";
const char kNoScriptRun[] = "Couldn't execute upgrade script!\n(Downloaded file is in /tmp)";

const char kUnsigned[] = "Update script is not signed!\n(Nothing was installed)";
const char kBadSignature[] = "Update script has a bad signature!\n(Nothing was installed)";
const char kNoChecksum[] =
    "Update script has no checksum for the upgrade file!\n(Nothing was installed)";
const char kMismatch[] =
    "Downloaded file does not match the update script!\n(Nothing was installed)";

// A script larger than this is no update script; reading it whole would only risk the
// editor windows that share this process.
const size_t kMaxScriptBytes = 1 << 20;

const bigtime_t kTeamPoll = 500000;

bool ReadAll(int fd, std::string* text)
{
	if (fd < 0)
		return false;
	char buffer[4096];
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 || text->size() + got > kMaxScriptBytes)
			return false;
		if (got == 0)
			return true;
		text->append(buffer, got);
	}
}

// Only web pages go to the browser: no other scheme, no local file, nothing that could be
// taken for an option or break into several words.
bool IsWebAddress(const std::string& url)
{
	if (strncasecmp(url.c_str(), "http://", 7) != 0 && strncasecmp(url.c_str(), "https://", 8) != 0)
		return false;
	for (unsigned char c : url) {
		if (c <= ' ' || c == 0x7f)
			return false;
	}
	return true;
}

// The "sha256" block: 64 hex digits, a line break after them allowed when the block is last.
bool ExpectedHash(const std::string& block, std::string* hash)
{
	std::string value = block;
	while (!value.empty() && value.back() == '\n')
		value.pop_back();
	std::string bytes;
	if (value.size() != 64 || !DecodeHex(value, &bytes))
		return false;
	*hash = EncodeHex(bytes);
	return true;
}

void WaitForTeam(team_id team)
{
	team_info info;
	while (get_team_info(team, &info) == B_OK)
		snooze(kTeamPoll);
}

bool ApplicationFolder(BPath* folder)
{
	app_info info;
	if (be_app == NULL || be_app->GetAppInfo(&info) != B_OK)
		return false;
	BEntry entry(&info.ref);
	BEntry parent;
	return entry.GetParent(&parent) == B_OK && parent.GetPath(folder) == B_OK &&
	       folder->Path() != NULL;
}

const char* RunInstallScript(const std::string& script, WorkingFile& upgrade)
{
	WorkingFile file("/tmp/upgradescript");
	int fd = file.Clear() ? file.Create(0700) : -1;
	if (fd < 0)
		return kNoScriptRun;
	bool written =
	    write(fd, script.data(), script.size()) == (ssize_t)script.size() && fchmod(fd, 0500) == 0;
	close(fd);

	BPath folder;
	entry_ref ref;
	team_id team = -1;
	if (written && ApplicationFolder(&folder) && get_ref_for_path(file.Path(), &ref) == B_OK) {
		const char* args[] = {folder.Path(), upgrade.Path()};
		if (be_roster->Launch(&ref, 2, args, &team) != B_OK)
			team = -1;
	}
	if (team < 0) {
		printf("launching %s: not OK\n", file.Path());
		file.Remove();
		return kNoScriptRun;
	}
	WaitForTeam(team);
	file.Remove();
	return NULL;
}

const char* Upgrade(const std::string& text)
{
	std::string url = FindBlock(text, "file");
	std::string expected;
	if (!ExpectedHash(FindBlock(text, "sha256"), &expected))
		return kNoChecksum;

	WorkingFile upgrade("/tmp/upgradefile");
	if (!upgrade.Clear())
		return kNoDownload;
	if (ReadData(url.c_str(), upgrade.Path(), true) != 0) {
		upgrade.Remove();
		return kNoDownload;
	}
	int fd = upgrade.OpenMade();
	if (fd < 0)
		return kNoDownload;
	if (Sha256Hex(fd) != expected) {
		printf("%s does not match its checksum: not OK\n", upgrade.Path());
		upgrade.Remove();
		return kMismatch;
	}

	std::string script = FindBlock(text, "execute");
	if (!script.empty())
		return RunInstallScript(script, upgrade);

	entry_ref ref;
	team_id team = -1;
	if (get_ref_for_path(upgrade.Path(), &ref) != B_OK ||
	    be_roster->Launch(&ref, (const BMessage*)NULL, &team) != B_OK)
		team = -1;
	if (team < 0)
		return kNoLaunch;
	WaitForTeam(team);
	upgrade.Remove();
	return NULL;
}

} // namespace

const char* doupgrade(const char* version, const char* url)
{
	signal(SIGPIPE, SIG_IGN);

	WorkingFile info("/tmp/upgradeinfo");
	if (!info.Clear() || ReadData(url, info.Path(), false) != 0)
		return kNoScript;
	std::string raw;
	bool read = ReadAll(info.OpenMade(), &raw);
	info.Remove();
	if (!read)
		return kNoScript;
	if (raw.empty())
		return kEmptyScript;

	// Nothing of the script is used before its signature is checked.
	std::string signature;
	std::string signedText;
	switch (SplitSignature(raw, &signature, &signedText)) {
		case SIGNATURE_MISSING:
			return kUnsigned;
		case SIGNATURE_MALFORMED:
			return kBadSignature;
		case SIGNATURE_PRESENT:
			if (!VerifyUpdateSignature(signature, signedText))
				return kBadSignature;
			break;
	}

	std::string text = ScriptText(signedText);
	if (text.empty())
		return kEmptyScript;
	if (strcmp(FindBlock(text, "version").c_str(), version) <= 0)
		return kNoUpdate;

	std::string message = FindBlock(text, "message");
	std::string webpage = FindBlock(text, "webpage");
	if (!webpage.empty() && !IsWebAddress(webpage)) {
		printf("web page '%s' is not an http or https address: not OK\n", webpage.c_str());
		webpage.clear();
	}
	BAlert* alert = webpage.empty()
	                    ? new BAlert("Upgrade available", message.c_str(), "Cancel", "Upgrade!",
	                                 NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT)
	                    : new BAlert("Upgrade available", message.c_str(), "Cancel", "More info…",
	                                 "Upgrade!", B_WIDTH_AS_USUAL, B_INFO_ALERT);
	int32 answer = alert->Go();
	if (answer <= 0)
		return NULL;
	if (!webpage.empty() && answer == 1) {
		const char* args[] = {webpage.c_str()};
		be_roster->Launch("text/html", 1, args);
		return NULL;
	}
	return Upgrade(text);
}

bool IsUpgradeRefusal(const char* message)
{
	if (message == NULL)
		return false;
	for (const char* refusal : {kUnsigned, kBadSignature, kNoChecksum, kMismatch}) {
		if (strcmp(message, refusal) == 0)
			return true;
	}
	return false;
}

void DoUpgrade(const char* version, const char* url)
{
	const char* message = doupgrade(version, url);
	if (message == NULL)
		return;
	BAlert* alert = new BAlert("Update", message, "OK", NULL, NULL, B_WIDTH_AS_USUAL,
	                           IsUpgradeRefusal(message) ? B_WARNING_ALERT : B_INFO_ALERT);
	alert->Go();
}

std::string UpdateUrl()
{
	const char* given = getenv("KELM_UPDATE_URL");
	if (given != NULL && given[0] != '\0')
		return given;
	return std::string("http://") + KELM_UPDATE_HOST + "/updaterdemo";
}
