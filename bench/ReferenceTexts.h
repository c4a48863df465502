// Reference inputs shared by the text benchmarks.
#ifndef KELM_BENCH_REFERENCE_TEXTS_H
#define KELM_BENCH_REFERENCE_TEXTS_H

#include <stdint.h>
#include <stdio.h>

#include <random>
#include <string>

// About 5 MB of 10,000-character lines of random words, the long-line case of word wrap.
inline std::string
make_long_line_text(uint32_t seed)
{
	std::mt19937 random(seed);
	std::string text;
	const size_t size = 5 * 1024 * 1024;
	text.reserve(size + 10001);
	while (text.size() < size) {
		std::string line;
		while (line.size() < 10000) {
			int length = 2 + random() % 9;
			for (int i = 0; i < length; i++)
				line += (char)('a' + random() % 26);
			line += ' ';
		}
		line.resize(10000);
		text += line;
		text += '\n';
	}
	return text;
}

inline void
write_text_file(const std::string& path, const std::string& text)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return;
	fwrite(text.data(), 1, text.size(), file);
	fclose(file);
}

#endif // KELM_BENCH_REFERENCE_TEXTS_H
