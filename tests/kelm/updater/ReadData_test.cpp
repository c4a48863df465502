// Downloads from a hand-written loopback server that replies whatever a case asks for,
// including the replies a broken or hostile server could send.
#include <gtest/gtest.h>

#include <OS.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>

#include "LocalServer.h"
#include "kelm/TempHome.h"
#include "support/SecondUser.h"
#include "updater/HttpReply.h"
#include "updater/ReadData.h"

namespace {

class ReadDataTest : public TempHome
{
protected:
	std::string Target() const { return Home() + "/download"; }

	static std::string TypeOf(const std::string& path)
	{
		int fd = open(path.c_str(), O_RDONLY);
		char value[200] = {};
		ssize_t length = fs_read_attr(fd, "BEOS:TYPE", B_MIME_TYPE, 0, value, sizeof(value));
		close(fd);
		return length > 0 ? std::string(value, length) : "";
	}

	// Attributes may be missing on the temporary folder's file system.
	bool HasAttributes() const
	{
		std::string probe = Home() + "/probe";
		Write(probe, "");
		int fd = open(probe.c_str(), O_RDWR);
		bool ok = fs_write_attr(fd, "BEOS:TYPE", B_MIME_TYPE, 0, "a", 2) == 2;
		close(fd);
		unlink(probe.c_str());
		return ok;
	}
};

std::string Pattern(size_t size)
{
	std::string bytes(size, '\0');
	uint32 seed = 7;
	for (char& c : bytes) {
		seed = seed * 1103515245 + 12345;
		c = (char)(seed >> 16);
	}
	return bytes;
}

// A reply sent whole, then the connection closed.
LocalServer::Reply Replying(const std::string& reply)
{
	return [reply](BNetEndpoint& connection, const std::string&, int) {
		LocalServer::Send(connection, reply);
	};
}

} // namespace

TEST_F(ReadDataTest, RequestIsOneBareGetWhateverTheUrlsForm)
{
	LocalServer server(Replying("HTTP/1.0 200 OK\r\n\r\nbody"));
	std::string port = std::to_string(server.Port());
	struct
	{
		std::string url;
		std::string requestLine;
	} cases[] = {
	    {"http://127.0.0.1:" + port + "/file.txt", "GET /file.txt HTTP/1.0"},
	    {"HTTP://127.0.0.1:" + port + "/a/b?c=d", "GET /a/b?c=d HTTP/1.0"},
	    {"HtTp://127.0.0.1:" + port, "GET / HTTP/1.0"},
	    {"127.0.0.1:" + port + "/no-scheme", "GET /no-scheme HTTP/1.0"},
	    {"127.0.0.1:" + port + "/", "GET / HTTP/1.0"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.url);
		EXPECT_EQ(ReadData(c.url.c_str(), Target().c_str(), false), 0);
		EXPECT_EQ(Read(Target()), "body");
		ASSERT_FALSE(server.Requests().empty());
		EXPECT_EQ(server.Requests().back(),
		          c.requestLine + "\r\nUser-Agent: Zuduzive/BeOS\r\n\r\n");
	}
}

TEST_F(ReadDataTest, UrlSplitting)
{
	struct
	{
		const char* url;
		bool ok;
		const char* host;
		uint16 port;
		const char* path;
	} cases[] = {
	    {"http://example.org/a/b", true, "example.org", 80, "a/b"},
	    {"example.org", true, "example.org", 80, ""},
	    {"HTTP://host:8080/file", true, "host", 8080, "file"},
	    {"host:8080", true, "host", 8080, ""},
	    {"host:81x/y", true, "host", 81, "y"},
	    {"host:/y", true, "host", 0, "y"},
	    {"/only/a/path", true, "", 80, "only/a/path"},
	    {"  host/x", true, "  host", 80, "x"},
	    {"host:65535/", true, "host", 65535, ""},
	    {"host:65536/", false, "", 0, ""},
	    {"host:99999999999999999999/", false, "", 0, ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.url);
		std::string host, path;
		uint16 port = 1;
		ASSERT_EQ(SplitUrl(c.url, &host, &port, &path), c.ok);
		if (!c.ok)
			continue;
		EXPECT_EQ(host, c.host);
		EXPECT_EQ(port, c.port);
		EXPECT_EQ(path, c.path);
	}
	std::string longest = "h/" + std::string(kMaxUrlLength - 2, 'p');
	std::string host, path;
	uint16 port;
	EXPECT_TRUE(SplitUrl(("http://" + longest).c_str(), &host, &port, &path));
	EXPECT_FALSE(SplitUrl(("http://" + longest + "p").c_str(), &host, &port, &path));
}

