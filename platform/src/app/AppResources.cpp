// The running executable's own resources, read once from the archive appended to it.
#include <Application.h>
#include <Resources.h>

#include <mutex>

BResources*
BApplication::AppResources()
{
	static BResources* sResources = NULL;
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		BResources* resources = new BResources("/proc/self/exe");
		if (resources->InitCheck() == B_OK)
			sResources = resources;
		else
			delete resources;
	});
	return sResources;
}
