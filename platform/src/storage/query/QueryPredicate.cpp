#include "QueryPredicate.h"

#include <Query.h>
#include <TypeConstants.h>
#include <parsedate.h>

#include <ctype.h>
#include <errno.h>
#include <fnmatch.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace BPrivate {

struct QueryPredicate::Node {
	enum Kind { AND, OR, NOT, COMPARE } kind = COMPARE;
	std::unique_ptr<Node> left;
	std::unique_ptr<Node> right;
	query_op op = B_INVALID_OP;
	std::string attribute;
	std::string value;
	bool quoted = false;
	bool date = false;
};

namespace {

const size_t kMaxDepth = 64;

bool
has_pattern(const std::string& value)
{
	return value.find_first_of("*?[") != std::string::npos;
}

// Removes the backslashes a pattern would have honoured, for a plain comparison.
std::string
unquote(const std::string& value)
{
	std::string out;
	for (size_t i = 0; i < value.size(); i++) {
		if (value[i] == '\\' && i + 1 < value.size())
			i++;
		out += value[i];
	}
	return out;
}

bool
parse_number(const std::string& text, double* number)
{
	if (text.empty())
		return false;
	errno = 0;
	char* end = NULL;
	double value = strtod(text.c_str(), &end);
	if (errno != 0 || end == text.c_str() || *end != '\0' || !isfinite(value))
		return false;
	*number = value;
	return true;
}

bool
decode_number(type_code type, const std::string& data, double* number)
{
	union {
		int8 i8;
		uint8 u8;
		int16 i16;
		uint16 u16;
		int32 i32;
		uint32 u32;
		int64 i64;
		uint64 u64;
		float f;
		double d;
	} v;
	size_t size = data.size();
	if (size > sizeof(v))
		return false;
	memcpy(&v, data.data(), size);
	switch (type) {
		case B_INT8_TYPE: if (size != 1) return false; *number = v.i8; return true;
		case B_UINT8_TYPE: if (size != 1) return false; *number = v.u8; return true;
		case B_INT16_TYPE: if (size != 2) return false; *number = v.i16; return true;
		case B_UINT16_TYPE: if (size != 2) return false; *number = v.u16; return true;
		case B_INT32_TYPE: if (size != 4) return false; *number = v.i32; return true;
		case B_UINT32_TYPE: if (size != 4) return false; *number = v.u32; return true;
		case B_INT64_TYPE:
		case B_OFF_T_TYPE:
		case B_SSIZE_T_TYPE: if (size != 8) return false; *number = (double)v.i64; return true;
		case B_UINT64_TYPE:
		case B_SIZE_T_TYPE: if (size != 8) return false; *number = (double)v.u64; return true;
		case B_FLOAT_TYPE: if (size != 4) return false; *number = v.f; return true;
		case B_DOUBLE_TYPE: if (size != 8) return false; *number = v.d; return true;
		case B_TIME_TYPE:
			if (size == 4) { *number = v.i32; return true; }
			if (size == 8) { *number = (double)v.i64; return true; }
			return false;
		default: return false;
	}
}

bool
is_string_type(type_code type)
{
	return type == B_STRING_TYPE || type == B_MIME_STRING_TYPE || type == B_ASCII_TYPE
		|| type == B_RAW_TYPE;
}

template<typename T>
bool
compare(query_op op, const T& a, const T& b)
{
	switch (op) {
		case B_EQ: return a == b;
		case B_NE: return a != b;
		case B_LT: return a < b;
		case B_LE: return a <= b;
		case B_GT: return a > b;
		case B_GE: return a >= b;
		default: return false;
	}
}

class Parser {
public:
	Parser(const char* text) : fText(text), fPosition(0), fStatus(B_OK) {}

	std::unique_ptr<QueryPredicate::Node> Parse(status_t* status)
	{
		std::unique_ptr<QueryPredicate::Node> root = _Or(0);
		_Blanks();
		if (fStatus == B_OK && fText[fPosition] != '\0')
			fStatus = B_BAD_VALUE;
		*status = fStatus;
		if (fStatus != B_OK)
			root.reset();
		return root;
	}

private:
	typedef std::unique_ptr<QueryPredicate::Node> NodePtr;

	void _Blanks()
	{
		while (fText[fPosition] != '\0' && isspace((unsigned char)fText[fPosition]))
			fPosition++;
	}

	bool _Take(const char* token)
	{
		_Blanks();
		size_t length = strlen(token);
		if (strncmp(fText + fPosition, token, length) != 0)
			return false;
		fPosition += length;
		return true;
	}

	NodePtr _Fail(status_t status = B_BAD_VALUE)
	{
		if (fStatus == B_OK)
			fStatus = status;
		return NULL;
	}

	NodePtr _Or(size_t depth)
	{
		NodePtr left = _And(depth);
		while (left && _Take("||")) {
			NodePtr right = _And(depth);
			if (!right)
				return _Fail();
			NodePtr node(new QueryPredicate::Node);
			node->kind = QueryPredicate::Node::OR;
			node->left = std::move(left);
			node->right = std::move(right);
			left = std::move(node);
		}
		return left;
	}

	NodePtr _And(size_t depth)
	{
		NodePtr left = _Unary(depth);
		while (left && _Take("&&")) {
			NodePtr right = _Unary(depth);
			if (!right)
				return _Fail();
			NodePtr node(new QueryPredicate::Node);
			node->kind = QueryPredicate::Node::AND;
			node->left = std::move(left);
			node->right = std::move(right);
			left = std::move(node);
		}
		return left;
	}

