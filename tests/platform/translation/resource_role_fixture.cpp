// The translation tests started again as a copy of themselves with resources attached
// (TRANSLATION_TEST_ROLE=bitmaps): prints what each resource lookup gives, one line each.
#include <Bitmap.h>
#include <TranslationUtils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

namespace {

std::string
Describe(BBitmap* bitmap)
{
	if (bitmap == NULL)
		return "none";
	std::string text = std::to_string(bitmap->Bounds().IntegerWidth() + 1) + "x"
		+ std::to_string(bitmap->Bounds().IntegerHeight() + 1);
	if (bitmap->ColorSpace() != B_RGBA32)
		text += " not rgba32";
	delete bitmap;
	return text;
}

struct RoleDispatch {
	RoleDispatch()
	{
		const char* role = getenv("TRANSLATION_TEST_ROLE");
		if (role == NULL || strcmp(role, "bitmaps") != 0)
			return;
		const char* file = getenv("TRANSLATION_TEST_FILE");
		printf("splashscreen %s\n", Describe(BTranslationUtils::GetBitmap("splashscreen")).c_str());
		printf("other type %s\n", Describe(BTranslationUtils::GetBitmap("Image:other")).c_str());
		printf("damaged bits, good other %s\n",
			Describe(BTranslationUtils::GetBitmap("both")).c_str());
		printf("damaged %s\n", Describe(BTranslationUtils::GetBitmap("damaged")).c_str());
		printf("missing %s\n", Describe(BTranslationUtils::GetBitmap("missing")).c_str());
		printf("file %s\n", Describe(BTranslationUtils::GetBitmap(file)).c_str());
		printf("by id %s\n", Describe(BTranslationUtils::GetBitmap('bits', 7)).c_str());
		printf("by id of a damaged one %s\n",
			Describe(BTranslationUtils::GetBitmap('bits', 9)).c_str());
		printf("by type and name %s\n",
			Describe(BTranslationUtils::GetBitmap('PNG ', "Image:other")).c_str());
		printf("by wrong type %s\n",
			Describe(BTranslationUtils::GetBitmap('JPEG', "Image:other")).c_str());
		fflush(stdout);
		_exit(0);
	}
};

RoleDispatch sDispatch;

} // namespace
