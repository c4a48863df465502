// Frames a single-launch application reads from other processes: one frame, then the check
// of what it carries. Nothing may crash or hang, whatever arrives.
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

#include <Message.h>

#include "app/LaunchHandover.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The whole input must fit in the pipe so that writing it cannot block.
	if (size > 60000)
		return 0;
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
		return 0;
	size_t done = 0;
	while (done < size) {
		ssize_t n = write(fds[1], data + done, size - done);
		if (n <= 0)
			break;
		done += (size_t)n;
	}
	close(fds[1]);
	BMessage message;
	if (BPrivate::read_frame(fds[0], &message, 1000000) == B_OK)
		BPrivate::is_acceptable_handover(message);
	close(fds[0]);
	return 0;
}
