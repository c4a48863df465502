// HTTP/1.0 exchanges with a real nginx, started on a free loopback port for these tests.
#include <NetEndpoint.h>

#include <Errors.h>
#include <OS.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LocalNginx.h"

namespace {

void
write_file(const std::string& path, const std::string& contents)
{
	std::ofstream out(path, std::ios::binary);
	out << contents;
}

std::string
read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

class NginxTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		sBinary = LocalNginx::Binary();
		if (sBinary.empty())
			return;
		sNginx = new LocalNginx;
		ASSERT_TRUE(sNginx->Prepare("kelm-nginx"));
		sFolder = sNginx->Folder();
		mkdir((sFolder + "/www/folder").c_str(), 0700);

		std::string big(3 * 1024 * 1024 + 123, '\0');
		uint32 seed = 99;
		for (char& c : big) {
			seed = seed * 1664525 + 1013904223;
			c = (char)(seed >> 24);
		}
		write_file(sFolder + "/www/big.bin", big);
		write_file(sFolder + "/www/hello.txt", "Hello over HTTP\n");
		write_file(sFolder + "/www/empty.txt", "");
		write_file(sFolder + "/www/folder/index.html", "<p>index</p>");

		std::string error;
		bool started = sNginx->Start("text/plain txt; text/html html; application/octet-stream bin;",
			[](uint16 port) {
				return "    location = /moved { return 302 http://127.0.0.1:" + std::to_string(port)
					+ "/hello.txt; }\n";
			},
			&error);
		sPort = sNginx->Port();
		sServer = sNginx->Pid();
		ASSERT_TRUE(started) << error;
	}

	static void TearDownTestSuite()
	{
		delete sNginx;
		sNginx = NULL;
		sServer = -1;
	}

	void SetUp() override
	{
		if (sBinary.empty())
			GTEST_SKIP() << "nginx is not installed (tools/install-deps installs it)";
		ASSERT_GT(sServer, 0);
	}

	struct Reply {
		int status = 0;
		std::string headers;
		std::string body;
		int32 lastReceive = 1;
	};

	// A plain HTTP/1.0 GET: the header block read a byte at a time, then the body in
	// chunks until the server closes the connection.
	static testing::AssertionResult Get(const char* host, const std::string& path, Reply* reply)
	{
		BNetAddress address;
		if (address.SetTo(host, sPort) != B_OK || address.InitCheck() != B_OK)
			return testing::AssertionFailure() << "cannot resolve " << host;
		BNetEndpoint endpoint(SOCK_STREAM);
		if (endpoint.InitCheck() != B_OK)
			return testing::AssertionFailure() << "no socket";
		if (endpoint.Connect(address) != B_OK)
			return testing::AssertionFailure() << "connect: " << endpoint.ErrorStr();
		endpoint.SetTimeout(10000000);
		std::string request = "GET " + path + " HTTP/1.0\r\nUser-Agent: KelmTest\r\n\r\n";
		if (endpoint.Send(request.data(), request.size(), 0) != (int32)request.size())
			return testing::AssertionFailure() << "send: " << endpoint.ErrorStr();

		std::string& headers = reply->headers;
		while (headers.size() < 100000 && headers.find("\r\n\r\n") == std::string::npos) {
			char byte;
			if (endpoint.Receive(&byte, 1, 0) != 1)
				return testing::AssertionFailure() << "header ended early: " << headers;
			headers += byte;
		}
		if (sscanf(headers.c_str(), "HTTP/%*s %d", &reply->status) != 1)
			return testing::AssertionFailure() << "no status line: " << headers;
		char chunk[10000];
		while (true) {
			int32 count = endpoint.Receive(chunk, sizeof(chunk), 0);
			if (count <= 0) {
				reply->lastReceive = count;
				break;
			}
			reply->body.append(chunk, count);
		}
		return testing::AssertionSuccess();
	}

	static std::string Header(const Reply& reply, const char* name)
	{
		std::string key = std::string("\r\n") + name + ": ";
		size_t start = reply.headers.find(key);
		if (start == std::string::npos)
			return "";
		start += key.size();
		return reply.headers.substr(start, reply.headers.find("\r\n", start) - start);
	}

	static std::string sBinary;
	static std::string sFolder;
	static unsigned short sPort;
	static pid_t sServer;
	static LocalNginx* sNginx;
};

