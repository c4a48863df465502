#include "updater/ReadData.h"

#include <Message.h>
#include <Messenger.h>
#include <NetAddress.h>
#include <NetEndpoint.h>
#include <StatusBar.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <algorithm>
#include <atomic>

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/Commands.h"
#include "updater/FancyBox.h"
#include "updater/HttpReply.h"
#include "updater/ProgressWindow.h"

namespace {

const bigtime_t kReceiveTimeout = 10000000;

// The progress window of one call, reached only through a messenger: the user may close it
// at any moment, and a stale pointer is never touched.
class Progress
{
public:
	explicit Progress(bool wanted) : fWindow(NULL)
	{
		if (!wanted)
			return;
		fWindow = new ProgressWindow(BRect(100, 100, 300, 200), "Contacting server…",
		                             B_TITLED_WINDOW, B_NOT_RESIZABLE, B_CURRENT_WORKSPACE);
		fMessenger = BMessenger(fWindow);
		fWindow->Show();
	}

	~Progress() { Quit(); }

	bool Exists() const { return fWindow != NULL; }

	void Quit()
	{
		if (fWindow != NULL && fMessenger.LockTarget())
			fWindow->Quit();
		fWindow = NULL;
	}

	// The bar appears once the size is known.
	void ShowSize(int32 length)
	{
		if (fWindow == NULL || !fMessenger.LockTarget())
			return;
		fWindow->SetTotal(length);
		char size[32];
		double kilobytes = length / 1024.0;
		if (kilobytes < 1000)
			snprintf(size, sizeof(size), "%.1fK", kilobytes);
		else
			snprintf(size, sizeof(size), "%.1fM", kilobytes / 1024);
		BRect frame = fWindow->Bounds();
		frame.InsetBy(5, 5);
		BStatusBar* bar = new BStatusBar(frame, "", "", size);
		fWindow->Box()->AddChild(bar);
		bar->SetMaxValue(length);
		fWindow->SetStatusBar(bar);
		fWindow->SetTitle("Downloading…");
		fWindow->Unlock();
	}

	bool Post(int32 amount)
	{
		if (fWindow == NULL)
			return true;
		BMessage message(PROGRESS_AMOUNT);
		message.AddInt32("amount", amount);
		return fMessenger.SendMessage(&message) == B_OK;
	}

private:
	ProgressWindow* fWindow;
	BMessenger fMessenger;
};

class OutputFile
{
public:
	OutputFile() : fFd(-1) {}
	~OutputFile() { Close(); }

	// Made afresh, exclusively, never through a link: a file planted at the path by someone
	// else, or anything that is not a plain file (a FIFO would hang the download), is refused.
	// A plain file of our own is an earlier download and is replaced.
	bool Open(const char* path)
	{
		fPath = path;
		for (int attempt = 0; attempt < 2; attempt++) {
			fFd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
			if (fFd >= 0)
				return true;
			struct stat st;
			if (errno != EEXIST || lstat(path, &st) != 0)
				return false;
			if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
				printf("ReadData: %s is not a file of ours, not OK\n", path);
				return false;
			}
			if (unlink(path) != 0)
				return false;
		}
		return false;
	}
	int Fd() const { return fFd; }

	void Close()
	{
		if (fFd >= 0)
			close(fFd);
		fFd = -1;
	}

	// A download that could not be kept whole takes no room.
	void Remove()
	{
		if (fFd < 0)
			return;
		Close();
		unlink(fPath.c_str());
	}

	// Room for `more` bytes, leaving the file system a part of its own (a twentieth, at most
	// 64 MiB) so that a body without end cannot fill it.
	bool HasRoomFor(int64 more) const
	{
		struct statvfs fs;
		if (fstatvfs(fFd, &fs) != 0)
			return true;
		int64 size = (int64)fs.f_blocks * (int64)fs.f_frsize;
		int64 available = (int64)fs.f_bavail * (int64)fs.f_frsize;
		int64 reserve = std::min<int64>(size / 20, 64 * 1024 * 1024);
		return available - more >= reserve;
	}

private:
	int fFd;
	std::string fPath;
};

std::atomic<bigtime_t> sDeadline{kNoWindowDeadline};

// Nothing a URL or redirect target passes on to a request line may end or break that line.
bool HasControlCharacters(const std::string& text)
{
	for (unsigned char c : text) {
		if (c < 0x20 || c == 0x7f)
			return true;
	}
	return false;
}

