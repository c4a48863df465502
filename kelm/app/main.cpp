#include "app/Globals.h"
#include "app/KelmApp.h"

int main(int argc, char** argv)
{
	ReadSwitches(argc, argv);

	AApplication = new KelmApp();
	AApplication->Run();
	delete AApplication;
	AApplication = NULL;
	return 0;
}
