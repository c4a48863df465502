// The progress window of a download, watched while the transfer runs: its title, the bar
// that appears once the size is known, the user closing it, and that none outlives its call.
#include <gtest/gtest.h>

#include <OS.h>
#include <StatusBar.h>
#include <Window.h>

#include <atomic>
#include <functional>
#include <thread>

#include "LocalServer.h"
#include "app/WindowRegistryHooks.h"
#include "interface/WindowPrivate.h"
#include "kelm/TempHome.h"
#include "updater/FancyBox.h"
#include "updater/ProgressWindow.h"
#include "updater/ReadData.h"

using namespace BPrivate;

namespace {

// A server that sends the header and the first part of the body, then waits for the test.
class HeldServer
{
public:
	HeldServer(const std::string& header, const std::string& body, size_t first)
		: fOpen(false),
		  fServer([=, this](BNetEndpoint& c, const std::string&, int) {
			  if (!LocalServer::Send(c, header + body.substr(0, first)))
				  return;
			  while (!fOpen)
				  snooze(5000);
			  LocalServer::Send(c, body.substr(first));
		  })
	{
	}
	~HeldServer() { Release(); }

	void Release() { fOpen = true; }
	std::string Url() const { return fServer.Url("/upgrade"); }

private:
	std::atomic<bool> fOpen;
	LocalServer fServer;
};

class ProgressTest : public TempHome
{
protected:
	static void SetUpTestSuite() { set_display_backend("headless"); }

	void TearDown() override
	{
		if (fDownload.joinable())
			fDownload.join();
		TempHome::TearDown();
	}

	std::string Target() const { return Home() + "/upgradefile"; }

	void Start(const std::string& url)
	{
		fResult = -1;
		fDownload = std::thread([this, url] { fResult = ReadData(url.c_str(), Target().c_str(), true); });
	}

	int Finish()
	{
		fDownload.join();
		return fResult;
	}

	// Calls look with each live progress window locked; true once it says so.
	static bool WaitFor(const std::function<bool(ProgressWindow*)>& look,
		bigtime_t timeout = 30000000)
	{
		bigtime_t deadline = system_time() + timeout;
		do {
			for (int32 i = 0; BWindow* window = GetWindowRegistryHooks().windowAt(i); i++) {
				// Locking first: the window may be gone, and only then is it safe to look.
				if (!window->Lock())
					continue;
				ProgressWindow* progress = dynamic_cast<ProgressWindow*>(window);
				bool seen = progress != NULL && look(progress);
				window->Unlock();
				if (seen)
					return true;
			}
			snooze(5000);
		} while (system_time() < deadline);
		return false;
	}

	static int32 CountProgressWindows()
	{
		int32 count = 0;
		WaitFor([&](ProgressWindow*) { count++; return false; }, 0);
		return count;
	}

	static std::string Pattern(size_t size)
	{
		std::string bytes(size, '\0');
		for (size_t i = 0; i < size; i++)
			bytes[i] = (char)(i * 131 + i / 7);
		return bytes;
	}

	std::thread fDownload;
	std::atomic<int> fResult;
};

} // namespace

TEST_F(ProgressTest, ShowsTheSizeAndHowFarTheBodyCame)
{
	std::string body = Pattern(409600);
	HeldServer server("HTTP/1.0 200 OK\r\nContent-Length: 409600\r\n\r\n", body, 204800);
	Start(server.Url());

	ProgressWindow* seen = NULL;
	ASSERT_TRUE(WaitFor([&](ProgressWindow* w) {
		seen = w;
		return w->StatusBar() != NULL && w->StatusBar()->CurrentValue() == 204800;
	}));
	ASSERT_TRUE(seen->Lock());
	EXPECT_STREQ(seen->Title(), "Downloading…");
	EXPECT_EQ(seen->Frame(), BRect(100, 100, 300, 200));
	EXPECT_EQ(seen->Type(), B_TITLED_WINDOW);
	EXPECT_TRUE(seen->Flags() & B_NOT_RESIZABLE);
	EXPECT_EQ(seen->Total(), 409600);
	EXPECT_EQ(seen->CountChildren(), 1);
	EXPECT_EQ(seen->ChildAt(0), (BView*)seen->Box());
	EXPECT_EQ(seen->Box()->Frame(), BRect(0, 0, 200, 100));
	BStatusBar* bar = seen->StatusBar();
	EXPECT_EQ(bar->Parent(), (BView*)seen->Box());
	EXPECT_EQ(bar->Frame(), BRect(5, 5, 195, 95));
	EXPECT_EQ(bar->MaxValue(), 409600);
	EXPECT_STREQ(bar->Label(), "");
	EXPECT_STREQ(bar->TrailingLabel(), "400.0K");
	EXPECT_STREQ(bar->Text(), "50%");
	EXPECT_STREQ(bar->TrailingText(), "");
	seen->Unlock();
	ASSERT_TRUE(wait_for_idle(seen));
	EXPECT_EQ(save_window_png(seen, KELM_BUILD_DIR "/kelm_progress_window.png"), B_OK);

	server.Release();
	EXPECT_EQ(Finish(), 0);
	EXPECT_TRUE(Read(Target()) == body);
	EXPECT_EQ(CountProgressWindows(), 0);
}