int Download(const char* url, const char* path, bool progress, int32 redirectsLeft,
             bigtime_t deadline)
{
	std::string host;
	std::string filePath;
	uint16 port;
	if (!SplitUrl(url, &host, &port, &filePath) || host.empty())
		return READ_DATA_NO_ADDRESS;

	BNetAddress address;
	if (address.SetTo(host.c_str(), port) != B_OK || address.InitCheck() != B_OK)
		return READ_DATA_NO_ADDRESS;
	BNetEndpoint endpoint(SOCK_STREAM);
	if (endpoint.InitCheck() != B_OK)
		return READ_DATA_NO_ENDPOINT;

	Progress window(progress);
	// Without a window nobody can stop a server that trickles forever: the whole download,
	// redirects included, then ends by its deadline. Each wait is the shorter of the two.
	auto waitLeft = [&]() -> bigtime_t {
		if (deadline <= 0)
			return kReceiveTimeout;
		bigtime_t left = deadline - system_time();
		return std::min(left, kReceiveTimeout);
	};
	auto pastDeadline = [&]() {
		bigtime_t left = waitLeft();
		if (left <= 0)
			return true;
		endpoint.SetTimeout(left);
		return false;
	};
	// The time-out also bounds the connect, so an unreachable server is given up in time.
	if (pastDeadline())
		return READ_DATA_TIMED_OUT;
	if (endpoint.Connect(address) != B_OK)
		return pastDeadline() ? READ_DATA_TIMED_OUT : READ_DATA_NO_CONNECTION;

	std::string request = "GET /" + filePath + " HTTP/1.0\r\n";
	request += "User-Agent: Zuduzive/BeOS\r\n";
	request += "\r\n";
	endpoint.Send(request.data(), request.size(), 0);

	// One byte per receive, so that nothing of the body is taken with the header.
	HttpReply reply;
	bool complete = false;
	for (int32 count = 0; count < kMaxHeaderBytes && !complete; count++) {
		char byte;
		if (pastDeadline())
			return READ_DATA_TIMED_OUT;
		if (endpoint.Receive(&byte, 1, 0) != 1)
			break;
		complete = reply.AddByte(byte);
	}
	if (!complete)
		return pastDeadline() ? READ_DATA_TIMED_OUT : READ_DATA_NO_HEADER_END;
	if (!reply.Parse())
		return READ_DATA_NO_STATUS;

	int32 status = reply.Status();
	if ((status == 301 || status == 302) && reply.HasLocation()) {
		if (redirectsLeft <= 0)
			return READ_DATA_BAD_STATUS;
		// A CR or LF in the target would add lines of the server's choosing to the request.
		if (HasControlCharacters(reply.Location())) {
			printf("ReadData: redirect target with control characters, not OK\n");
			return READ_DATA_BAD_STATUS;
		}
		window.Quit();
		endpoint.Close();
		return Download(reply.Location().c_str(), path, progress, redirectsLeft - 1, deadline);
	}
	if (status != 200)
		return READ_DATA_BAD_STATUS;

	OutputFile file;
	if (!file.Open(path))
		return READ_DATA_NO_FILE;
	const char* type = reply.ContentType();
	if (type[0] != '\0')
		fs_write_attr(file.Fd(), "BEOS:TYPE", B_MIME_TYPE, 0, type, strlen(type) + 1);

	int32 length = reply.ContentLength();
	if (length > 0 && !file.HasRoomFor(length)) {
		printf("ReadData: no room for %ld bytes, not OK\n", (long)length);
		file.Remove();
		return READ_DATA_NO_SPACE;
	}
	int32 chunk = 4000;
	if (length > 0 && window.Exists()) {
		window.ShowSize(length);
		chunk = length / 200;
		if (chunk < 1000)
			chunk = 1000;
		if (chunk > 10000)
			chunk = 10000;
	}

	// With a length the body is exactly that many bytes, and anything short of it is a cut
	// transfer; without one it ends when the server closes the connection.
	char buffer[10000];
	int64 left = length >= 0 ? length : -1;
	while (left != 0) {
		size_t ask = left > 0 && left < chunk ? (size_t)left : (size_t)chunk;
		if (pastDeadline())
			return READ_DATA_TIMED_OUT;
		int32 received = endpoint.Receive(buffer, ask, 0);
		if (received == 0 && left < 0)
			return READ_DATA_OK;
		if (received <= 0)
			return pastDeadline() ? READ_DATA_TIMED_OUT : READ_DATA_BODY_CUT;
		if (!window.Post(received))
			return READ_DATA_CANCELLED;
		if (!file.HasRoomFor(received)) {
			printf("ReadData: the disk is nearly full, download given up, not OK\n");
			file.Remove();
			return READ_DATA_NO_SPACE;
		}
		if (write(file.Fd(), buffer, received) != received) {
			file.Remove();
			return READ_DATA_SHORT_WRITE;
		}
		if (left > 0)
			left -= received;
	}
	return READ_DATA_OK;
}

} // namespace

bool SplitUrl(const char* url, std::string* host, uint16* port, std::string* path)
{
	if (url == NULL)
		return false;
	if (strncasecmp(url, "http://", 7) == 0)
		url += 7;
	if (strlen(url) > (size_t)kMaxUrlLength || HasControlCharacters(url))
		return false;

	size_t hostLength = strcspn(url, ":/");
	host->assign(url, hostLength);
	*port = 80;
	if (url[hostLength] == ':') {
		// As far as digits go; none at all is port 0, which no connection reaches.
		uint32 number = 0;
		for (const char* p = url + hostLength + 1; isdigit((unsigned char)*p); p++) {
			number = number * 10 + (*p - '0');
			if (number > 65535)
				return false;
		}
		*port = (uint16)number;
	}
	const char* slash = strchr(url + hostLength, '/');
	path->assign(slash != NULL ? slash + 1 : "");
	return true;
}

int ReadData(const char* url, const char* path, bool progress)
{
	bigtime_t deadline = progress ? 0 : system_time() + sDeadline.load();
	return Download(url, path, progress, kMaxRedirects, deadline);
}

void SetReadDataDeadline(bigtime_t deadline)
{
	sDeadline = deadline > 0 ? deadline : kNoWindowDeadline;
}
