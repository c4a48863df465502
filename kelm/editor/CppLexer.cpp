#include "editor/CppLexer.h"

#include <string.h>
#include <strings.h>

#include <algorithm>

namespace {

// A state: what the line starts inside (low bits), whether it continues a preprocessor
// directive, and for a raw string the index of its delimiter.
enum {
	kNormal = 0,
	kBlockComment = 1,
	kLineComment = 2, // a // comment whose line ended in a backslash
	kString = 3,      // a string whose line ended in a backslash
	kChar = 4,
	kRawString = 5,
	kKindMask = 0x0f,
	kDirective = 0x10,
	kDelimiterShift = 8
};

const char* const kKeywords[] = {
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary",
    "_Noreturn", "_Static_assert", "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm",
    "auto", "bitand", "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t",
    "char8_t", "class", "co_await", "co_return", "co_yield", "compl", "concept", "const",
    "const_cast", "consteval", "constexpr", "constinit", "continue", "decltype", "default",
    "delete", "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern",
    "false", "final", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
    "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq",
    "override", "private", "protected", "public", "register", "reinterpret_cast", "requires",
    "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast",
    "struct", "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef",
    "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

int compare_word(const char* keyword, const char* word, int32 length)
{
	int c = strncmp(keyword, word, length);
	if (c == 0 && keyword[length] != '\0')
		return 1;
	return c;
}

bool is_keyword(const char* word, int32 length)
{
	// The table is sorted in strcmp order.
	const char* const* first = kKeywords;
	const char* const* last = kKeywords + sizeof(kKeywords) / sizeof(kKeywords[0]);
	const char* const* found =
	    std::lower_bound(first, last, word, [length](const char* keyword, const char* w) {
		    return compare_word(keyword, w, length) < 0;
	    });
	return found != last && compare_word(*found, word, length) == 0;
}

bool is_hex(char c)
{
	return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_upper(char c)
{
	return c >= 'A' && c <= 'Z';
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

bool is_word(char c)
{
	return (c >= 'a' && c <= 'z') || is_upper(c) || is_digit(c) || c == '_' || (uint8)c >= 0x80;
}

// Whether any byte of word is value (the classic test for a zero byte, after an xor).
inline bool has_byte(uint64 word, uint8 value)
{
	uint64 x = word ^ (0x0101010101010101ULL * value);
	return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Whether the bytes hold anything that starts a comment or a literal: without one, lexing them
// cannot change the state. Eight bytes at a time, as a state pass runs over whole files.
bool may_change_state(const char* bytes, int32 length)
{
	int32 k = 0;
	for (; k + 8 <= length; k += 8) {
		uint64 word;
		memcpy(&word, bytes + k, sizeof(word));
		if (has_byte(word, '/') || has_byte(word, '"') || has_byte(word, '\''))
			return true;
	}
	for (; k < length; k++) {
		if (bytes[k] == '/' || bytes[k] == '"' || bytes[k] == '\'')
			return true;
	}
	return false;
}

// Collects tokens, merging a token into the one before it when they are of a kind.
struct Out
{
	std::vector<CppToken>* tokens;
	int32 length;

	// Inline, so that a pass for the state alone pays nothing for it at every byte.
	inline __attribute__((always_inline)) void Add(int32 offset, cpp_token_kind kind)
	{
		if (tokens != NULL)
			Append(offset, kind);
	}

	__attribute__((noinline)) void Append(int32 offset, cpp_token_kind kind)
	{
		// Nothing of a kind starts at the line's end.
		if (offset >= length)
			return;
		if (!tokens->empty()) {
			CppToken& last = tokens->back();
			if (last.kind == kind)
				return;
			if (last.offset == offset) {
				last.kind = kind;
				if (tokens->size() > 1 && (*tokens)[tokens->size() - 2].kind == kind)
					tokens->pop_back();
				return;
			}
		}
		tokens->push_back(CppToken{offset, kind});
	}
};

} // namespace

CppLexer::CppLexer() {}

bool CppLexer::IsSourceName(const char* name)
{
	if (name == NULL)
		return false;
	const char* dot = strrchr(name, '.');
	if (dot == NULL || dot == name)
		return false;
	static const char* const kSuffixes[] = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp"};
	for (const char* suffix : kSuffixes) {
		if (strcmp(dot, suffix) == 0)
			return true;
	}
	return false;
}

uint32 CppLexer::DelimiterIndex(const char* delimiter, int32 length)
{
	std::string key(delimiter, length);
	for (size_t i = 0; i < fDelimiters.size(); i++) {
		if (fDelimiters[i] == key)
			return (uint32)i;
	}
	fDelimiters.push_back(key);
	return (uint32)(fDelimiters.size() - 1);
}

uint32 CppLexer::LexLine(const char* line, int32 length, uint32 state,
                         std::vector<CppToken>* tokens)
{
	Out out{tokens, length};
	// A backslash ending the line splices the next one on (a CR before the LF aside).
	int32 end = length;
	if (end > 0 && line[end - 1] == '\r')
		end--;
	bool spliced = end > 0 && line[end - 1] == '\\';

	bool directive = (state & kDirective) != 0;
	uint32 kind = state & kKindMask;
	cpp_token_kind base = directive ? CPP_PREPROCESSOR : CPP_PLAIN;
	int32 i = 0;

	// Scans a quoted literal from i (after its opening quote) to its closing quote; returns
	// true when it is still open at the line's end.
	auto quoted = [&](char quote, cpp_token_kind literal) {
		while (i < end) {
			char c = line[i];
			if (c == '\\') {
				if (i + 1 >= end)
					break;
				// \n, \123, \x41, \u00e9, \U0001f600: the whole sequence.
				out.Add(i, CPP_ESCAPE);
				char e = line[i + 1];
				i += 2;
				int32 limit = 0;
				bool hex = true;
				if (e >= '0' && e <= '7') {
					limit = 2;
					hex = false;
				} else if (e == 'x') {
					limit = end;
				} else if (e == 'u') {
					limit = 4;
				} else if (e == 'U') {
					limit = 8;
				}
				for (int32 k = 0; k < limit && i < end; k++, i++) {
					char d = line[i];
					if (hex ? !is_hex(d) : !(d >= '0' && d <= '7'))
						break;
				}
				out.Add(i, literal);
				continue;
			}
			i++;
			if (c == quote)
				return false;
		}
		// Unclosed: it goes on only over a spliced line end.
		i = end;
		return spliced;
	};
	// Looks for the end of a raw string with delimiter index from i; true when found.
	auto rawEnd = [&](uint32 index) {
		const std::string& delimiter = fDelimiters[index];
		for (int32 j = i; j < length; j++) {
			if (line[j] != ')')
				continue;
			int32 n = (int32)delimiter.size();
			if (j + 1 + n < length && memcmp(line + j + 1, delimiter.data(), n) == 0 &&
			    line[j + 1 + n] == '"') {
				i = j + n + 2;
				return true;
			}
		}
		i = length;
		return false;
	};

	// What the line starts inside of.
	switch (kind) {
		case kBlockComment: {
			out.Add(0, CPP_COMMENT);
			const char* close = NULL;
			for (int32 j = 0; j + 1 < length; j++) {
				if (line[j] == '*' && line[j + 1] == '/') {
					close = line + j;
					break;
				}
			}
			if (close == NULL)
				return state;
			i = (int32)(close - line) + 2;
			break;
		}
		case kLineComment:
			out.Add(0, CPP_COMMENT);
			return spliced ? state : 0;
		case kString:
		case kChar:
			out.Add(0, kind == kString ? CPP_STRING : CPP_CHAR);
			if (quoted(kind == kString ? '"' : '\'', kind == kString ? CPP_STRING : CPP_CHAR))
				return state;
			break;
		case kRawString: {
			uint32 index = state >> kDelimiterShift;
			if (index >= fDelimiters.size())
				break;
			out.Add(0, CPP_STRING);
			if (!rawEnd(index))
				return state;
			break;
		}
		default:
			break;
	}

	if (!directive && kind == kNormal) {
		int32 j = 0;
		while (j < end && (line[j] == ' ' || line[j] == '\t'))
			j++;
		if (j < end && line[j] == '#') {
			directive = true;
			base = CPP_PREPROCESSOR;
		}
	}
	uint32 flags = directive ? kDirective : 0;
	// Most lines hold neither: the state alone is then known without lexing them.
	if (tokens == NULL && !may_change_state(line + i, end - i))
		return directive && spliced ? kDirective : 0;

	while (i < end) {
		char c = line[i];
		int32 start = i;
		if (c == '/' && i + 1 < end && line[i + 1] == '/') {
			out.Add(i, CPP_COMMENT);
			return spliced ? (kLineComment | flags) : 0;
		}
		if (c == '/' && i + 1 < end && line[i + 1] == '*') {
			out.Add(i, CPP_COMMENT);
			i += 2;
			bool closed = false;
			for (; i + 1 < length; i++) {
				if (line[i] == '*' && line[i + 1] == '/') {
					i += 2;
					closed = true;
					break;
				}
			}
			if (!closed)
				return kBlockComment | flags;
			continue;
		}
		if (c == '"' || c == '\'') {
			cpp_token_kind literal = c == '"' ? CPP_STRING : CPP_CHAR;
			out.Add(i, literal);
			i++;
			if (quoted(c, literal))
				return (c == '"' ? kString : kChar) | flags;
			continue;
		}
		if (is_digit(c) || (c == '.' && i + 1 < end && is_digit(line[i + 1]))) {
			// A preprocessing number: digits, letters, dots, exponent signs, and ' as a
			// digit separator when a digit or letter follows it.
			out.Add(i, directive ? CPP_PREPROCESSOR : CPP_NUMBER);
			i++;
			while (i < end) {
				char d = line[i];
				char p = line[i - 1];
				if ((d == '+' || d == '-') && (p == 'e' || p == 'E' || p == 'p' || p == 'P'))
					i++;
				else if (d == '\'' && i + 1 < end && is_word(line[i + 1]))
					i += 2;
				else if (is_word(d) || d == '.')
					i++;
				else
					break;
			}
			continue;
		}
		if (is_word(c)) {
			while (i < end && is_word(line[i]))
				i++;
			int32 n = i - start;
			const char* word = line + start;
			// Encoding prefixes of string and character literals, raw strings among them.
			if (i < end && (line[i] == '"' || line[i] == '\'')) {
				bool raw = word[n - 1] == 'R' && line[i] == '"';
				int32 prefix = raw ? n - 1 : n;
				bool encoding = prefix == 0 || (prefix == 1 && (word[0] == 'L' || word[0] == 'u' || word[0] == 'U')) ||
				                (prefix == 2 && word[0] == 'u' && word[1] == '8');
				if (encoding && raw) {
					// R"delimiter( ... )delimiter", the delimiter up to 16 plain characters.
					int32 open = i + 1;
					int32 j = open;
					while (j < end && j - open <= 16 && line[j] != '(' && line[j] != ')' &&
					       line[j] != '\\' && line[j] != ' ' && line[j] != '"')
						j++;
					if (j < end && line[j] == '(' && j - open <= 16) {
						out.Add(start, CPP_STRING);
						uint32 index = DelimiterIndex(line + open, j - open);
						i = j + 1;
						if (!rawEnd(index))
							return kRawString | (index << kDelimiterShift) | flags;
						continue;
					}
				} else if (encoding) {
					cpp_token_kind literal = line[i] == '"' ? CPP_STRING : CPP_CHAR;
					char quote = line[i];
					out.Add(start, literal);
					i++;
					if (quoted(quote, literal))
						return (quote == '"' ? kString : kChar) | flags;
					continue;
				}
			}
			// Only the state is wanted: what kind of word it is does not change it.
			if (tokens == NULL)
				continue;
			cpp_token_kind wordKind = base;
			if (directive) {
				wordKind = CPP_PREPROCESSOR;
			} else if (n >= 2 && word[0] == 'B' &&
			           (is_upper(word[1]) || (n >= 3 && word[1] == '_' && is_upper(word[2])))) {
				bool allCaps = true;
				for (int32 k = 0; k < n; k++) {
					if (!is_upper(word[k]) && !is_digit(word[k]) && word[k] != '_')
						allCaps = false;
				}
				wordKind = allCaps ? CPP_CONSTANT : CPP_TYPE;
			} else if (is_keyword(word, n)) {
				wordKind = CPP_KEYWORD;
			}
			out.Add(start, wordKind);
			continue;
		}
		out.Add(i, base);
		i++;
	}
	// A directive goes on over a spliced line end.
	return directive && spliced ? kDirective : 0;
}
