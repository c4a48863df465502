// The update check: reads the update script at a URL, compares its version with the program's,
// offers the upgrade and installs it. Only a script signed with a trusted key is acted upon.
#ifndef KELM_DO_UPGRADE_H
#define KELM_DO_UPGRADE_H

#include <string>

// Runs the check on the calling thread and shows its outcome, when there is one, in an alert
// titled "Update" (waits until it is closed).
void DoUpgrade(const char* version, const char* url);

// The check itself: the message for the user, or NULL when there is none to show (cancelled,
// web page opened, upgrade done).
const char* doupgrade(const char* version, const char* url);

// True for the messages that refuse a script or a download that failed its checks.
bool IsUpgradeRefusal(const char* message);

// The update URL: the build's (http://<host>/updaterdemo), or KELM_UPDATE_URL when that is
// set, which only makes sense with a server whose scripts carry a trusted signature.
std::string UpdateUrl();

#endif // KELM_DO_UPGRADE_H
