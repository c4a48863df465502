#include <NetEndpoint.h>

#include <Errors.h>
#include <OS.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A listener of our own on a loopback address, on a port the system picks.
struct Listener {
	BNetEndpoint endpoint;
	unsigned short port = 0;

	explicit Listener(const char* host, int backlog = 5)
	{
		if (endpoint.Bind(BNetAddress(host, 0)) == B_OK && endpoint.Listen(backlog) == B_OK)
			port = endpoint.LocalAddr().Port();
	}
};

// A client connected to a fresh listener, and the listener's side of the connection.
struct Pair {
	std::unique_ptr<Listener> listener;
	BNetEndpoint client;
	std::unique_ptr<BNetEndpoint> server;

	explicit Pair(const char* host)
		:
		listener(new Listener(host))
	{
		if (listener->port == 0)
			return;
		if (client.Connect(host, listener->port) != B_OK)
			return;
		server.reset(listener->endpoint.Accept(5000));
	}
	bool Ok() const { return server != nullptr; }
};

std::string
Receive(BNetEndpoint& endpoint, size_t size)
{
	std::string text(size, '\0');
	int32 count = endpoint.Receive(&text[0], size);
	text.resize(count > 0 ? count : 0);
	return text;
}

class LoopbackTest : public testing::TestWithParam<const char*> {};

TEST_P(LoopbackTest, RoundTripBothWaysThenPeerCloseGivesZero)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok()) << strerror(pair.client.Error());
	EXPECT_EQ(B_OK, pair.client.InitCheck());

	// Each side sees the other's address.
	EXPECT_EQ(pair.listener->port, pair.client.RemoteAddr().Port());
	EXPECT_EQ(pair.client.LocalAddr().Port(), pair.server->RemoteAddr().Port());
	char host[INET6_ADDRSTRLEN];
	ASSERT_EQ(B_OK, pair.client.RemoteAddr().GetAddr(host, NULL));
	EXPECT_STREQ(GetParam(), host);

	EXPECT_EQ(5, pair.client.Send("hello", 5, 0));
	EXPECT_EQ("hello", Receive(*pair.server, 100));
	EXPECT_EQ(6, pair.server->Send("world!", 6, 0));
	EXPECT_EQ("world!", Receive(pair.client, 100));

	pair.server->Close();
	EXPECT_NE(B_OK, pair.server->InitCheck());
	EXPECT_EQ(0, pair.client.Receive(host, sizeof(host), 0));
	EXPECT_EQ(0, pair.client.Receive(host, sizeof(host), 0));
}

TEST_P(LoopbackTest, LargeTransferArrivesIntact)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	const size_t kSize = 8 * 1024 * 1024 + 17;
	std::vector<uint8> data(kSize);
	uint32 seed = 12345;
	for (uint8& byte : data) {
		seed = seed * 1103515245 + 12345;
		byte = seed >> 24;
	}

	// One Send of everything: the kernel takes it piecewise while the reader drains it.
	int32 sent = 0;
	std::thread writer([&] {
		sent = pair.client.Send(data.data(), data.size(), 0);
		pair.client.Close();
	});
	std::vector<uint8> received;
	received.reserve(kSize);
	std::vector<uint8> chunk(10000);
	while (true) {
		int32 count = pair.server->Receive(chunk.data(), chunk.size(), 0);
		if (count <= 0) {
			EXPECT_EQ(0, count);
			break;
		}
		received.insert(received.end(), chunk.begin(), chunk.begin() + count);
	}
	writer.join();
	EXPECT_EQ((int32)kSize, sent);
	ASSERT_EQ(kSize, received.size());
	EXPECT_TRUE(received == data);
}

TEST_P(LoopbackTest, ReceiveTimesOutWithinItsTimeOut)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	pair.client.SetTimeout(200000);
	char buffer[16];
	bigtime_t start = system_time();
	int32 result = pair.client.Receive(buffer, sizeof(buffer), 0);
	bigtime_t elapsed = system_time() - start;
	EXPECT_EQ(B_TIMED_OUT, result);
	EXPECT_EQ(ETIMEDOUT, pair.client.Error());
	EXPECT_GE(elapsed, 200000);
	EXPECT_LT(elapsed, 3000000);

	// The connection is still usable after a time-out.
	pair.server->Send("x", 1, 0);
	EXPECT_EQ("x", Receive(pair.client, 16));
}

TEST_P(LoopbackTest, SendToAReaderThatStopsIsBoundedByTheTimeOut)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	pair.client.SetTimeout(200000);
	std::vector<char> block(64 * 1024 * 1024, 's');
	bigtime_t start = system_time();
	int32 sent = pair.client.Send(block.data(), block.size(), 0);
	EXPECT_LT(system_time() - start, 5000000);
	// What the socket buffers took is reported; the rest was not sent.
	EXPECT_GT(sent, 0);
	EXPECT_LT(sent, (int32)block.size());
	EXPECT_EQ(ETIMEDOUT, pair.client.Error());
}

