// Query predicates as a program or its user types them. Whatever the text, parsing ends
// with a status, and a parsed predicate answers a file without touching freed memory.
#include <TypeConstants.h>

#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "storage/query/QueryPredicate.h"

namespace {

class AnyFile : public BPrivate::QueryAttributes {
public:
	bool Get(const std::string& name, type_code* type, std::string* data) override
	{
		if (name == "size") {
			int64 size = 1234;
			*type = B_INT64_TYPE;
			data->assign((const char*)&size, sizeof(size));
			return true;
		}
		if (name.empty() || name[0] == 'x')
			return false;
		*type = B_STRING_TYPE;
		*data = name + "-value";
		return true;
	}
};

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string text((const char*)data, size);
	BPrivate::QueryPredicate predicate;
	status_t status = predicate.Parse(text.c_str());
	AnyFile file;
	bool matches = predicate.Matches(file);
	// Only a predicate that parsed may match anything.
	if (status != B_OK && matches)
		abort();
	return 0;
}
