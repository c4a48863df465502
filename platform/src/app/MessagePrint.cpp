// BMessage::PrintToStream(): the whole message, one field per line, nested messages indented.
//
// BMessage('FMpr') {
//         FontFamily = CSTR(1) "DejaVu Sans"
//         Sizes = LONG(2) 10, 12
// }
#include <Message.h>

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <new>
#include <string>

#include "MessageBody.h"
#include "MessageFormat.h"
#include "MessagePrivate.h"

using BPrivate::MessageBody;
using BPrivate::MessageField;

namespace {

const char* const kIndent = "        ";

void
AppendCode(std::string* out, uint32 code, bool quoted)
{
	char chars[4] = {(char)(code >> 24), (char)(code >> 16), (char)(code >> 8), (char)code};
	bool printable = true;
	for (char c : chars)
		printable = printable && c >= 0x20 && c <= 0x7e;
	if (!printable) {
		char hex[16];
		snprintf(hex, sizeof(hex), "0x%08" PRIx32, code);
		*out += hex;
		return;
	}
	if (quoted)
		*out += '\'';
	out->append(chars, 4);
	if (quoted)
		*out += '\'';
}

template<typename T>
void
AppendNumber(std::string* out, T value)
{
	char buffer[64];
	auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
	out->append(buffer, (size_t)(result.ptr - buffer));
}

void
AppendQuoted(std::string* out, const char* text, size_t length)
{
	*out += '"';
	for (size_t i = 0; i < length; i++) {
		unsigned char c = (unsigned char)text[i];
		switch (c) {
			case '"': *out += "\\\""; break;
			case '\\': *out += "\\\\"; break;
			case '\n': *out += "\\n"; break;
			case '\t': *out += "\\t"; break;
			case '\r': *out += "\\r"; break;
			default:
				if (c < 0x20 || c == 0x7f) {
					char hex[8];
					snprintf(hex, sizeof(hex), "\\x%02x", c);
					*out += hex;
				} else {
					*out += (char)c;
				}
		}
	}
	*out += '"';
}

template<typename T>
T
Load(const char* data)
{
	T value;
	memcpy(&value, data, sizeof(T));
	return value;
}

void AppendMessage(std::string* out, const BMessage& message, int level);

void
AppendBytes(std::string* out, const char* data, size_t size)
{
	AppendNumber(out, (uint64)size);
	*out += size == 1 ? " byte" : " bytes";
	if (size == 0)
		return;
	*out += ':';
	size_t shown = size < 16 ? size : 16;
	for (size_t i = 0; i < shown; i++) {
		char hex[4];
		snprintf(hex, sizeof(hex), " %02x", (unsigned char)data[i]);
		*out += hex;
	}
	if (shown < size)
		*out += " ...";
}

void
AppendItem(std::string* out, const MessageField& field, int32 index, int level)
{
	const char* data = field.data.data() + field.ItemOffset(index);
	size_t size = field.ItemSize(index);
	switch (field.type) {
		case B_INT8_TYPE: AppendNumber(out, Load<int8>(data)); break;
		case B_UINT8_TYPE: AppendNumber(out, Load<uint8>(data)); break;
		case B_CHAR_TYPE: AppendNumber(out, Load<int8>(data)); break;
		case B_INT16_TYPE: AppendNumber(out, Load<int16>(data)); break;
		case B_UINT16_TYPE: AppendNumber(out, Load<uint16>(data)); break;
		case B_INT32_TYPE: AppendNumber(out, Load<int32>(data)); break;
		case B_UINT32_TYPE: AppendNumber(out, Load<uint32>(data)); break;
		case B_INT64_TYPE:
		case B_OFF_T_TYPE:
		case B_TIME_TYPE:
		case B_SSIZE_T_TYPE:
			AppendNumber(out, Load<int64>(data));
			break;
		case B_UINT64_TYPE:
		case B_SIZE_T_TYPE:
			AppendNumber(out, Load<uint64>(data));
			break;
		case B_BOOL_TYPE: *out += data[0] != 0 ? "true" : "false"; break;
		case B_FLOAT_TYPE: AppendNumber(out, Load<float>(data)); break;
		case B_DOUBLE_TYPE: AppendNumber(out, Load<double>(data)); break;
		case B_STRING_TYPE: AppendQuoted(out, data, size > 0 ? size - 1 : 0); break;
		case B_POINTER_TYPE: {
			char text[32];
			snprintf(text, sizeof(text), "0x%" PRIxPTR, Load<uintptr_t>(data));
			*out += text;
			break;
		}
		case B_RECT_TYPE: {
			BRect rect = Load<BRect>(data);
			*out += "BRect(";
			AppendNumber(out, rect.left);
			*out += ", ";
			AppendNumber(out, rect.top);
			*out += ", ";
			AppendNumber(out, rect.right);
			*out += ", ";
			AppendNumber(out, rect.bottom);
			*out += ')';
			break;
		}
		case B_POINT_TYPE: {
			BPoint point = Load<BPoint>(data);
			*out += "BPoint(";
			AppendNumber(out, point.x);
			*out += ", ";
			AppendNumber(out, point.y);
			*out += ')';
			break;
		}
		case B_RGB_COLOR_TYPE: {
			*out += "rgb_color(";
			for (int i = 0; i < 4; i++) {
				if (i > 0)
					*out += ", ";
				AppendNumber(out, (unsigned)(uint8)data[i]);
			}
			*out += ')';
			break;
		}
		case B_MESSENGER_TYPE: {
			const uint8* bytes = (const uint8*)data;
			*out += "BMessenger(team ";
			AppendNumber(out, (int32)BPrivate::ReadLE32(bytes));
			*out += ", looper ";
			AppendNumber(out, (int32)BPrivate::ReadLE32(bytes + 4));
			*out += ", handler ";
			AppendNumber(out, (int32)BPrivate::ReadLE32(bytes + 8));
			*out += ')';
			break;
		}
		case B_REF_TYPE: BPrivate::AppendFlatRef(data, size, out); break;
		case B_MESSAGE_TYPE: {
			BMessage nested;
			if (nested.Unflatten(data, (ssize_t)size) == B_OK)
				AppendMessage(out, nested, level);
			else
				AppendBytes(out, data, size);
			break;
		}
		default: AppendBytes(out, data, size); break;
	}
}

void
AppendIndent(std::string* out, int level)
{
	for (int i = 0; i < level; i++)
		*out += kIndent;
}

void
AppendMessage(std::string* out, const BMessage& message, int level)
{
	*out += "BMessage(";
	AppendCode(out, message.what, true);
	*out += ") {\n";
	const MessageBody* body = BPrivate::MessagePrivate(const_cast<BMessage*>(&message)).Body();
	if (body != NULL) {
		for (const MessageField& field : body->fields) {
			AppendIndent(out, level + 1);
			*out += field.name;
			*out += " = ";
			AppendCode(out, field.type, false);
			*out += '(';
			AppendNumber(out, field.count);
			*out += ") ";
			for (int32 k = 0; k < field.count; k++) {
				if (k > 0)
					*out += ", ";
				AppendItem(out, field, k, level + 1);
			}
			*out += '\n';
		}
	}
	AppendIndent(out, level);
	*out += '}';
}

} // namespace

void
BMessage::PrintToStream() const
{
	std::string text;
	try {
		AppendMessage(&text, *this, 0);
	} catch (const std::bad_alloc&) {
		return;
	}
	text += '\n';
	fwrite(text.data(), 1, text.size(), stdout);
}
