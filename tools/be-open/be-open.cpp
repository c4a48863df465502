// be-open: opens files and URLs the platform's way.
//
//   be-open --signature SIGNATURE [--app PROGRAM] [FILE...]
//       Hands the files to that application as one B_REFS_RECEIVED message: over its socket
//       when it runs (single launch), else by starting it (PROGRAM, or the program whose
//       desktop entry declares the signature) with the message handed over before its
//       ReadyToRun. Without files it starts the application or brings it forward.
//   be-open [FILE|URL...]
//       Opens each with the application for its type; URLs with the user's browser.
//
// Exits with 0 when everything was handed over, 1 otherwise.
//
// This is the command's module (lib/be/be-open.so); be-open-first.cpp is the program that runs
// it, having started the application already when that was sure to be needed.
#include <AppDefs.h>
#include <Entry.h>
#include <Errors.h>
#include <List.h>
#include <Message.h>
#include <Roster.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/LaunchHandover.h"
#include "app/RefPath.h"

namespace {

void
Usage()
{
	fprintf(stderr,
		"usage: be-open --signature SIGNATURE [--app PROGRAM] [FILE...]\n"
		"       be-open FILE|URL...\n");
}

bool
IsUrl(const char* text)
{
	const char* colon = strstr(text, "://");
	return colon != NULL && colon != text && strchr(text, '/') > colon;
}

bool
Succeeded(status_t status)
{
	return status == B_OK || status == B_ALREADY_RUNNING;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
be_open_command(int argc, char** argv, int handover)
{
	BPrivate::StartedApplication started(handover);
	const char* signature = NULL;
	const char* program = NULL;
	std::vector<const char*> items;
	bool options = true;
	for (int i = 1; i < argc; i++) {
		if (options && strcmp(argv[i], "--") == 0) {
			options = false;
		} else if (options && strcmp(argv[i], "--signature") == 0 && i + 1 < argc) {
			signature = argv[++i];
		} else if (options && strcmp(argv[i], "--app") == 0 && i + 1 < argc) {
			program = argv[++i];
		} else if (options && (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)) {
			Usage();
			return 0;
		} else if (options && argv[i][0] == '-' && argv[i][1] != '\0') {
			Usage();
			return 1;
		} else {
			items.push_back(argv[i]);
		}
	}
	if (program != NULL && signature == NULL) {
		Usage();
		return 1;
	}

	bool ok = true;
	BMessage refs(B_REFS_RECEIVED);
	std::vector<const char*> urls;
	for (const char* item : items) {
		entry_ref ref;
		if (IsUrl(item) && strncmp(item, "file://", 7) != 0) {
			urls.push_back(item);
			continue;
		}
		const char* path = strncmp(item, "file://", 7) == 0 ? item + 7 : item;
		status_t status = BPrivate::ref_from_path(path, &ref);
		if (status != B_OK) {
			fprintf(stderr, "be-open: %s: %s\n", item, strerror_be(status));
			ok = false;
			continue;
		}
		refs.AddRef("refs", &ref);
	}

	if (signature != NULL) {
		// What our own launcher gave us goes along.
		std::vector<BMessage> messages = BPrivate::take_launcher_messages();
		if (!refs.IsEmpty())
			messages.insert(messages.begin(), refs);
		for (const char* url : urls) {
			fprintf(stderr, "be-open: %s: an application is given; URLs are not files\n", url);
			ok = false;
		}
		BList list;
		for (BMessage& message : messages)
			list.AddItem(&message);
		status_t status;
		team_id running = -1;
		int probe = started.IsStarted() ? -1 : BPrivate::connect_to_instance(signature, &running);
		if (started.IsStarted()) {
			started.HandOver(messages, program);
			status = B_OK;
		} else if (probe >= 0) {
			close(probe);
			status = be_roster->Launch(signature, &list);
		} else if (program != NULL) {
			entry_ref app;
			status = BPrivate::ref_from_path(program, &app);
			if (status == B_OK)
				status = be_roster->Launch(&app, &list);
		} else {
			status = be_roster->Launch(signature, &list);
		}
		if (!Succeeded(status)) {
			fprintf(stderr, "be-open: cannot start %s: %s\n", program != NULL ? program : signature,
				strerror_be(status));
			return 1;
		}
		return ok ? 0 : 1;
	}

	if (items.empty()) {
		Usage();
		return 1;
	}
	entry_ref ref;
	for (int32 i = 0; refs.FindRef("refs", i, &ref) == B_OK; i++) {
		status_t status = be_roster->Launch(&ref);
		if (!Succeeded(status)) {
			fprintf(stderr, "be-open: %s: %s\n", BPrivate::path_from_ref(ref).c_str(),
				strerror_be(status));
			ok = false;
		}
	}
	for (const char* url : urls) {
		status_t status = be_roster->Launch("text/html", 1, &url);
		if (!Succeeded(status)) {
			fprintf(stderr, "be-open: %s: %s\n", url, strerror_be(status));
			ok = false;
		}
	}
	return ok ? 0 : 1;
}
