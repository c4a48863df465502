// The HTTP download: reading a reply header a byte at a time (an ordinary one and the
// longest, all CR runs), and whole downloads over loopback from a server that sends at once.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include "../tests/kelm/updater/LocalServer.h"
#include "updater/HttpReply.h"
#include "updater/ReadData.h"

namespace {

void
Header(benchmark::State& state, const std::string& text)
{
	for (auto _ : state) {
		HttpReply reply;
		for (char byte : text) {
			if (reply.AddByte(byte))
				break;
		}
		benchmark::DoNotOptimize(reply.Parse());
	}
	state.SetBytesProcessed(state.iterations() * text.size());
}

void
BM_HeaderOrdinary(benchmark::State& state)
{
	Header(state, "HTTP/1.1 200 OK\r\nServer: nginx/1.22.1\r\nDate: Tue, 22 Dec 2026 16:00:00 "
		"GMT\r\nContent-Type: application/zip\r\nContent-Length: 3145728\r\nLast-Modified: "
		"Tue, 22 Dec 2026 15:00:00 GMT\r\nConnection: close\r\nETag: \"6768-300000\"\r\n"
		"Accept-Ranges: bytes\r\n\r\n");
}
BENCHMARK(BM_HeaderOrdinary);

// Each CR before the LF is folded one received byte later: the worst a server can send.
void
BM_HeaderLongestCrRun(benchmark::State& state)
{
	std::string text = "HTTP/1.0 200 OK\r\n" + std::string(kMaxHeaderBytes / 2, '\r') + "\n";
	text += std::string(kMaxHeaderBytes - text.size(), 'x');
	Header(state, text);
}
BENCHMARK(BM_HeaderLongestCrRun)->Unit(benchmark::kMillisecond);

void
BM_Download(benchmark::State& state)
{
	std::string body(state.range(0), 'b');
	std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size())
		+ "\r\nContent-Type: application/zip\r\n\r\n" + body;
	LocalServer server([&](BNetEndpoint& c, const std::string&, int) {
		LocalServer::Send(c, reply);
	});
	char path[] = "/tmp/kelm-read-data-bench-XXXXXX";
	int fd = mkstemp(path);
	close(fd);
	std::string url = server.Url("/upgrade.zip");
	for (auto _ : state) {
		if (ReadData(url.c_str(), path, false) != 0)
			state.SkipWithError("download failed");
	}
	unlink(path);
	state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_Download)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace
