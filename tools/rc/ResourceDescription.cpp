#include "ResourceDescription.h"

#include <Bitmap.h>
#include <Message.h>
#include <TranslationUtils.h>

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace rc {

namespace {

struct Token {
	enum Kind { WORD, STRING, CODE } kind;
	std::string text;
};

int
hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

bool
tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error)
{
	size_t i = 0;
	while (i < line.size()) {
		char c = line[i];
		if (c == ' ' || c == '\t' || c == '\r') {
			i++;
		} else if (c == '#') {
			break;
		} else if (c == '"') {
			std::string text;
			i++;
			for (;;) {
				if (i >= line.size()) {
					*error = "unterminated string";
					return false;
				}
				char s = line[i++];
				if (s == '"')
					break;
				if (s != '\\') {
					text.push_back(s);
					continue;
				}
				if (i >= line.size()) {
					*error = "unterminated string";
					return false;
				}
				char e = line[i++];
				switch (e) {
					case 'n':
						text.push_back('\n');
						break;
					case 't':
						text.push_back('\t');
						break;
					case '0':
						text.push_back('\0');
						break;
					case 'x': {
						int high = i < line.size() ? hex_value(line[i]) : -1;
						int low = i + 1 < line.size() ? hex_value(line[i + 1]) : -1;
						if (high < 0 || low < 0) {
							*error = "bad \\x escape";
							return false;
						}
						text.push_back((char)(high * 16 + low));
						i += 2;
						break;
					}
					case '"':
					case '\\':
						text.push_back(e);
						break;
					default:
						*error = std::string("unknown escape \\") + e;
						return false;
				}
			}
			tokens->push_back({Token::STRING, text});
		} else if (c == '\'') {
			size_t end = line.find('\'', i + 1);
			if (end == std::string::npos || end - i - 1 != 4) {
				*error = "a type code is four characters in single quotes";
				return false;
			}
			tokens->push_back({Token::CODE, line.substr(i + 1, 4)});
			i = end + 1;
		} else {
			size_t end = line.find_first_of(" \t\r#\"", i);
			if (end == std::string::npos)
				end = line.size();
			tokens->push_back({Token::WORD, line.substr(i, end - i)});
			i = end;
		}
	}
	return true;
}

bool
parse_integer(const Token& token, long long minimum, long long maximum, long long* out)
{
	if (token.kind != Token::WORD || token.text.empty())
		return false;
	char* end;
	errno = 0;
	long long value = strtoll(token.text.c_str(), &end, 0);
	if (*end != '\0' || errno != 0 || value < minimum || value > maximum)
		return false;
	*out = value;
	return true;
}

bool
parse_code(const Token& token, uint32* out)
{
	if (token.kind == Token::CODE) {
		const uint8* p = (const uint8*)token.text.data();
		*out = ((uint32)p[0] << 24) | ((uint32)p[1] << 16) | ((uint32)p[2] << 8) | p[3];
		return true;
	}
	long long value;
	if (!parse_integer(token, 0, 0xffffffffLL, &value))
		return false;
	*out = (uint32)value;
	return true;
}

std::string
folder_of(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool
read_file(const std::string& path, std::string* out)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::stringstream buffer;
	buffer << in.rdbuf();
	*out = buffer.str();
	return !in.bad();
}

void
append_le32(std::string* out, uint32 value)
{
	for (int i = 0; i < 4; i++)
		out->push_back((char)(uint8)(value >> (8 * i)));
}

bool
flatten(const BMessage& message, std::string* out)
{
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return false;
	out->resize(size);
	return message.Flatten(out->data(), size) == B_OK;
}

// Pictures become what the toolbar and splash code load: an archived BBitmap, flattened.
bool
image_resource(const std::string& path, std::string* out, std::string* error)
{
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmapFile(path.c_str()));
	if (bitmap == NULL || bitmap->InitCheck() != B_OK) {
		*error = "cannot read the picture " + path;
		return false;
	}
	BMessage archive;
	if (bitmap->Archive(&archive) != B_OK || !flatten(archive, out)) {
		*error = "cannot archive the picture " + path;
		return false;
	}
	return true;
}

bool
message_resource(const std::vector<Token>& tokens, size_t first, std::string* out,
	std::string* error)
{
	if (first >= tokens.size()) {
		*error = "message needs its what code";
		return false;
	}
	uint32 what;
	if (!parse_code(tokens[first], &what)) {
		*error = "bad message code";
		return false;
	}
	BMessage message(what);
	for (size_t i = first + 1; i < tokens.size(); i += 2) {
		const Token& field = tokens[i];
		size_t colon = field.text.find(':');
		if (field.kind != Token::WORD || colon == std::string::npos || i + 1 >= tokens.size()) {
			*error = "fields are written type:name value";
			return false;
		}
		std::string type = field.text.substr(0, colon);
		std::string name = field.text.substr(colon + 1);
		const Token& value = tokens[i + 1];
		status_t status;
		long long number;
		if (type == "string" && value.kind == Token::STRING)
			status = message.AddString(name.c_str(), value.text.c_str());
		else if (type == "int32" && parse_integer(value, INT32_MIN, INT32_MAX, &number))
			status = message.AddInt32(name.c_str(), (int32)number);
		else if (type == "bool" && (value.text == "true" || value.text == "false"))
			status = message.AddBool(name.c_str(), value.text == "true");
		else {
			*error = "bad value for field " + field.text;
			return false;
		}
		if (status != B_OK) {
			*error = "cannot add field " + field.text;
			return false;
		}
	}
	if (!flatten(message, out)) {
		*error = "cannot flatten the message";
		return false;
	}
	return true;
}

