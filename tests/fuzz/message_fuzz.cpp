// Unflattens arbitrary bytes. Whatever is accepted must walk, print-free, through every field
// and nested message, and flatten back to a message that reads again at the same size.
#include <Message.h>

#include <stdlib.h>

#include <string>

namespace {

void
Walk(const BMessage& message, int depth)
{
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		for (int32 k = 0; k < count; k++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, type, k, &data, &size) != B_OK)
				abort();
			if (type == B_MESSAGE_TYPE && depth < 40) {
				BMessage nested;
				if (message.FindMessage(name, k, &nested) != B_OK)
					abort();
				Walk(nested, depth + 1);
			}
		}
	}
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten((const char*)data, (ssize_t)size) != B_OK) {
		if (!message.IsEmpty())
			abort();
		return 0;
	}
	Walk(message, 0);
	ssize_t flatSize = message.FlattenedSize();
	if (flatSize <= 0)
		abort();
	std::string flat((size_t)flatSize, '\0');
	if (message.Flatten(flat.data(), flatSize) != B_OK)
		abort();
	BMessage again;
	if (again.Unflatten(flat.data(), flatSize) != B_OK || again.FlattenedSize() != flatSize
		|| again.what != message.what || !again.HasSameData(message, false))
		abort();
	return 0;
}
