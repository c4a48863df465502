// HTTP reply headers as a server sends them: gathered byte by byte as the downloader does,
// within its limit, then read. Short inputs are also gathered the slow, literal way (append,
// replace the first CR LF, look for an empty line) and both texts must agree. The reader is
// compiled in from the IDE's sources, which the fuzzing build does not otherwise build.
#include "../../kelm/updater/HttpReply.cpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	HttpReply reply;
	bool complete = false;
	size_t used = 0;
	while (used < size && used < (size_t)kMaxHeaderBytes && !complete)
		complete = reply.AddByte((char)data[used++]);

	if (size <= 4096) {
		std::string text;
		bool done = false;
		size_t taken = 0;
		while (taken < size && !done) {
			text += (char)data[taken++];
			size_t crlf = text.find("\r\n");
			if (crlf != std::string::npos)
				text.erase(crlf, 1);
			done = text.find("\n\n", 1) != std::string::npos;
		}
		if (text != reply.Header() || done != complete || taken != used)
			abort();
	}

	if (reply.Parse()) {
		if (strlen(reply.ContentType()) > 100)
			abort();
		if (reply.Location().size() > used)
			abort();
	}
	return 0;
}
