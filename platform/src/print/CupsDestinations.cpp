#include "print/CupsDestinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace BPrivate {

// The server named by the environment now (CUPS_SERVER, client.conf), not the one the
// thread saw first.
static void follow_environment()
{
	cupsSetServer(NULL);
}

static std::string option(cups_dest_t* dest, const char* name)
{
	const char* value = cupsGetOption(name, dest->num_options, dest->options);
	return value ? value : "";
}

status_t list_print_destinations(std::vector<PrintDestination>& destinations)
{
	destinations.clear();
	follow_environment();
	cups_dest_t* dests = NULL;
	int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
	for (int i = 0; i < count; i++) {
		cups_dest_t* dest = &dests[i];
		// Instances (name/instance) share their queue; the queue itself is enough.
		if (dest->instance != NULL)
			continue;
		PrintDestination entry;
		entry.name = dest->name;
		entry.info = option(dest, "printer-info");
		entry.location = option(dest, "printer-location");
		std::string state = option(dest, "printer-state");
		if (state == "3")
			entry.state = "Idle";
		else if (state == "4")
			entry.state = "Printing";
		else if (state == "5")
			entry.state = "Stopped";
		entry.isDefault = dest->is_default != 0;
		destinations.push_back(entry);
	}
	cupsFreeDests(count, dests);
	std::stable_sort(destinations.begin(), destinations.end(),
	                 [](const PrintDestination& a, const PrintDestination& b) {
		                 return a.isDefault && !b.isDefault;
	                 });
	return B_OK;
}

// A readable name for a self-describing PWG media name ("na_govt-letter_8x10in" is
// "Govt Letter"), the usual name for the usual sizes.
static std::string paper_label(const char* media, float width, float height)
{
	for (const PaperSize& paper : standard_paper_sizes()) {
		if (fabsf(paper.width - width) < 1 && fabsf(paper.height - height) < 1)
			return paper.name;
	}
	std::string name = media;
	size_t first = name.find('_');
	size_t second = first == std::string::npos ? std::string::npos : name.find('_', first + 1);
	if (second == std::string::npos)
		return name;
	std::string family = name.substr(0, first);
	std::string label = name.substr(first + 1, second - first - 1);
	bool start = true;
	for (char& c : label) {
		if (c == '-') {
			c = ' ';
			start = true;
		} else if (start) {
			c = toupper((unsigned char)c);
			start = false;
		}
	}
	if (family == "jis")
		label = "JIS " + label;
	return label;
}

status_t list_destination_paper(const char* name, std::vector<PaperSize>& sizes,
                                std::string* defaultName)
{
	sizes.clear();
	if (defaultName)
		defaultName->clear();
	follow_environment();
	cups_dest_t* dests = NULL;
	int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
	cups_dest_t* dest = cupsGetDest(name && name[0] ? name : NULL, NULL, count, dests);
	if (dest == NULL) {
		cupsFreeDests(count, dests);
		return B_NAME_NOT_FOUND;
	}
	cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
	if (info == NULL) {
		cupsFreeDests(count, dests);
		return B_ERROR;
	}
	int media = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
	for (int i = 0; i < media && i < 200; i++) {
		cups_size_t size;
		if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT,
		                             &size))
			continue;
		// Custom size ranges are not a size.
		if (size.width <= 0 || size.length <= 0 || strncmp(size.media, "custom_", 7) == 0)
			continue;
		PaperSize paper;
		paper.width = mm_to_points(size.width / 100.0f);
		paper.height = mm_to_points(size.length / 100.0f);
		// Plotter rolls and posters are not what a document is set up for.
		if (std::max(paper.width, paper.height) > 1300)
			continue;
		const char* label =
		    cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
		// Without a translation CUPS hands the media name back.
		if (label != NULL && label[0] && strcmp(label, size.media) != 0 && !strchr(label, '_'))
			paper.name = label;
		else
			paper.name = paper_label(size.media, paper.width, paper.height);
		paper.media = size.media;
		bool known = false;
		for (const PaperSize& other : sizes) {
			if (fabsf(other.width - paper.width) < 1 && fabsf(other.height - paper.height) < 1)
				known = true;
		}
		if (!known)
			sizes.push_back(paper);
	}
	cups_size_t preferred;
	if (defaultName && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info,
	                                           CUPS_MEDIA_FLAGS_DEFAULT, &preferred)) {
		for (const PaperSize& paper : sizes) {
			if (paper.media == preferred.media)
				*defaultName = paper.name;
		}
	}
	cupsFreeDestInfo(info);
	cupsFreeDests(count, dests);
	return B_OK;
}

status_t submit_pdf_to_destination(const char* destination, const char* path, const char* title,
                                   int32 copies, const char* media, int32* job, std::string* error)
{
	if (destination == NULL || destination[0] == 0 || path == NULL)
		return B_BAD_VALUE;
	follow_environment();
	cups_option_t* options = NULL;
	int count = 0;
	if (copies > 1)
		count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
	if (media && media[0])
		count = cupsAddOption("media", media, count, &options);
	int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination, path,
	                        title && title[0] ? title : "Untitled", count, options);
	cupsFreeOptions(count, options);
	if (id <= 0) {
		if (error)
			*error = cupsLastErrorString() ? cupsLastErrorString() : "CUPS refused the job";
		ipp_status_t status = cupsLastError();
		if (status == IPP_STATUS_ERROR_NOT_FOUND)
			return B_NAME_NOT_FOUND;
		if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
			return B_NO_PRINT_SERVER;
		return B_ERROR;
	}
	if (job)
		*job = id;
	return B_OK;
}

} // namespace BPrivate
