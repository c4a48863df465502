// A line-at-a-time lexer for C and C++ source, for colouring: what each stretch of a line is
// (comment, string, number, keyword, ...), and the state the next line starts in (inside a
// block comment, a raw string, a continued preprocessor line ...), so that a line can be
// coloured knowing only the state at its start.
#ifndef KELM_CPP_LEXER_H
#define KELM_CPP_LEXER_H

#include <SupportDefs.h>

#include <string>
#include <vector>

enum cpp_token_kind {
	CPP_PLAIN = 0,
	CPP_COMMENT,
	CPP_STRING,
	CPP_CHAR,
	CPP_ESCAPE, // an escape sequence inside a string or character literal
	CPP_NUMBER,
	CPP_PREPROCESSOR,
	CPP_KEYWORD,
	CPP_TYPE,     // a Be API class or type: BWindow, BRect
	CPP_CONSTANT, // a Be API constant: B_OK, B_FOLLOW_ALL
	CPP_TOKEN_KINDS
};

// The kind of the bytes from offset (within the line) to the next token's offset.
struct CppToken
{
	int32 offset;
	cpp_token_kind kind;
};

class CppLexer
{
public:
	// State of the first line of a text.
	static const uint32 kStartState = 0;

	CppLexer();

	// Lexes one line, its '\n' left out, that starts in state. Appends its tokens to tokens
	// (when not NULL), adjacent ones of a kind merged; returns the next line's state.
	uint32 LexLine(const char* line, int32 length, uint32 state, std::vector<CppToken>* tokens);

	// Whether a file of this name is C or C++ source, by its suffix.
	static bool IsSourceName(const char* name);

private:
	uint32 DelimiterIndex(const char* delimiter, int32 length);

	// Raw string delimiters met so far; a raw-string state names one by index.
	std::vector<std::string> fDelimiters;
};

#endif // KELM_CPP_LEXER_H