	NodePtr _Unary(size_t depth)
	{
		if (depth > kMaxDepth)
			return _Fail();
		_Blanks();
		if (fText[fPosition] == '!' && fText[fPosition + 1] != '=') {
			fPosition++;
			NodePtr operand = _Unary(depth + 1);
			if (!operand)
				return _Fail();
			NodePtr node(new QueryPredicate::Node);
			node->kind = QueryPredicate::Node::NOT;
			node->left = std::move(operand);
			return node;
		}
		if (_Take("(")) {
			NodePtr inner = _Or(depth + 1);
			if (!inner || !_Take(")"))
				return _Fail();
			return inner;
		}
		return _Comparison();
	}

	NodePtr _Comparison()
	{
		_Blanks();
		NodePtr node(new QueryPredicate::Node);
		if (fText[fPosition] == '"' || fText[fPosition] == '\'') {
			if (!_Quoted(&node->attribute))
				return _Fail();
		} else {
			while (fText[fPosition] != '\0'
				&& (isalnum((unsigned char)fText[fPosition])
					|| strchr("_:.-/$@", fText[fPosition]) != NULL))
				node->attribute += fText[fPosition++];
		}
		if (node->attribute.empty())
			return _Fail();
		static const struct {
			const char* text;
			query_op op;
		} kOps[] = {{"==", B_EQ}, {"!=", B_NE}, {"<=", B_LE}, {">=", B_GE}, {"<", B_LT},
			{">", B_GT}, {"=", B_EQ}};
		for (const auto& candidate : kOps) {
			if (_Take(candidate.text)) {
				node->op = candidate.op;
				break;
			}
		}
		if (node->op == B_INVALID_OP)
			return _Fail();
		_Blanks();
		char first = fText[fPosition];
		if (first == '%') {
			// A date, compared as the seconds since 1970 it names, taken when parsed.
			size_t end = fPosition + 1;
			while (fText[end] != '\0' && fText[end] != '%')
				end++;
			if (fText[end] != '%')
				return _Fail();
			std::string date(fText + fPosition + 1, end - fPosition - 1);
			time_t when = parsedate(date.c_str(), -1);
			if (when == -1)
				return _Fail(B_NOT_SUPPORTED);
			node->value = std::to_string((long long)when);
			node->date = true;
			fPosition = end + 1;
			return node;
		}
		if (first == '"' || first == '\'') {
			if (!_Quoted(&node->value))
				return _Fail();
			node->quoted = true;
		} else {
			while (fText[fPosition] != '\0' && !isspace((unsigned char)fText[fPosition])
				&& strchr("()&|!", fText[fPosition]) == NULL)
				node->value += fText[fPosition++];
			if (node->value.empty())
				return _Fail();
		}
		return node;
	}

	// A quoted text; the backslash before a quote or backslash stays for the pattern.
	bool _Quoted(std::string* out)
	{
		char quote = fText[fPosition++];
		while (fText[fPosition] != '\0' && fText[fPosition] != quote) {
			if (fText[fPosition] == '\\' && fText[fPosition + 1] != '\0') {
				if (fText[fPosition + 1] == quote) {
					*out += quote;
					fPosition += 2;
					continue;
				}
				*out += fText[fPosition++];
			}
			*out += fText[fPosition++];
		}
		if (fText[fPosition] != quote)
			return false;
		fPosition++;
		return true;
	}

	const char* fText;
	size_t fPosition;
	status_t fStatus;
};

bool
evaluate(const QueryPredicate::Node* node, QueryAttributes& attributes)
{
	switch (node->kind) {
		case QueryPredicate::Node::AND:
			return evaluate(node->left.get(), attributes)
				&& evaluate(node->right.get(), attributes);
		case QueryPredicate::Node::OR:
			return evaluate(node->left.get(), attributes)
				|| evaluate(node->right.get(), attributes);
		case QueryPredicate::Node::NOT:
			return !evaluate(node->left.get(), attributes);
		case QueryPredicate::Node::COMPARE:
			break;
	}
	type_code type;
	std::string data;
	if (!attributes.Get(node->attribute, &type, &data))
		return false;
	double number, wanted;
	// Dates compare with times and numbers only.
	if (node->date && !decode_number(type, data, &number))
		return false;
	if (decode_number(type, data, &number)) {
		if (!parse_number(unquote(node->value), &wanted))
			return false;
		return compare(node->op, number, wanted);
	}
	if (!is_string_type(type))
		return false;
	std::string text = data.substr(0, data.find('\0'));
	if ((node->op == B_EQ || node->op == B_NE) && has_pattern(node->value)) {
		bool matches = fnmatch(node->value.c_str(), text.c_str(), 0) == 0;
		return node->op == B_EQ ? matches : !matches;
	}
	return compare(node->op, text, unquote(node->value));
}

} // namespace

QueryPredicate::QueryPredicate()
{
}

QueryPredicate::~QueryPredicate()
{
}

status_t
QueryPredicate::Parse(const char* text)
{
	fRoot.reset();
	if (text == NULL)
		return B_BAD_VALUE;
	status_t status;
	Parser parser(text);
	fRoot = parser.Parse(&status);
	return status;
}

bool
QueryPredicate::Matches(QueryAttributes& attributes) const
{
	return fRoot && evaluate(fRoot.get(), attributes);
}

} // namespace BPrivate
