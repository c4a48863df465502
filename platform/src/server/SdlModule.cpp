// The SDL backend is a module of its own, lib/be/display-sdl.so beside libbe, loaded when a
// program first reaches for the display: programs that never show a window (be-open, the kelm
// command, the resource compiler) then do not load SDL and the fifty libraries under it, and
// one that does loads them on the display's thread while it sets itself up.
#include "server/Backend.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace BPrivate {

namespace {

std::string
module_path()
{
	Dl_info info;
	if (dladdr((void*)&create_sdl_backend, &info) == 0 || info.dli_fname == nullptr)
		return "";
	std::string library = info.dli_fname;
	size_t slash = library.rfind('/');
	std::string folder = slash == std::string::npos ? "." : library.substr(0, slash);
	return folder + "/be/display-sdl.so";
}

} // namespace

Backend*
create_sdl_backend()
{
	std::string path = module_path();
	// Kept loaded for the life of the process: the backend's code and SDL's live in it.
	void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	if (module == nullptr) {
		fprintf(stderr, "display: cannot load the SDL display module: %s\n",
			path.empty() ? "libbe's folder is unknown" : dlerror());
		return nullptr;
	}
	typedef Backend* (*CreateFunction)();
	auto create = (CreateFunction)dlsym(module, "be_create_sdl_backend");
	if (create == nullptr) {
		fprintf(stderr, "display: %s is not the SDL display module\n", path.c_str());
		return nullptr;
	}
	return create();
}

} // namespace BPrivate