TEST_F(ProgressTest, SizeTextAndClosingTheWindowCancels)
{
	struct {
		int32 length;
		const char* text;
	} cases[] = {
		{1536, "1.5K"},
		{1000 * 1024 - 1, "1000.0K"},
		{1000 * 1024, "1.0M"},
		{5 * 1024 * 1024 + 512 * 1024, "5.5M"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		std::string body = Pattern(c.length);
		HeldServer server("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(c.length)
			+ "\r\n\r\n", body, 0);
		Start(server.Url());
		ProgressWindow* window = NULL;
		ASSERT_TRUE(WaitFor([&](ProgressWindow* w) {
			window = w;
			return w->StatusBar() != NULL;
		}));
		ASSERT_TRUE(window->Lock());
		EXPECT_STREQ(window->StatusBar()->TrailingLabel(), c.text);
		window->Unlock();

		// The user closes it with its close box while the body is still to come; a close box
		// exists only once the window is on screen.
		ASSERT_TRUE(wait_for_idle(window));
		ASSERT_EQ(inject_close(window), B_OK);
		bigtime_t deadline = system_time() + 30000000;
		while (CountProgressWindows() > 0 && system_time() < deadline)
			snooze(5000);
		EXPECT_EQ(CountProgressWindows(), 0);
		server.Release();
		EXPECT_EQ(Finish(), 8);
		EXPECT_LE(Read(Target()).size(), (size_t)c.length);
	}
}

TEST_F(ProgressTest, WithoutASizeThereIsNoBar)
{
	std::string body = Pattern(50000);
	HeldServer server("HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n\r\n", body, 30000);
	Start(server.Url());
	// The whole first part has come once the file holds it.
	bigtime_t deadline = system_time() + 30000000;
	while (Read(Target()).size() < 30000 && system_time() < deadline)
		snooze(5000);
	ProgressWindow* window = NULL;
	ASSERT_TRUE(WaitFor([&](ProgressWindow* w) {
		window = w;
		return true;
	}));
	ASSERT_TRUE(window->Lock());
	EXPECT_STREQ(window->Title(), "Contacting server…");
	EXPECT_EQ(window->StatusBar(), (BStatusBar*)NULL);
	EXPECT_EQ(window->Total(), 0);
	EXPECT_EQ(window->CountChildren(), 1);
	EXPECT_EQ(window->Box()->CountChildren(), 0);
	window->Unlock();
	server.Release();
	EXPECT_EQ(Finish(), 0);
	EXPECT_TRUE(Read(Target()) == body);
}

TEST_F(ProgressTest, NoWindowOutlivesItsDownload)
{
	std::string self;
	LocalServer loop([&](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, "HTTP/1.0 302 Found\r\nLocation: " + self + "\r\n\r\n");
	});
	self = loop.Url("/again");
	LocalServer notFound([](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, "HTTP/1.0 404 Not Found\r\n\r\n");
	});
	LocalServer cut([](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\nabc");
	});
	LocalServer noEnd([](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, "HTTP/1.0 200 OK\r\n");
	});
	struct {
		std::string url;
		int code;
	} cases[] = {
		{self, 6},
		{notFound.Url("/"), 6},
		{cut.Url("/"), 11},
		{noEnd.Url("/"), 10},
		{"http://127.0.0.1:1/", 4},
		{"http://no-such-host.invalid/", 2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.url);
		EXPECT_EQ(ReadData(c.url.c_str(), Target().c_str(), true), c.code);
		EXPECT_EQ(CountProgressWindows(), 0);
	}
}

TEST_F(ProgressTest, BoxIsARaisedGreyBevel)
{
	ProgressWindow* window = new ProgressWindow(BRect(100, 100, 300, 200), "Contacting server…",
		B_TITLED_WINDOW, B_NOT_RESIZABLE);
	window->Show();
	ASSERT_TRUE(wait_for_idle(window));
	std::vector<uint8> pixels;
	int32 width, height;
	ASSERT_EQ(copy_window_frame(window, pixels, &width, &height), B_OK);
	ASSERT_EQ(width, 201);
	ASSERT_EQ(height, 101);
	auto at = [&](int32 x, int32 y) {
		const uint8* p = &pixels[((size_t)y * width + x) * 4];
		return (uint32)p[2] << 16 | (uint32)p[1] << 8 | p[0];
	};
	EXPECT_EQ(at(100, 0), 0xffffffu);   // top
	EXPECT_EQ(at(0, 50), 0xffffffu);    // left
	EXPECT_EQ(at(200, 50), 0x404040u);  // right
	EXPECT_EQ(at(100, 100), 0x404040u); // bottom
	EXPECT_EQ(at(100, 50), 0xd8d8d8u);  // inside
	ASSERT_TRUE(window->Lock());
	window->Quit();
}
