#include "print/CupsDestinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace BPrivate {

// The CUPS client library and the ~20 libraries under it (TLS, Kerberos, mDNS) cost every
// start-up about 7 ms of symbol binding and 3 MB, for a program that may never print: it is
// loaded the first time the print kit talks to a server. The pointers below carry the
// functions' own names, so that the calls in this file reach them instead of the library's.
namespace {

#define CUPS_FUNCTIONS(F)                                                                      \
	F(cupsSetServer)                                                                           \
	F(cupsGetOption)                                                                           \
	F(cupsGetDests2)                                                                           \
	F(cupsFreeDests)                                                                           \
	F(cupsGetDest)                                                                             \
	F(cupsCopyDestInfo)                                                                        \
	F(cupsGetDestMediaCount)                                                                   \
	F(cupsGetDestMediaByIndex)                                                                 \
	F(cupsLocalizeDestMedia)                                                                   \
	F(cupsGetDestMediaDefault)                                                                 \
	F(cupsFreeDestInfo)                                                                        \
	F(cupsLastErrorString)                                                                     \
	F(cupsLastError)                                                                           \
	F(cupsAddOption)                                                                           \
	F(cupsCreateJob)                                                                           \
	F(cupsFreeOptions)                                                                         \
	F(cupsStartDocument)                                                                       \
	F(cupsWriteRequestData)                                                                    \
	F(cupsFinishDocument)                                                                      \
	F(httpAssembleURIf)                                                                        \
	F(ippNewRequest)                                                                           \
	F(ippAddString)                                                                            \
	F(cupsUser)                                                                                \
	F(ippAddStrings)                                                                           \
	F(cupsDoRequest)                                                                           \
	F(ippFindAttribute)                                                                        \
	F(ippGetInteger)                                                                           \
	F(ippDelete)                                                                               \
	F(cupsCancelJob2)

#define CUPS_POINTER(name) decltype(&::name) name = nullptr;
CUPS_FUNCTIONS(CUPS_POINTER)
#undef CUPS_POINTER

std::once_flag sCupsOnce;
bool sCupsLoaded = false;

// True once every function is there; a missing library or function is asked for only once.
bool load_cups()
{
	std::call_once(sCupsOnce, [] {
		void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
		if (library == nullptr) {
			fprintf(stderr, "print: %s\n", dlerror());
			return;
		}
		bool complete = true;
#define CUPS_RESOLVE(name)                                                                     \
	name = (decltype(name))dlsym(library, #name);                                              \
	complete = complete && name != nullptr;
		CUPS_FUNCTIONS(CUPS_RESOLVE)
#undef CUPS_RESOLVE
		if (!complete)
			fprintf(stderr, "print: libcups.so.2 lacks a function the print kit needs\n");
		// Kept loaded for good: its own threads and atexit handlers may still run.
		sCupsLoaded = complete;
	});
	return sCupsLoaded;
}

const char kNoCups[] = "The CUPS client library could not be loaded.";

} // namespace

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
	if (!load_cups())
		return B_OK;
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
	if (!load_cups())
		return B_NO_PRINT_SERVER;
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

static status_t ipp_error(std::string* error, const char* fallback)
{
	if (error) {
		*error = cupsLastErrorString() ? cupsLastErrorString() : fallback;
		if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
			*error = "there is no such printer";
	}
	switch (cupsLastError()) {
		case IPP_STATUS_ERROR_NOT_FOUND:
			return B_NAME_NOT_FOUND;
		case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
		case IPP_STATUS_ERROR_FORBIDDEN:
		case IPP_STATUS_ERROR_NOT_AUTHORIZED:
		case IPP_STATUS_ERROR_NOT_POSSIBLE:
			return B_NOT_ALLOWED;
		case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
		case IPP_STATUS_ERROR_INTERNAL:
			return B_NO_PRINT_SERVER;
		default:
			return B_ERROR;
	}
}

status_t create_destination_job(const char* destination, const char* title, int32 copies,
                                const char* media, int32* job, std::string* error)
{
	if (destination == NULL || destination[0] == 0 || job == NULL)
		return B_BAD_VALUE;
	if (!load_cups()) {
		if (error)
			*error = kNoCups;
		return B_NO_PRINT_SERVER;
	}
	follow_environment();
	cups_option_t* options = NULL;
	int count = 0;
	if (copies > 1)
		count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
	if (media && media[0])
		count = cupsAddOption("media", media, count, &options);
	int id = cupsCreateJob(CUPS_HTTP_DEFAULT, destination, title && title[0] ? title : "Untitled",
	                       count, options);
	cupsFreeOptions(count, options);
	if (id <= 0)
		return ipp_error(error, "CUPS refused the job");
	*job = id;
	return B_OK;
}

status_t send_destination_job(const char* destination, int32 job, const char* path,
                              const char* title, std::string* error)
{
	if (!load_cups()) {
		if (error)
			*error = kNoCups;
		return B_NO_PRINT_SERVER;
	}
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		if (error)
			*error = strerror(errno);
		return B_IO_ERROR;
	}
	follow_environment();
	http_status_t started =
	    cupsStartDocument(CUPS_HTTP_DEFAULT, destination, job,
	                      title && title[0] ? title : "Untitled", CUPS_FORMAT_PDF, 1);
	status_t status = B_OK;
	if (started != HTTP_STATUS_CONTINUE) {
		status = ipp_error(error, "CUPS did not take the document");
	} else {
		char buffer[65536];
		for (;;) {
			ssize_t got = read(fd, buffer, sizeof(buffer));
			if (got < 0 && errno == EINTR)
				continue;
			if (got <= 0) {
				if (got < 0)
					status = B_IO_ERROR;
				break;
			}
			if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, got) != HTTP_STATUS_CONTINUE) {
				status = B_IO_ERROR;
				break;
			}
		}
		// Also after a failed write: it ends the request the server is reading.
		if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destination) != IPP_STATUS_OK && status == B_OK)
			status = ipp_error(error, "CUPS did not take the document");
		else if (status != B_OK && error)
			*error = "the document could not be sent";
	}
	close(fd);
	return status;
}

status_t destination_job_status(int32 job)
{
	if (!load_cups())
		return B_NAME_NOT_FOUND;
	follow_environment();
	char uri[HTTP_MAX_URI];
	httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", NULL, "localhost", 0, "/jobs/%d",
	                 (int)job);
	ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
	ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", NULL, uri);
	ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", NULL,
	             cupsUser());
	static const char* const wanted[] = {"job-state"};
	ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, NULL,
	              wanted);
	ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
	status_t status = B_OK;
	if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) {
		status = B_NAME_NOT_FOUND;
	} else if (response != NULL) {
		ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
		int value = state != NULL ? ippGetInteger(state, 0) : 0;
		if (value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED)
			status = B_CANCELED;
	}
	// A server that does not answer may come back by the commit, which then tells.
	ippDelete(response);
	return status;
}

void cancel_destination_job(const char* destination, int32 job)
{
	if (!load_cups())
		return;
	follow_environment();
	cupsCancelJob2(CUPS_HTTP_DEFAULT, destination, job, 0);
}

} // namespace BPrivate