bool
parse_line(const std::vector<Token>& tokens, const std::string& folder, Description* out,
	std::string* error)
{
	if (tokens.size() < 4) {
		*error = "expected: type id name kind value";
		return false;
	}
	BPrivate::ResourceItem item;
	if (!parse_code(tokens[0], &item.type)) {
		*error = "bad type code";
		return false;
	}
	long long id;
	if (!parse_integer(tokens[1], INT32_MIN, INT32_MAX, &id)) {
		*error = "bad id";
		return false;
	}
	item.id = (int32)id;
	if (tokens[2].kind == Token::STRING)
		item.name = tokens[2].text;
	else if (!(tokens[2].kind == Token::WORD && tokens[2].text == "-")) {
		*error = "the name is a quoted string or -";
		return false;
	}
	const std::string& kind = tokens[3].text;
	if (tokens[3].kind != Token::WORD) {
		*error = "bad kind";
		return false;
	}
	auto needs_values = [&](bool single) {
		if (tokens.size() < 5 || (single && tokens.size() != 5)) {
			*error = kind + (single ? " takes one value" : " needs a value");
			return false;
		}
		return true;
	};
	if (kind == "string") {
		if (!needs_values(false))
			return false;
		for (size_t i = 4; i < tokens.size(); i++) {
			if (tokens[i].kind != Token::STRING) {
				*error = "string values are quoted";
				return false;
			}
			item.data += tokens[i].text;
		}
		item.data.push_back('\0');
	} else if (kind == "int32") {
		if (!needs_values(false))
			return false;
		for (size_t i = 4; i < tokens.size(); i++) {
			long long value;
			if (!parse_integer(tokens[i], INT32_MIN, UINT32_MAX, &value)) {
				*error = "bad int32 value";
				return false;
			}
			append_le32(&item.data, (uint32)value);
		}
	} else if (kind == "hex") {
		if (!needs_values(false))
			return false;
		std::string digits;
		for (size_t i = 4; i < tokens.size(); i++) {
			for (char c : tokens[i].text) {
				if (c == ' ' || c == '\t')
					continue;
				if (hex_value(c) < 0) {
					*error = "bad hex digit";
					return false;
				}
				digits.push_back(c);
			}
		}
		if (digits.size() % 2 != 0) {
			*error = "odd number of hex digits";
			return false;
		}
		for (size_t i = 0; i < digits.size(); i += 2)
			item.data.push_back((char)(hex_value(digits[i]) * 16 + hex_value(digits[i + 1])));
	} else if (kind == "file" || kind == "image") {
		if (!needs_values(true))
			return false;
		std::string path = tokens[4].text;
		if (path.empty() || path[0] != '/')
			path = folder + "/" + path;
		out->inputs.push_back(path);
		if (kind == "file" && !read_file(path, &item.data)) {
			*error = "cannot read " + path;
			return false;
		}
		if (kind == "image" && !image_resource(path, &item.data, error))
			return false;
	} else if (kind == "message") {
		if (!message_resource(tokens, 4, &item.data, error))
			return false;
	} else {
		*error = "unknown kind " + kind;
		return false;
	}
	for (const BPrivate::ResourceItem& existing : out->items) {
		if (existing.type == item.type && existing.id == item.id) {
			*error = "type and id used twice";
			return false;
		}
	}
	out->items.push_back(std::move(item));
	return true;
}

} // namespace

bool
parse_description(const std::string& text, const std::string& descriptionPath, Description* out,
	std::string* error)
{
	std::string folder = folder_of(descriptionPath);
	out->inputs.push_back(descriptionPath);
	std::istringstream lines(text);
	std::string line, pending;
	int number = 0, startNumber = 0;
	while (std::getline(lines, line)) {
		number++;
		if (pending.empty())
			startNumber = number;
		if (!line.empty() && line.back() == '\\') {
			line.pop_back();
			pending += line + " ";
			continue;
		}
		pending += line;
		std::vector<Token> tokens;
		std::string reason;
		bool ok = tokenize(pending, &tokens, &reason);
		pending.clear();
		if (ok && tokens.empty())
			continue;
		if (!ok || !parse_line(tokens, folder, out, &reason)) {
			*error = descriptionPath + ":" + std::to_string(startNumber) + ": " + reason;
			return false;
		}
	}
	if (!pending.empty()) {
		*error = descriptionPath + ":" + std::to_string(startNumber) + ": continued past the end";
		return false;
	}
	return true;
}

} // namespace rc
