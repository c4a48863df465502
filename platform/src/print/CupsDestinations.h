// What the print kit asks of CUPS: the destinations, their paper, and the jobs it prints.
#ifndef _CUPS_DESTINATIONS_H
#define _CUPS_DESTINATIONS_H

#include <SupportDefs.h>

#include "print/PrintSettings.h"

#include <string>
#include <vector>

namespace BPrivate {

struct PrintDestination
{
	std::string name; // the queue name jobs go to
	std::string info; // its description, may be empty
	std::string location;
	std::string state; // "Idle", "Printing", "Stopped" or empty
	bool isDefault = false;
};

// Every destination CUPS knows, the default first. An empty list (and B_OK) when there is
// no server or no printer; the server's error only when it answered with one.
status_t list_print_destinations(std::vector<PrintDestination>& destinations);

// The paper sizes the destination supports (its default in *defaultName); empty when it
// cannot tell. An empty name asks the default destination.
status_t list_destination_paper(const char* name, std::vector<PaperSize>& sizes,
                                std::string* defaultName = NULL);

// A job at the destination that waits for its document: the server's refusal (no such
// queue, not accepting jobs, not allowed) comes before anything is spooled. The id in *job.
status_t create_destination_job(const char* destination, const char* title, int32 copies,
                                const char* media, int32* job, std::string* error);
// Sends the PDF file as the job's one document and closes the job.
status_t send_destination_job(const char* destination, int32 job, const char* path,
                              const char* title, std::string* error);
// B_OK while the job can still print; B_CANCELED once it was cancelled or aborted,
// B_NAME_NOT_FOUND once the server no longer has it (its queue was deleted).
status_t destination_job_status(int32 job);
void cancel_destination_job(const char* destination, int32 job);

} // namespace BPrivate

#endif // _CUPS_DESTINATIONS_H
