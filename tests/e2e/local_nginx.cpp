// A real nginx for the end-to-end scripts, the one the C++ tests use: prints its document root
// and its port, a line each, and stops it when its standard input closes.
#include <stdio.h>
#include <unistd.h>

#include "support/LocalNginx.h"

int main()
{
	LocalNginx nginx;
	std::string error;
	if (!nginx.Prepare("kelm-e2e-nginx") ||
	    !nginx.Start(
	        "text/plain txt; application/x-tar tar; application/x-kelm-upgrade kup;",
	        [](uint16) { return std::string("    default_type text/plain;\n"); }, &error)) {
		fprintf(stderr, "local_nginx: %s\n", error.c_str());
		return 1;
	}
	printf("%s/www\n%u\n", nginx.Folder().c_str(), (unsigned)nginx.Port());
	fflush(stdout);
	char byte;
	while (read(0, &byte, 1) > 0) {
	}
	return 0;
}
