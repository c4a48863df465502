// Stand-in until the storage kit reads the executable's resource archive.
#include <Application.h>

BResources*
BApplication::AppResources()
{
	return NULL;
}
