#include "updater/ReadData.h"

#include <Message.h>
#include <Messenger.h>
#include <NetAddress.h>
#include <NetEndpoint.h>
#include <StatusBar.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <ctype.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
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
	explicit Progress(bool wanted)
		: fWindow(NULL)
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
	OutputFile()
		: fFd(-1)
	{
	}
	~OutputFile()
	{
		if (fFd >= 0)
			close(fFd);
	}

	// A symbolic link in place of the file is refused, so the body lands in this file only.
	bool Open(const char* path)
	{
		fFd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
		return fFd >= 0;
	}
	int Fd() const { return fFd; }

private:
	int fFd;
};

int
Download(const char* url, const char* path, bool progress, int32 redirectsLeft)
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
	// The time-out also bounds the connect, so an unreachable server is given up in time.
	endpoint.SetTimeout(kReceiveTimeout);
	if (endpoint.Connect(address) != B_OK)
		return READ_DATA_NO_CONNECTION;

	std::string request = "GET /" + filePath + " HTTP/1.0\r\n";
	request += "User-Agent: Zuduzive/BeOS\r\n";
	request += "\r\n";
	endpoint.Send(request.data(), request.size(), 0);

	// One byte per receive, so that nothing of the body is taken with the header.
	HttpReply reply;
	bool complete = false;
	for (int32 count = 0; count < kMaxHeaderBytes && !complete; count++) {
		char byte;
		if (endpoint.Receive(&byte, 1, 0) != 1)
			break;
		complete = reply.AddByte(byte);
	}
	if (!complete)
		return READ_DATA_NO_HEADER_END;
	if (!reply.Parse())
		return READ_DATA_NO_STATUS;

	int32 status = reply.Status();
	if ((status == 301 || status == 302) && reply.HasLocation()) {
		if (redirectsLeft <= 0)
			return READ_DATA_BAD_STATUS;
		window.Quit();
		endpoint.Close();
		return Download(reply.Location().c_str(), path, progress, redirectsLeft - 1);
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
		int32 received = endpoint.Receive(buffer, ask, 0);
		if (received == 0 && left < 0)
			return READ_DATA_OK;
		if (received <= 0)
			return READ_DATA_BODY_CUT;
		if (!window.Post(received))
			return READ_DATA_CANCELLED;
		if (write(file.Fd(), buffer, received) != received)
			return READ_DATA_SHORT_WRITE;
		if (left > 0)
			left -= received;
	}
	return READ_DATA_OK;
}

} // namespace

bool
SplitUrl(const char* url, std::string* host, uint16* port, std::string* path)
{
	if (url == NULL)
		return false;
	if (strncasecmp(url, "http://", 7) == 0)
		url += 7;
	if (strlen(url) > (size_t)kMaxUrlLength)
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

int
ReadData(const char* url, const char* path, bool progress)
{
	return Download(url, path, progress, kMaxRedirects);
}