std::string NginxTest::sBinary;
std::string NginxTest::sFolder;
unsigned short NginxTest::sPort = 0;
pid_t NginxTest::sServer = -1;
LocalNginx* NginxTest::sNginx = NULL;

struct GetCase {
	const char* path;
	int status;
	const char* file;          // body expected equal to this served file, or NULL
	const char* contentType;   // expected Content-Type, or NULL not to check
	const char* location;      // expected Location suffix, or NULL
};

TEST_F(NginxTest, GetRepliesArriveWhole)
{
	const GetCase cases[] = {
		{"/hello.txt", 200, "hello.txt", "text/plain", NULL},
		{"/big.bin", 200, "big.bin", "application/octet-stream", NULL},
		{"/empty.txt", 200, "empty.txt", "text/plain", NULL},
		{"/folder/", 200, "folder/index.html", "text/html", NULL},
		{"/missing.txt", 404, NULL, NULL, NULL},
		{"/folder", 301, NULL, NULL, "/folder/"},
		{"/moved", 302, NULL, NULL, "/hello.txt"},
	};
	for (const GetCase& c : cases) {
		SCOPED_TRACE(c.path);
		Reply reply;
		ASSERT_TRUE(Get("127.0.0.1", c.path, &reply));
		EXPECT_EQ(c.status, reply.status);
		// The server closing the connection ends the body.
		EXPECT_EQ(0, reply.lastReceive);
		if (c.file != NULL) {
			std::string expected = read_file(sFolder + "/www/" + c.file);
			EXPECT_EQ(std::to_string(expected.size()), Header(reply, "Content-Length"));
			EXPECT_EQ(expected.size(), reply.body.size());
			EXPECT_TRUE(expected == reply.body);
		}
		if (c.contentType != NULL) {
			EXPECT_EQ(c.contentType, Header(reply, "Content-Type"));
		}
		if (c.location != NULL) {
			std::string location = Header(reply, "Location");
			ASSERT_GE(location.size(), strlen(c.location));
			EXPECT_EQ(c.location, location.substr(location.size() - strlen(c.location)));
		}
	}
}

TEST_F(NginxTest, HostNameIsResolvedBeforeConnecting)
{
	// localhost may list ::1 before 127.0.0.1; the connection must still reach the server.
	Reply reply;
	ASSERT_TRUE(Get("localhost", "/hello.txt", &reply));
	EXPECT_EQ(200, reply.status);
	EXPECT_EQ("Hello over HTTP\n", reply.body);
}

TEST_F(NginxTest, ReceiveTimeOutLeavesTheConnectionUsable)
{
	// An unfinished request gets no answer; the client's time-out bounds the wait.
	BNetEndpoint endpoint;
	ASSERT_EQ(B_OK, endpoint.Connect("127.0.0.1", sPort));
	endpoint.SetTimeout(300000);
	const char partial[] = "GET /hello.txt HTTP/1.0\r\n";
	ASSERT_EQ((int32)strlen(partial), endpoint.Send(partial, strlen(partial), 0));
	char byte;
	EXPECT_EQ(B_TIMED_OUT, endpoint.Receive(&byte, 1, 0));
	// Finishing the request still gets the reply on the same connection.
	ASSERT_EQ(2, endpoint.Send("\r\n", 2, 0));
	endpoint.SetTimeout(10000000);
	char text[5] = {};
	EXPECT_EQ(5, endpoint.Receive(text, 5, MSG_WAITALL));
	EXPECT_EQ(0, memcmp(text, "HTTP/", 5));
}

} // namespace
