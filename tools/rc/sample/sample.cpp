// Prints the resources the running executable carries, one line each, for the tests.
#include <Application.h>
#include <Resources.h>

#include <stdio.h>

int
main()
{
	BResources* resources = BApplication::AppResources();
	if (resources == NULL) {
		printf("no resources\n");
		return 1;
	}
	type_code type;
	int32 id;
	const char* name;
	size_t length;
	for (int32 i = 0; resources->GetResourceInfo(i, &type, &id, &name, &length); i++) {
		const uint8* data = (const uint8*)resources->LoadResource(type, id, &length);
		uint32 sum = 0;
		for (size_t j = 0; j < length; j++)
			sum = sum * 31 + data[j];
		printf("%08x %d \"%s\" %zu %08x\n", type, id, name, length, sum);
	}
	return 0;
}
