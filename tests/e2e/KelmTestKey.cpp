// Kelm for the end-to-end update test: the same program, also trusting the update key given in
// hex by KELM_TEST_UPDATE_KEY, so that the test can sign scripts with a key of its own. It is
// built only here and never installed: the shipped program trusts the key it was built with
// and nothing that its environment says.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "updater/UpdateScript.h"
#include "updater/UpdateTrust.h"

#define main KelmMain
#include "app/main.cpp"
#undef main

int main(int argc, char** argv)
{
	const char* hex = getenv("KELM_TEST_UPDATE_KEY");
	std::string key;
	if (hex == NULL || !DecodeHex(hex, &key) || !TrustUpdateKey(key)) {
		fprintf(stderr, "KELM_TEST_UPDATE_KEY must hold a public key in hex\n");
		return 2;
	}
	return KelmMain(argc, argv);
}