TEST_P(LoopbackTest, IsDataPendingSeesDataAndClose)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	EXPECT_FALSE(pair.client.IsDataPending(0));
	EXPECT_FALSE(pair.client.IsDataPending(50000));
	pair.server->Send("abc", 3, 0);
	EXPECT_TRUE(pair.client.IsDataPending(2000000));
	EXPECT_EQ("abc", Receive(pair.client, 16));
	pair.server->Close();
	EXPECT_TRUE(pair.client.IsDataPending(2000000));
	EXPECT_EQ(0, pair.client.Receive(NULL, 0, 0));
}

TEST_P(LoopbackTest, SendToAPeerThatClosedFailsWithoutSignal)
{
	// The default action of SIGPIPE ends the process; it must never be raised.
	struct sigaction previous;
	struct sigaction fatal;
	memset(&fatal, 0, sizeof(fatal));
	fatal.sa_handler = SIG_DFL;
	sigaction(SIGPIPE, &fatal, &previous);

	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	pair.server->Close();
	pair.listener->endpoint.Close();
	std::vector<char> block(65536, 'z');
	int32 result = 0;
	for (int i = 0; i < 200 && result >= 0; i++)
		result = pair.client.Send(block.data(), block.size(), 0);
	EXPECT_LT(result, 0);
	EXPECT_TRUE(pair.client.Error() == EPIPE || pair.client.Error() == ECONNRESET)
		<< pair.client.ErrorStr();

	sigaction(SIGPIPE, &previous, NULL);
}

TEST_P(LoopbackTest, ConnectToAClosedPortFailsCleanly)
{
	unsigned short port;
	{
		Listener probe(GetParam());
		ASSERT_NE(0, probe.port);
		port = probe.port;
	}
	BNetEndpoint client;
	client.SetTimeout(2000000);
	status_t status = client.Connect(GetParam(), port);
	EXPECT_NE(B_OK, status);
	EXPECT_EQ(ECONNREFUSED, client.Error()) << client.ErrorStr();
	EXPECT_EQ(B_OK, client.InitCheck());
	EXPECT_NE(B_OK, client.RemoteAddr().InitCheck());
	char buffer[4];
	EXPECT_LT(client.Receive(buffer, sizeof(buffer), 0), 0);
	EXPECT_LT(client.Send("x", 1, 0), 0);

	// The same endpoint connects once something listens.
	Listener listener(GetParam());
	EXPECT_EQ(B_OK, client.Connect(GetParam(), listener.port));
}

TEST_P(LoopbackTest, CopyDuplicatesTheConnection)
{
	Pair pair(GetParam());
	ASSERT_TRUE(pair.Ok());
	BNetEndpoint copy(*pair.server);
	ASSERT_EQ(B_OK, copy.InitCheck());
	EXPECT_NE(pair.server->Socket(), copy.Socket());
	pair.server.reset();
	EXPECT_EQ(4, copy.Send("copy", 4, 0));
	EXPECT_EQ("copy", Receive(pair.client, 16));
}

INSTANTIATE_TEST_SUITE_P(Families, LoopbackTest, testing::Values("127.0.0.1", "::1"),
	[](const testing::TestParamInfo<const char*>& info) {
		return std::string(strchr(info.param, ':') ? "Ipv6" : "Ipv4");
	});

TEST(NetEndpointTest, ConnectTriesEveryResolvedAddress)
{
	// "localhost" may resolve to ::1 first; a listener only on IPv4 must still be reached,
	// and one only on IPv6 as well.
	for (const char* host : {"127.0.0.1", "::1"}) {
		SCOPED_TRACE(host);
		Listener listener(host);
		ASSERT_NE(0, listener.port);
		BNetAddress both;
		BNetEndpoint client;
		ASSERT_EQ(B_OK, both.SetTo("localhost", listener.port));
		if (both.CountAddresses() < 2 && strchr(host, ':') != NULL)
			continue; // localhost is IPv4 only here
		ASSERT_EQ(B_OK, client.Connect(both)) << client.ErrorStr();
		std::unique_ptr<BNetEndpoint> server(listener.endpoint.Accept(5000));
		ASSERT_NE(nullptr, server);
	}
}

TEST(NetEndpointTest, AcceptTimesOutWithoutAClient)
{
	Listener listener("127.0.0.1");
	ASSERT_NE(0, listener.port);
	bigtime_t start = system_time();
	EXPECT_EQ(nullptr, listener.endpoint.Accept(100));
	EXPECT_GE(system_time() - start, 100000);
	EXPECT_EQ(ETIMEDOUT, listener.endpoint.Error());
	EXPECT_EQ(nullptr, listener.endpoint.Accept(0));
}