// Every reply that is not a usable 200, and what each one gives.
TEST_F(ReadDataTest, RepliesThatAreNotABody)
{
	struct
	{
		const char* name;
		std::string reply;
		int code;
	} cases[] = {
	    {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", 6},
	    {"server error", "HTTP/1.1 500 Oops\r\n\r\n", 6},
	    {"not http", "SMTP/1.0 200 OK\r\n\r\nbody", 5},
	    {"no code", "HTTP/1.0 OK\r\n\r\nbody", 5},
	    {"lower-case http", "http/1.0 200 OK\r\n\r\nbody", 5},
	    {"moved without location", "HTTP/1.0 301 Moved\r\nContent-Type: text/html\r\n\r\n", 6},
	    {"found without location", "HTTP/1.0 302 Found\r\n\r\n", 6},
	    {"no header end", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n", 10},
	    {"nothing at all", "", 10},
	    {"header starts empty", "\r\n\r\n", 10},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		unlink(Target().c_str());
		LocalServer server(Replying(c.reply));
		EXPECT_EQ(ReadData(server.Url("/x").c_str(), Target().c_str(), false), c.code);
		EXPECT_FALSE(Exists(Target())) << "only a 200 opens the file";
	}
}

TEST_F(ReadDataTest, BodiesArriveByteForByte)
{
	std::string big = Pattern(300 * 1024 + 17);
	struct
	{
		const char* name;
		std::string header;
		std::string sent;
		std::string written;
		int code;
	} cases[] = {
	    {"with length", "Content-Length: " + std::to_string(big.size()) + "\r\n", big, big, 0},
	    {"without length", "", big, big, 0},
	    {"length glued to its colon", "Content-Length:5\r\n", "longer body", "longer body", 0},
	    {"length not a number", "Content-Length: many\r\n", "abc", "abc", 0},
	    {"negative length", "Content-Length: -5\r\n", "abc", "abc", 0},
	    {"empty body", "Content-Length: 0\r\n", "", "", 0},
	    {"body starting with a line break", "", "\nstill body", "\nstill body", 0},
	    {"stray CR before a line end", "X: a\r\r\nContent-Length: 3\r\n", "abc", "abc", 0},
	    {"empty body, no length", "", "", "", 0},
	    {"later length wins", "Content-Length: 2\r\ncontent-length: 4\r\n", "abcdef", "abcd", 0},
	    // A body is as long as its length says: what comes after it is not part of it.
	    {"body longer than its length", "Content-Length: 3\r\n", "abcdef", "abc", 0},
	    // A body cut short is a failed transfer, not a success; what came is kept.
	    {"body shorter than its length", "Content-Length: 10\r\n", "abc", "abc", 11},
	    {"length past any body", "Content-Length: 99999999999999999999\r\n", "abc", "abc", 11},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		LocalServer server(Replying("HTTP/1.0 200 OK\r\n" + c.header + "\r\n" + c.sent));
		Write(Target(), "old contents that must go");
		EXPECT_EQ(ReadData(server.Url("/f").c_str(), Target().c_str(), false), c.code);
		EXPECT_TRUE(Read(Target()) == c.written) << Read(Target()).size() << " bytes";
	}
}

TEST_F(ReadDataTest, NewFileIsPrivateAndALinkIsNotFollowed)
{
	LocalServer server(Replying("HTTP/1.0 200 OK\r\n\r\nsecret"));
	ASSERT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 0);
	struct stat st;
	ASSERT_EQ(stat(Target().c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);

	// A link planted where the file goes would send the body elsewhere.
	std::string victim = Home() + "/victim";
	Write(victim, "untouched");
	unlink(Target().c_str());
	ASSERT_EQ(symlink(victim.c_str(), Target().c_str()), 0);
	EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 7);
	EXPECT_EQ(Read(victim), "untouched");

	EXPECT_EQ(ReadData(server.Url("/").c_str(), (Home() + "/no/such/folder").c_str(), false), 7);
}

TEST_F(ReadDataTest, ContentTypeBecomesTheFileType)
{
	if (!HasAttributes())
		GTEST_SKIP() << "the temporary folder's file system keeps no attributes";
	struct
	{
		std::string header;
		std::string type;
	} cases[] = {
	    {"Content-Type: application/zip\r\n", std::string("application/zip\0", 16)},
	    {"content-type:   text/html; charset=utf-8\r\n", std::string("text/html;\0", 11)},
	    {"Content-Type: text/plain\r\nContent-Type: image/png\r\n", std::string("image/png\0", 10)},
	    {"Content-Type: text/plain\r\nContent-Type:\r\n", std::string("text/plain\0", 11)},
	    {"Content-Type: " + std::string(150, 't') + "\r\n", std::string(100, 't') + '\0'},
	    {"Content-Typo: text/plain\r\n", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.header);
		unlink(Target().c_str());
		LocalServer server(Replying("HTTP/1.0 200 OK\r\n" + c.header + "\r\nx"));
		ASSERT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 0);
		EXPECT_EQ(TypeOf(Target()), c.type);
	}
}

