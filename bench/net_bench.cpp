// Loopback throughput of BNetEndpoint, the cost of one-byte receives (how an HTTP header is
// read), and the latency of one connect + request + reply + close.
#include <NetEndpoint.h>

#include <Errors.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Listener {
	BNetEndpoint endpoint;
	unsigned short port = 0;

	Listener()
	{
		endpoint.SetReuseAddr(true);
		if (endpoint.Bind(BNetAddress("127.0.0.1", 0)) == B_OK && endpoint.Listen(64) == B_OK)
			port = endpoint.LocalAddr().Port();
	}
};

// The sender pushes blocks of range(0) bytes; the reader drains them in 10000-byte receives,
// the size the downloader uses for a body.
void
BM_LoopbackThroughput(benchmark::State& state)
{
	Listener listener;
	BNetEndpoint client;
	if (listener.port == 0 || client.Connect("127.0.0.1", listener.port) != B_OK) {
		state.SkipWithError("no loopback connection");
		return;
	}
	std::unique_ptr<BNetEndpoint> server(listener.endpoint.Accept(5000));
	std::thread reader([&] {
		std::vector<char> chunk(10000);
		while (server->Receive(chunk.data(), chunk.size(), 0) > 0) {
		}
	});
	std::vector<char> block(state.range(0), 'b');
	for (auto _ : state) {
		if (client.Send(block.data(), block.size(), 0) != (int32)block.size()) {
			state.SkipWithError("send failed");
			break;
		}
	}
	client.Close();
	reader.join();
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoopbackThroughput)->Arg(4096)->Arg(65536)->Arg(1 << 20)->UseRealTime();

// Per-call cost of Receive(buffer, 1): data is always waiting, so this is the call itself.
void
BM_ReceiveOneByte(benchmark::State& state)
{
	Listener listener;
	BNetEndpoint client;
	if (listener.port == 0 || client.Connect("127.0.0.1", listener.port) != B_OK) {
		state.SkipWithError("no loopback connection");
		return;
	}
	std::unique_ptr<BNetEndpoint> server(listener.endpoint.Accept(5000));
	client.SetTimeout(10000000);
	std::vector<char> block(65536, 'h');
	int64 buffered = 0;
	for (auto _ : state) {
		if (buffered == 0) {
			state.PauseTiming();
			server->Send(block.data(), block.size(), 0);
			buffered = block.size();
			state.ResumeTiming();
		}
		char byte;
		if (client.Receive(&byte, 1, 0) != 1) {
			state.SkipWithError("receive failed");
			break;
		}
		buffered--;
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiveOneByte);

// A fresh connection per request, as the downloader makes: connect, send a GET, read the
// reply until the server closes, close.
void
BM_ConnectRequestClose(benchmark::State& state)
{
	Listener listener;
	if (listener.port == 0) {
		state.SkipWithError("no listener");
		return;
	}
	std::atomic<bool> stop(false);
	std::thread serverThread([&] {
		const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
		while (!stop) {
			std::unique_ptr<BNetEndpoint> connection(listener.endpoint.Accept(100));
			if (!connection)
				continue;
			connection->SetTimeout(5000000);
			std::string request;
			char chunk[512];
			while (request.find("\r\n\r\n") == std::string::npos) {
				int32 count = connection->Receive(chunk, sizeof(chunk), 0);
				if (count <= 0)
					break;
				request.append(chunk, count);
			}
			connection->Send(reply.data(), reply.size(), 0);
		}
	});
	const std::string request = "GET /file HTTP/1.0\r\nUser-Agent: bench\r\n\r\n";
	BNetAddress address("127.0.0.1", listener.port);
	for (auto _ : state) {
		BNetEndpoint client;
		if (client.Connect(address) != B_OK) {
			state.SkipWithError("connect failed");
			break;
		}
		client.SetTimeout(5000000);
		client.Send(request.data(), request.size(), 0);
		char chunk[4000];
		int32 total = 0;
		int32 count;
		while ((count = client.Receive(chunk, sizeof(chunk), 0)) > 0)
			total += count;
		benchmark::DoNotOptimize(total);
	}
	stop = true;
	serverThread.join();
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectRequestClose)->UseRealTime();

// Resolving a numeric address and a name from /etc/hosts.
void
BM_ResolveLocalhost(benchmark::State& state)
{
	const char* host = state.range(0) == 0 ? "127.0.0.1" : "localhost";
	for (auto _ : state) {
		BNetAddress address(host, 80);
		benchmark::DoNotOptimize(address.InitCheck());
	}
	state.SetLabel(host);
}
BENCHMARK(BM_ResolveLocalhost)->Arg(0)->Arg(1);

} // namespace