TEST(NetEndpointTest, ConnectTimeOutBoundsAnUnansweredHandshake)
{
	// A listener that never accepts and has a full backlog leaves new handshakes unanswered.
	Listener listener("127.0.0.1", 0);
	ASSERT_NE(0, listener.port);
	std::vector<std::unique_ptr<BNetEndpoint>> fillers;
	for (int i = 0; i < 8; i++) {
		fillers.emplace_back(new BNetEndpoint);
		fillers.back()->SetTimeout(300000);
		if (fillers.back()->Connect("127.0.0.1", listener.port) != B_OK)
			break;
	}
	BNetEndpoint client;
	client.SetTimeout(300000);
	bigtime_t start = system_time();
	status_t status = client.Connect("127.0.0.1", listener.port);
	if (status == B_OK)
		GTEST_SKIP() << "this system answers handshakes beyond the backlog";
	EXPECT_EQ(B_TIMED_OUT, status);
	EXPECT_LT(system_time() - start, 3000000);
}

TEST(NetEndpointTest, ConnectToAnUnresolvableNameFails)
{
	BNetEndpoint client;
	EXPECT_NE(B_OK, client.Connect("no-such-host.invalid", 80));
	EXPECT_EQ(B_BAD_VALUE, client.Connect("127.0.0.1", 70000));
	EXPECT_EQ(B_BAD_VALUE, client.Connect(NULL, 80));
	EXPECT_EQ(B_OK, client.InitCheck());
}

TEST(NetEndpointTest, NonBlockingReceiveDoesNotWait)
{
	Pair pair("127.0.0.1");
	ASSERT_TRUE(pair.Ok());
	ASSERT_EQ(0, pair.client.SetNonBlocking(true));
	char buffer[8];
	EXPECT_EQ(B_WOULD_BLOCK, pair.client.Receive(buffer, sizeof(buffer), 0));
	pair.server->Send("n", 1, 0);
	ASSERT_TRUE(pair.client.IsDataPending(2000000));
	EXPECT_EQ(1, pair.client.Receive(buffer, sizeof(buffer), 0));
}

TEST(NetEndpointTest, WaitAllReceivesTheWholeBuffer)
{
	Pair pair("127.0.0.1");
	ASSERT_TRUE(pair.Ok());
	std::thread writer([&] {
		for (char c = 'a'; c <= 'j'; c++) {
			pair.server->Send(&c, 1, 0);
			snooze(2000);
		}
	});
	char buffer[10];
	EXPECT_EQ(10, pair.client.Receive(buffer, sizeof(buffer), MSG_WAITALL));
	writer.join();
	EXPECT_EQ(0, memcmp(buffer, "abcdefghij", 10));
}

TEST(NetEndpointTest, DatagramRoundTrip)
{
	for (const char* host : {"127.0.0.1", "::1"}) {
		SCOPED_TRACE(host);
		BNetEndpoint receiver(SOCK_DGRAM);
		ASSERT_EQ(B_OK, receiver.Bind(BNetAddress(host, 0)));
		BNetEndpoint sender(SOCK_DGRAM);
		BNetAddress target(host, receiver.LocalAddr().Port());
		EXPECT_EQ(7, sender.SendTo("datagram", 7, target, 0));
		receiver.SetTimeout(2000000);
		char buffer[32];
		BNetAddress from;
		EXPECT_EQ(7, receiver.ReceiveFrom(buffer, sizeof(buffer), from, 0));
		EXPECT_EQ(0, memcmp(buffer, "datagra", 7));
		EXPECT_EQ(B_OK, from.InitCheck());
		// Answering the sender's address reaches the sender.
		EXPECT_EQ(2, receiver.SendTo("ok", 2, from, 0));
		sender.SetTimeout(2000000);
		EXPECT_EQ(2, sender.Receive(buffer, sizeof(buffer), 0));
	}
}

TEST(NetEndpointTest, ClosedEndpointRefusesWork)
{
	BNetEndpoint endpoint;
	ASSERT_EQ(B_OK, endpoint.InitCheck());
	endpoint.Close();
	EXPECT_EQ(B_NO_INIT, endpoint.InitCheck());
	char buffer[4];
	EXPECT_LT(endpoint.Receive(buffer, sizeof(buffer), 0), 0);
	EXPECT_LT(endpoint.Send("x", 1, 0), 0);
	EXPECT_FALSE(endpoint.IsDataPending(0));
	EXPECT_EQ(nullptr, endpoint.Accept(0));
	EXPECT_EQ(-1, endpoint.SetNonBlocking(true));
}

TEST(NetEndpointTest, ReuseAddrAndOptionsSurviveTheSwitchToIpv6)
{
	BNetEndpoint endpoint;
	int size = 65536;
	ASSERT_EQ(0, endpoint.SetOption(SO_RCVBUF, SOL_SOCKET, &size, sizeof(size)));
	ASSERT_EQ(0, endpoint.SetReuseAddr(true));
	ASSERT_EQ(B_OK, endpoint.Bind(BNetAddress("::1", 0)));
	EXPECT_EQ(AF_INET6, endpoint.LocalAddr().Family());
	int value = 0;
	socklen_t length = sizeof(value);
	ASSERT_EQ(0, getsockopt(endpoint.Socket(), SOL_SOCKET, SO_REUSEADDR, &value, &length));
	EXPECT_EQ(1, value);
	ASSERT_EQ(0, getsockopt(endpoint.Socket(), SOL_SOCKET, SO_RCVBUF, &value, &length));
	EXPECT_GE(value, 65536);
}

} // namespace