TEST_F(ReadDataTest, RedirectsAreFollowedAndBounded)
{
	std::string body = Pattern(5000);
	LocalServer target(Replying("HTTP/1.0 200 OK\r\n\r\n" + body));
	std::string to = target.Url("/final");
	LocalServer hops([&](BNetEndpoint& c, const std::string&, int index) {
		if (index == 0)
			LocalServer::Send(c, "HTTP/1.0 301 Moved\r\nX: y\r\nlocation: " + to + "\r\n\r\n");
		else
			LocalServer::Send(c, "HTTP/1.0 302 Found\r\nLOCATION:" + to +
			                         "\r\n"
			                         "Location: http://127.0.0.1:1/never\r\n\r\n");
	});
	for (int i = 0; i < 2; i++) {
		unlink(Target().c_str());
		EXPECT_EQ(ReadData(hops.Url("/start").c_str(), Target().c_str(), false), 0);
		EXPECT_TRUE(Read(Target()) == body);
	}
	EXPECT_EQ(target.Requests().back(), "GET /final HTTP/1.0\r\nUser-Agent: Zuduzive/BeOS\r\n\r\n");

	// A server sending the client round in a circle gets a bounded number of requests.
	std::string self;
	LocalServer loop([&](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, "HTTP/1.0 302 Found\r\nLocation: " + self + "\r\n\r\n");
	});
	self = loop.Url("/again");
	unlink(Target().c_str());
	EXPECT_EQ(ReadData(self.c_str(), Target().c_str(), false), 6);
	EXPECT_EQ(loop.Requests().size(), (size_t)kMaxRedirects + 1);
	EXPECT_FALSE(Exists(Target()));
}

TEST_F(ReadDataTest, RedirectTargetsThatLeadNowhere)
{
	std::string port;
	struct
	{
		const char* name;
		std::string location;
		int code;
	} cases[] = {
	    // A bare path is taken as a whole URL, so its host is empty and nothing is contacted.
	    {"path only", "/elsewhere", 2},
	    {"empty", "", 2},
	    {"extra spaces become part of the host", "   127.0.0.1/x", 2},
	    {"unknown host", "http://no-such-host.invalid/x", 2},
	    {"port out of range", "http://127.0.0.1:70000/x", 2},
	    {"nobody listening", "http://127.0.0.1:1/x", 4},
	    {"too long", "http://127.0.0.1/" + std::string(2000, 'a'), 2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		LocalServer server(Replying("HTTP/1.0 302 Found\r\nLocation: " + c.location + "\r\n\r\n"));
		EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), c.code);
		EXPECT_EQ(server.Requests().size(), 1u);
	}
}

TEST_F(ReadDataTest, HugeHeaderIsCutOffAfterItsLimit)
{
	// Header lines without end: the client gives up after its limit and hangs up.
	std::atomic<int64> sent(0);
	LocalServer server([&](BNetEndpoint& c, const std::string&, int) {
		std::string line = "X-Filler: " + std::string(990, 'f') + "\r\n";
		if (!LocalServer::Send(c, "HTTP/1.0 200 OK\r\n"))
			return;
		for (int i = 0; i < 10000 && LocalServer::Send(c, line); i++)
			sent += line.size();
	});
	EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 10);
	EXPECT_FALSE(Exists(Target()));

	// Exactly at the limit the block still counts.
	std::string header = "HTTP/1.0 200 OK\r\nX: ";
	std::string tail = "\r\n\r\n";
	header += std::string(kMaxHeaderBytes - header.size() - tail.size(), 'y') + tail;
	LocalServer edge(Replying(header + "body"));
	EXPECT_EQ(ReadData(edge.Url("/").c_str(), Target().c_str(), false), 0);
	EXPECT_EQ(Read(Target()), "body");
	header.insert(20, "y");
	LocalServer over(Replying(header + "body"));
	EXPECT_EQ(ReadData(over.Url("/").c_str(), Target().c_str(), false), 10);
}

