// kelm-rc: the resource compiler.
//   kelm-rc -o <archive> [-d <depfile>] <description>   builds an archive
//   kelm-rc --attach <executable> <archive>             puts it at the end of an executable
//   kelm-rc --list <file>                               prints what a file holds
#include <Resources.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ResourceDescription.h"

namespace {

int
usage()
{
	fprintf(stderr,
		"usage: kelm-rc -o <archive> [-d <depfile>] <description>\n"
		"       kelm-rc --attach <executable> <archive>\n"
		"       kelm-rc --list <file>\n");
	return 2;
}

bool
read_all(const char* path, std::string* out)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::stringstream buffer;
	buffer << in.rdbuf();
	*out = buffer.str();
	return true;
}

bool
write_all(const std::string& path, const std::string& data)
{
	std::string temporary = path + ".tmp";
	{
		std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
		out.write(data.data(), data.size());
		if (!out)
			return false;
	}
	return rename(temporary.c_str(), path.c_str()) == 0;
}

std::string
escape_make(const std::string& path)
{
	std::string escaped;
	for (char c : path) {
		if (c == ' ' || c == '#' || c == '\\')
			escaped.push_back('\\');
		if (c == '$')
			escaped.push_back('$');
		escaped.push_back(c);
	}
	return escaped;
}

int
compile(const char* output, const char* depfile, const char* description)
{
	std::string text;
	if (!read_all(description, &text)) {
		fprintf(stderr, "kelm-rc: cannot read %s\n", description);
		return 1;
	}
	rc::Description parsed;
	std::string error;
	if (!rc::parse_description(text, description, &parsed, &error)) {
		fprintf(stderr, "kelm-rc: %s\n", error.c_str());
		return 1;
	}
	std::string archive;
	if (BPrivate::build_resource_archive(parsed.items, &archive) != B_OK) {
		fprintf(stderr, "kelm-rc: %s: resources do not fit the archive\n", description);
		return 1;
	}
	if (!write_all(output, archive)) {
		fprintf(stderr, "kelm-rc: cannot write %s\n", output);
		return 1;
	}
	if (depfile != NULL) {
		std::string rule = escape_make(output) + ":";
		for (const std::string& input : parsed.inputs)
			rule += " " + escape_make(input);
		rule += "\n";
		if (!write_all(depfile, rule)) {
			fprintf(stderr, "kelm-rc: cannot write %s\n", depfile);
			return 1;
		}
	}
	return 0;
}

int
attach(const char* executable, const char* archivePath)
{
	std::string archive;
	if (!read_all(archivePath, &archive)) {
		fprintf(stderr, "kelm-rc: cannot read %s\n", archivePath);
		return 1;
	}
	std::vector<BPrivate::ResourceItem> items;
	if (BPrivate::parse_resource_archive(archive.data(), archive.size(), &items) != B_OK) {
		fprintf(stderr, "kelm-rc: %s is no resource archive\n", archivePath);
		return 1;
	}
	status_t status = BPrivate::attach_resource_archive(executable, archive);
	if (status != B_OK) {
		fprintf(stderr, "kelm-rc: cannot attach to %s: %s\n", executable, strerror_be(status));
		return 1;
	}
	return 0;
}

int
list(const char* path)
{
	BResources resources(path);
	if (resources.InitCheck() != B_OK) {
		fprintf(stderr, "kelm-rc: %s: %s\n", path, strerror_be(resources.InitCheck()));
		return 1;
	}
	type_code type;
	int32 id;
	const char* name;
	size_t length;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
		printf("'%c%c%c%c' %d \"%s\" %zu bytes\n", (char)(type >> 24), (char)(type >> 16),
			(char)(type >> 8), (char)type, id, name, length);
	}
	return 0;
}

} // namespace

int
main(int argc, char** argv)
{
	if (argc == 4 && strcmp(argv[1], "--attach") == 0)
		return attach(argv[2], argv[3]);
	if (argc == 3 && strcmp(argv[1], "--list") == 0)
		return list(argv[2]);
	const char* output = NULL;
	const char* depfile = NULL;
	const char* description = NULL;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "-o") == 0 && i + 1 < argc)
			output = argv[++i];
		else if (strcmp(argv[i], "-d") == 0 && i + 1 < argc)
			depfile = argv[++i];
		else if (argv[i][0] != '-' && description == NULL)
			description = argv[i];
		else
			return usage();
	}
	if (output == NULL || description == NULL)
		return usage();
	return compile(output, depfile, description);
}
