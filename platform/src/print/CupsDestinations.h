// What the print kit asks of CUPS: the destinations, their paper, and submitting a PDF.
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

// Submits a PDF file to the destination as one job. The job id in *job.
status_t submit_pdf_to_destination(const char* destination, const char* path, const char* title,
                                   int32 copies, const char* media, int32* job, std::string* error);

} // namespace BPrivate

#endif // _CUPS_DESTINATIONS_H