TEST_F(ReadDataTest, PeerClosingEarlyOrTrickling)
{
	std::string body = Pattern(20000);
	// Header and body a few bytes at a time, with pauses.
	LocalServer slow([&](BNetEndpoint& c, const std::string&, int) {
		std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 20000\r\n\r\n" + body;
		for (size_t at = 0; at < reply.size(); at += 997) {
			if (!LocalServer::Send(c, reply.substr(at, 997)))
				return;
			snooze(2000);
		}
	});
	EXPECT_EQ(ReadData(slow.Url("/").c_str(), Target().c_str(), false), 0);
	EXPECT_TRUE(Read(Target()) == body);

	// Closed in the middle of the header, and in the middle of a body of known size.
	LocalServer midHeader(Replying("HTTP/1.0 200 OK\r\nContent-Le"));
	EXPECT_EQ(ReadData(midHeader.Url("/").c_str(), Target().c_str(), false), 10);
	LocalServer midBody(
	    Replying("HTTP/1.0 200 OK\r\nContent-Length: 20000\r\n\r\n" + body.substr(0, 12345)));
	EXPECT_EQ(ReadData(midBody.Url("/").c_str(), Target().c_str(), false), 11);
	EXPECT_TRUE(Read(Target()) == body.substr(0, 12345));
}

TEST_F(ReadDataTest, StalledServerTimesOut)
{
	// The server stops sending but keeps the connection open; each receive waits 10 s.
	struct
	{
		const char* name;
		std::string sent;
		int code;
	} cases[] = {
	    {"in the header", "HTTP/1.0 200 OK\r\nContent-", 10},
	    {"in a body of known size", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", 11},
	    // Without a size a stall cannot be told from the end: it is not taken as one.
	    {"in a body of unknown size", "HTTP/1.0 200 OK\r\n\r\nabc", 11},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::atomic<bool> done(false);
		LocalServer server([&](BNetEndpoint& connection, const std::string&, int) {
			LocalServer::Send(connection, c.sent);
			while (!done)
				snooze(10000);
		});
		bigtime_t start = system_time();
		EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), c.code);
		bigtime_t waited = system_time() - start;
		done = true;
		EXPECT_GE(waited, 9500000);
		EXPECT_LT(waited, 30000000);
	}
}

TEST_F(ReadDataTest, HostsThatCannotBeReached)
{
	EXPECT_EQ(ReadData("http://no-such-host.invalid/x", Target().c_str(), false), 2);
	EXPECT_EQ(ReadData("", Target().c_str(), false), 2);
	EXPECT_EQ(ReadData("http:///x", Target().c_str(), false), 2);
	EXPECT_EQ(ReadData("http://127.0.0.1:1/x", Target().c_str(), false), 4);
	EXPECT_FALSE(Exists(Target()));
}

