// Replay driver for the fuzz targets in the ordinary build: feeds every seed file, then
// deterministic mutations of them (truncations, bit flips, byte runs) and random blobs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
	std::vector<std::vector<uint8_t>> seeds;
	if (argc > 1 && std::filesystem::is_directory(argv[1])) {
		for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
			if (!entry.is_regular_file())
				continue;
			std::ifstream in(entry.path(), std::ios::binary);
			seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		}
	}
	seeds.push_back({});

	std::mt19937 rng(20261222);
	size_t runs = 0;
	for (const auto& seed : seeds) {
		LLVMFuzzerTestOneInput(seed.data(), seed.size());
		runs++;
		for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 64) {
			LLVMFuzzerTestOneInput(seed.data(), cut);
			runs++;
		}
		for (int i = 0; i < 2000 && !seed.empty(); i++) {
			std::vector<uint8_t> m = seed;
			int edits = 1 + rng() % 4;
			for (int e = 0; e < edits; e++) {
				size_t at = rng() % m.size();
				switch (rng() % 3) {
					case 0: m[at] ^= uint8_t(1u << (rng() % 8)); break;
					case 1: m[at] = uint8_t(rng()); break;
					case 2: m[at] = (rng() & 1) ? 0xff : 0x00; break;
				}
			}
			LLVMFuzzerTestOneInput(m.data(), m.size());
			runs++;
		}
	}
	for (int i = 0; i < 2000; i++) {
		std::vector<uint8_t> blob(rng() % 512);
		for (auto& b : blob)
			b = uint8_t(rng());
		LLVMFuzzerTestOneInput(blob.data(), blob.size());
		runs++;
	}
	std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size() - 1);
	return 0;
}
