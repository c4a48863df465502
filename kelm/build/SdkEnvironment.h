// The Be API SDK that this program belongs to, and the environment under which its build
// commands run so that `gcc file.cpp -lbe` finds the headers and the library without any
// option on the command line.
#ifndef KELM_SDK_ENVIRONMENT_H
#define KELM_SDK_ENVIRONMENT_H

#include <string>
#include <vector>

struct SdkLocation
{
	std::string lib;        // the folder of libbe.so and libbe.so.<major>
	std::string include;    // the folder of Application.h and the other public headers
	bool systemLib = false; // lib is searched by the dynamic loader without a run path
};

// The SDK of the libbe this process runs against: <root>/lib and <root>/include/be, where
// <root> is an installed prefix or a build tree. False when neither is found.
bool FindSdk(SdkLocation* sdk);
// The same for a given lib folder (for tests and for the search above).
bool SdkForLibFolder(const std::string& lib, SdkLocation* sdk);

// `base` (a NULL-terminated environment such as environ) with the SDK's folders put in front
// of CPATH, LIBRARY_PATH and PKG_CONFIG_PATH, and of LD_RUN_PATH when the library lies outside
// the loader's own folders, so that a program built there runs. Other entries stay as they are.
std::vector<std::string> BuildEnvironment(char* const* base, const SdkLocation& sdk);

#endif // KELM_SDK_ENVIRONMENT_H