TEST_F(ReadDataTest, WhatAnotherUserPlantsAtTheTargetIsRefused)
{
	SecondUser other;
	if (!other.Available())
		GTEST_SKIP() << other.WhyNot();
	std::string shared = SecondUser::StickyFolder();
	ASSERT_FALSE(shared.empty());
	std::string target = shared + "/update.zip";
	std::string victim = Home() + "/victim";
	Write(victim, "untouched");
	LocalServer server(Replying("HTTP/1.0 200 OK\r\n\r\nthe download"));

	struct
	{
		const char* name;
		std::function<int()> plant;
	} cases[] = {
	    // Open to everyone: the body would be the planter's to read and change.
	    {"a plain file",
	     [&] {
		     int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
		     return fd >= 0 && write(fd, "planted", 7) == 7 && close(fd) == 0 ? 0 : 1;
	     }},
	    // Nobody reads it: an open for writing would wait for ever.
	    {"a FIFO", [&] { return mkfifo(target.c_str(), 0666) == 0 ? 0 : 1; }},
	    {"a link to the user's file", [&] { return symlink(victim.c_str(), target.c_str()); }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(other.As(c.plant), 0);
		EXPECT_EQ(ReadData(server.Url("/").c_str(), target.c_str(), false), 7);
		struct stat st;
		ASSERT_EQ(lstat(target.c_str(), &st), 0);
		EXPECT_EQ(st.st_uid, other.Uid()) << "the planted entry is left as it was";
		if (S_ISREG(st.st_mode)) {
			EXPECT_EQ(Read(target), "planted");
		}
		EXPECT_EQ(Read(victim), "untouched");
		unlink(target.c_str());
	}

	// An earlier download of our own is replaced by a new, private file.
	Write(target, "earlier");
	chmod(target.c_str(), 0666);
	struct stat before;
	ASSERT_EQ(stat(target.c_str(), &before), 0);
	int keep = open(target.c_str(), O_RDONLY);
	ASSERT_EQ(ReadData(server.Url("/").c_str(), target.c_str(), false), 0);
	close(keep);
	struct stat after;
	ASSERT_EQ(stat(target.c_str(), &after), 0);
	EXPECT_EQ(Read(target), "the download");
	EXPECT_EQ(after.st_mode & 07777, 0600u);
	EXPECT_NE(after.st_ino, before.st_ino) << "made afresh, not written through an old opening";
	system(("rm -rf '" + shared + "'").c_str());
}

TEST_F(ReadDataTest, RedirectTargetsWithControlCharactersAreRefused)
{
	LocalServer next(Replying("HTTP/1.0 200 OK\r\n\r\nbody"));
	const std::string tails[] = {"\rX-Injected: yes", "\tx", "\x7f", std::string("\0x", 2)};
	for (const std::string& tail : tails) {
		std::string location = next.Url("/x") + tail;
		SCOPED_TRACE(location);
		LocalServer server(Replying("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n"));
		EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 6);
		EXPECT_FALSE(Exists(Target()));
	}
	EXPECT_EQ(ReadData((next.Url("/x") + "\r\nX-Injected: yes").c_str(), Target().c_str(), false),
	          2);
	EXPECT_TRUE(next.Requests().empty()) << next.Requests().front();
}

TEST_F(ReadDataTest, DownloadsWithoutAWindowEndByTheirDeadline)
{
	// Every receive gets something in time, so only the deadline ends these.
	struct
	{
		const char* name;
		std::string first;
		std::string more;
	} cases[] = {
	    {"a header without end", "HTTP/1.0 200 OK\r\n", "X: y\r\n"},
	    {"a body without end", "HTTP/1.0 200 OK\r\n\r\n", "z"},
	};
	SetReadDataDeadline(1500000);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		std::atomic<bool> done(false);
		LocalServer server([&](BNetEndpoint& connection, const std::string&, int) {
			if (!LocalServer::Send(connection, c.first))
				return;
			while (!done && LocalServer::Send(connection, c.more))
				snooze(100000);
		});
		EXPECT_EQ(ReadData(server.Url("/").c_str(), Target().c_str(), false), 12);
		done = true;
	}
	SetReadDataDeadline(0);
}

TEST_F(ReadDataTest, ABodyThatWouldFillTheDiskIsGivenUpAndRemoved)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a small tmpfs needs root";
	std::string small = Home() + "/small";
	mkdir(small.c_str(), 0755);
	if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=20m") != 0)
		GTEST_SKIP() << "tmpfs cannot be mounted here";
	std::string target = small + "/download";
	std::string chunk(65536, 'x');
	struct
	{
		const char* name;
		std::string header;
	} cases[] = {
	    {"a body without end", "HTTP/1.0 200 OK\r\n\r\n"},
	    {"a length beyond the free space", "HTTP/1.0 200 OK\r\nContent-Length: 50000000\r\n\r\n"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		LocalServer server([&](BNetEndpoint& connection, const std::string&, int) {
			if (!LocalServer::Send(connection, c.header))
				return;
			for (int i = 0; i < 2000 && LocalServer::Send(connection, chunk); i++) {
			}
		});
		EXPECT_EQ(ReadData(server.Url("/").c_str(), target.c_str(), false), 13);
		EXPECT_FALSE(Exists(target));
		struct statvfs fs;
		ASSERT_EQ(statvfs(small.c_str(), &fs), 0);
		EXPECT_GT(fs.f_bavail, fs.f_blocks * 9 / 10) << "the room is given back";
	}
	// What fits still arrives.
	LocalServer fits(Replying("HTTP/1.0 200 OK\r\n\r\n" + std::string(1 << 20, 'y')));
	EXPECT_EQ(ReadData(fits.Url("/").c_str(), target.c_str(), false), 0);
	EXPECT_EQ(Read(target).size(), 1u << 20);
	umount2(small.c_str(), MNT_DETACH);
}
