// BRoster: the running applications and launching programs, documents and URLs.
// On Linux a team is a process; see Roster.cpp for how signatures and types find programs.
#ifndef _ROSTER_H
#define _ROSTER_H

#include <AppDefs.h>
#include <Entry.h>
#include <OS.h>
#include <StorageDefs.h>

class BList;
class BMessage;

struct app_info {
	app_info();
	~app_info();

	thread_id thread;
	team_id team;
	port_id port;
	uint32 flags;
	entry_ref ref;
	char signature[B_MIME_TYPE_LENGTH];
};

class BRoster {
public:
	BRoster();
	~BRoster();

	bool IsRunning(const char* signature) const;
	bool IsRunning(entry_ref* ref) const;
	team_id TeamFor(const char* signature) const;
	team_id TeamFor(entry_ref* ref) const;
	// Team ids (cast to void*) of the applications this process can see: itself, what it
	// launched and the single-launch applications of the user.
	void GetAppList(BList* teams) const;
	void GetAppList(const char* signature, BList* teams) const;
	status_t GetAppInfo(const char* signature, app_info* info) const;
	status_t GetAppInfo(entry_ref* ref, app_info* info) const;
	status_t GetRunningAppInfo(team_id team, app_info* info) const;
	status_t GetActiveAppInfo(app_info* info) const;

	// The program that a signature or type, or a file, would be opened with.
	status_t FindApp(const char* type, entry_ref* app) const;
	status_t FindApp(entry_ref* ref, entry_ref* app) const;

	// Sends B_APP_ACTIVATED to a single-launch application (or this one).
	status_t ActivateApp(team_id team) const;

	// By application signature or by MIME type. A running single-launch application gets
	// the messages (or the arguments as B_ARGV_RECEIVED, or B_SILENT_RELAUNCH) and the
	// result is B_ALREADY_RUNNING with *appTeam set.
	status_t Launch(const char* mimeType, BMessage* initialMessage = NULL,
		team_id* appTeam = NULL) const;
	status_t Launch(const char* mimeType, BList* messageList, team_id* appTeam = NULL) const;
	status_t Launch(const char* mimeType, int argc, const char* const* args,
		team_id* appTeam = NULL) const;
	// A program runs; any other file is opened by the application for its type, which
	// gets it as B_REFS_RECEIVED.
	status_t Launch(const entry_ref* ref, const BMessage* initialMessage = NULL,
		team_id* appTeam = NULL) const;
	status_t Launch(const entry_ref* ref, const BList* messageList,
		team_id* appTeam = NULL) const;
	status_t Launch(const entry_ref* ref, int argc, const char* const* args,
		team_id* appTeam = NULL) const;
};

extern const BRoster* be_roster;

#endif // _ROSTER_H
