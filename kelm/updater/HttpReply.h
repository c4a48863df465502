// The reply header of an HTTP/1.0 server: gathered one byte at a time, then read for the
// status, the redirect target, the body's length and its type.
#ifndef KELM_HTTP_REPLY_H
#define KELM_HTTP_REPLY_H

#include <SupportDefs.h>

#include <deque>
#include <string>
#include <vector>

// Most header bytes read before the block is given up.
const int32 kMaxHeaderBytes = 100000;

class HttpReply
{
public:
	HttpReply();

	// Appends one received byte, folding CR LF to LF as it arrives; true once the header
	// text holds an empty line (two LF in a row after its first byte).
	bool AddByte(char byte);
	// The header text so far.
	std::string Header() const;

	// Reads the complete header block. False when its first line is not an HTTP status line.
	bool Parse();

	int32 Status() const { return fStatus; }
	// The first "Location:" line, without its name and one leading space.
	bool HasLocation() const { return fHasLocation; }
	const std::string& Location() const { return fLocation; }
	// -1 when no usable "Content-Length:" line came; the last such line counts.
	int32 ContentLength() const { return fContentLength; }
	// First word of the last "Content-Type:" line that had one; empty when none.
	const char* ContentType() const { return fContentType; }

private:
	bool _Ends(int32 first, int32 second) const;

	// The bytes as received, linked in order; a folded CR is unlinked, so that a fold costs
	// the same wherever it happens.
	std::vector<char> fBytes;
	std::vector<int32> fPrevious;
	std::vector<int32> fNext;
	int32 fFirst;
	int32 fLast;
	// Every CR that is followed by LF in the text, earliest first.
	std::deque<int32> fPairs;
	std::string fHeader;
	int32 fStatus;
	bool fHasLocation;
	std::string fLocation;
	int32 fContentLength;
	char fContentType[101];
};

#endif // KELM_HTTP_REPLY_H
