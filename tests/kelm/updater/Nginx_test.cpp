// Downloads from a real nginx, started as the current user on a free loopback port with a
// configuration of its own in a temporary folder.
#include <gtest/gtest.h>

#include <Application.h>
#include <NetEndpoint.h>
#include <OS.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"
#include "support/LocalNginx.h"
#include "updater/ReadData.h"

namespace {

class NginxDownloadTest : public TempHome
{
protected:
	static void SetUpTestSuite()
	{
		BPrivate::set_display_backend("headless");
		sBinary = LocalNginx::Binary();
		if (sBinary.empty())
			return;
		sNginx = new LocalNginx;
		ASSERT_TRUE(sNginx->Prepare("kelm-updater-nginx"));
		sFolder = sNginx->Folder();
		mkdir((sFolder + "/www/folder").c_str(), 0700);
		sBig.assign(3 * 1024 * 1024 + 321, '\0');
		uint32 seed = 4711;
		for (char& c : sBig) {
			seed = seed * 1664525 + 1013904223;
			c = (char)(seed >> 24);
		}
		Write(sFolder + "/www/upgrade.zip", sBig);
		Write(sFolder + "/www/updaterdemo.txt", "[version]\n1001\n");
		Write(sFolder + "/www/empty.txt", "");
		Write(sFolder + "/www/folder/index.html", "<p>index</p>");

		std::string error;
		bool started = sNginx->Start("text/plain txt; text/html html; application/zip zip;",
			[](uint16 port) {
				return "    server_name 127.0.0.1;\n"
					   "    location = /updaterdemo { return 302 http://127.0.0.1:"
					+ std::to_string(port)
					+ "/updaterdemo.txt; }\n"
					  "    location = /permanent { return 301 /upgrade.zip; }\n";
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
		TempHome::SetUp();
	}

	static std::string Url(const std::string& path)
	{
		return "http://127.0.0.1:" + std::to_string(sPort) + path;
	}
	std::string Target() const { return Home() + "/upgradefile"; }

	static std::string TypeOf(const std::string& path)
	{
		int fd = open(path.c_str(), O_RDONLY);
		char value[200] = {};
		ssize_t length = fs_read_attr(fd, "BEOS:TYPE", B_MIME_TYPE, 0, value, sizeof(value));
		close(fd);
		return length > 0 ? std::string(value, length) : "";
	}

	static std::string sBinary;
	static std::string sFolder;
	static std::string sBig;
	static uint16 sPort;
	static pid_t sServer;
	static LocalNginx* sNginx;
};

std::string NginxDownloadTest::sBinary;
std::string NginxDownloadTest::sFolder;
std::string NginxDownloadTest::sBig;
uint16 NginxDownloadTest::sPort = 0;
pid_t NginxDownloadTest::sServer = -1;
LocalNginx* NginxDownloadTest::sNginx = NULL;

} // namespace

TEST_F(NginxDownloadTest, FilesArriveWholeWithTheirType)
{
	std::string port = std::to_string(sPort);
	struct {
		std::string url;
		bool progress;
		std::string body;
		std::string type;
	} cases[] = {
		{Url("/upgrade.zip"), true, sBig, "application/zip"},
		{Url("/upgrade.zip"), false, sBig, "application/zip"},
		{"HTTP://127.0.0.1:" + port + "/updaterdemo.txt", false, "[version]\n1001\n", "text/plain"},
		{"127.0.0.1:" + port + "/empty.txt", true, "", "text/plain"},
		{Url("/updaterdemo"), false, "[version]\n1001\n", "text/plain"},
		{Url("/permanent"), true, sBig, "application/zip"},
		{Url("/folder"), false, "<p>index</p>", "text/html"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.url + (c.progress ? " with progress" : ""));
		Write(Target(), "stale bytes from an earlier download");
		ASSERT_EQ(ReadData(c.url.c_str(), Target().c_str(), c.progress), 0)
			<< Read(sFolder + "/error.log");
		EXPECT_TRUE(Read(Target()) == c.body) << Read(Target()).size() << " bytes";
		// The file system of the temporary folder may keep no attributes.
		std::string type = TypeOf(Target());
		if (!type.empty()) {
			EXPECT_EQ(type, c.type + '\0');
		}
	}
}

TEST_F(NginxDownloadTest, MissingFileIsNotWritten)
{
	EXPECT_EQ(ReadData(Url("/no-such-upgrade.zip").c_str(), Target().c_str(), true), 6);
	EXPECT_FALSE(Exists(Target()));
}
