// A plain HTTP/1.0 download: one GET, its body written into a file.
#ifndef KELM_READ_DATA_H
#define KELM_READ_DATA_H

#include <OS.h>
#include <SupportDefs.h>

#include <string>

// Result codes of ReadData; callers tell only 0 from the rest.
enum {
	READ_DATA_OK = 0,
	READ_DATA_NO_ADDRESS = 2,  // the host did not resolve (or the URL cannot be used)
	READ_DATA_NO_ENDPOINT = 3, // no socket
	READ_DATA_NO_CONNECTION = 4,
	READ_DATA_NO_STATUS = 5,   // the reply's first line is not an HTTP status line
	READ_DATA_BAD_STATUS = 6,  // neither 200 nor a followed redirect (also too many redirects)
	READ_DATA_NO_FILE = 7,     // the output file could not be opened
	READ_DATA_CANCELLED = 8,   // the progress window was closed
	READ_DATA_SHORT_WRITE = 9, // the file took fewer bytes than were received
	READ_DATA_NO_HEADER_END = 10,
	READ_DATA_BODY_CUT = 11,  // the body stopped before its end: error, time-out, early close
	READ_DATA_TIMED_OUT = 12, // a download without a window ran past its deadline
	READ_DATA_NO_SPACE = 13   // the body would leave its file system (nearly) full
};

// Redirects followed in one download before it ends with READ_DATA_BAD_STATUS.
const int32 kMaxRedirects = 10;
// The most characters of a URL after its "http://".
const int32 kMaxUrlLength = 999;

// The longest a download without a progress window may take, redirects included.
const bigtime_t kNoWindowDeadline = 120000000;

// Fetches url into the file at path, following 301 and 302, and shows a progress window when
// asked. Blocks the calling thread until the transfer ends. The file is created afresh (0600,
// O_EXCL, never through a link); what stands at the path is replaced only when it is a plain
// file of the caller's own, anything else fails with READ_DATA_NO_FILE. A body that runs out
// of room, or breaks off in a failed write, is removed.
int ReadData(const char* url, const char* path, bool progress);

// Sets the deadline of the downloads without a window (0: kNoWindowDeadline again).
void SetReadDataDeadline(bigtime_t deadline);

// Splits a URL ("http://" optional, in any case) into host, port (80 unless given) and path
// (without its leading '/'). False when it is too long, holds a control character or its port
// is out of range.
bool SplitUrl(const char* url, std::string* host, uint16* port, std::string* path);

#endif // KELM_READ_DATA_H
