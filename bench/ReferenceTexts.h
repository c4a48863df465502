// Reference inputs shared by the text benchmarks.
#ifndef KELM_BENCH_REFERENCE_TEXTS_H
#define KELM_BENCH_REFERENCE_TEXTS_H

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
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

// About 50 MB of C in a million-odd lines: functions, includes, statements, comments, strings.
inline std::string
make_c_text()
{
	std::mt19937 random(7);
	std::string text;
	const size_t size = 50 * 1024 * 1024;
	text.reserve(size + 256);
	char line[256];
	int depth = 0;
	while (text.size() < size) {
		int kind = random() % 100;
		int a = random() % 10000;
		int b = random() % 1000;
		const char* indent = depth == 0 ? "" : depth == 1 ? "\t" : "\t\t";
		int length;
		if (kind < 8)
			length = snprintf(line, sizeof(line), "\n");
		else if (kind < 12) {
			length = snprintf(line, sizeof(line), "static int function_%d(struct state_%d* s)\n{\n",
			                  a, b);
			depth = 1;
		} else if (kind < 16 && depth > 0) {
			depth--;
			length = snprintf(line, sizeof(line), "%s}\n", depth == 0 ? "" : "\t");
		} else if (kind < 20)
			length = snprintf(line, sizeof(line), "#include <module_%d/header_%d.h>\n", a, b);
		else if (kind < 45)
			length = snprintf(line, sizeof(line), "%sint value_%d = compute_%d(s, %d);\n", indent,
			                  a, b, a + b);
		else if (kind < 60) {
			length = snprintf(line, sizeof(line), "%sif (entry_%d->count > %d) {\n", indent, a, b);
			depth = std::min(depth + 1, 2);
		} else if (kind < 80)
			length = snprintf(line, sizeof(line), "%sresult += table[%d] * factor_%d - offset;\n",
			                  indent, b, a);
		else if (kind < 95)
			length =
			    snprintf(line, sizeof(line),
			             "%s// Keeps cache %d warm while loader %d walks the registered modules.\n",
			             indent, a, b);
		else
			length = snprintf(line, sizeof(line),
			                  "%sputs(\"the quick brown fox jumps over the lazy dog %d times\");\n",
			                  indent, a);
		text.append(line, length);
	}
	return text;
}

// A path for an input file in this process's own folder under $TMPDIR (or /tmp), which goes
// with its files when the process ends: benchmarks run at once do not share their inputs, and
// none is left behind. The string lives as long as the process.
inline const char*
bench_temp_path(const char* name)
{
	static std::string folder;
	static pid_t owner = 0;
	if (folder.empty()) {
		const char* tmp = getenv("TMPDIR");
		std::string pattern = std::string(tmp != NULL && *tmp == '/' ? tmp : "/tmp")
			+ "/kelm-bench-XXXXXX";
		if (mkdtemp(&pattern[0]) == NULL)
			return strdup(("/tmp/" + std::string(name)).c_str());
		folder = pattern;
		owner = getpid();
		// Forked children that exit normally leave the parent's inputs alone.
		atexit([] {
			if (getpid() != owner)
				return;
			if (DIR* dir = opendir(folder.c_str())) {
				while (dirent* entry = readdir(dir)) {
					if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
						unlink((folder + "/" + entry->d_name).c_str());
				}
				closedir(dir);
			}
			rmdir(folder.c_str());
		});
	}
	return strdup((folder + "/" + name).c_str());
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
