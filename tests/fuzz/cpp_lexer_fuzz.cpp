// Source files as the editor colours them: any bytes, lexed line by line with the state
// carried over, give tokens in order inside their line, of known kinds, and lexing a line
// again from the same state gives the same tokens and the same next state.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "editor/CppLexer.h"

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CppLexer lexer;
	const char* text = (const char*)data;
	uint32 state = CppLexer::kStartState;
	size_t from = 0;
	std::vector<CppToken> tokens, again;
	while (from <= size) {
		const char* newline =
		    from < size ? (const char*)memchr(text + from, '\n', size - from) : NULL;
		size_t end = newline != NULL ? (size_t)(newline - text) : size;
		// Each line in a buffer of its own size, so that a read past it is caught.
		std::vector<char> line;
		if (end > from)
			line.assign(text + from, text + end);
		tokens.clear();
		uint32 next = lexer.LexLine(line.data(), (int32)line.size(), state, &tokens);
		for (size_t i = 0; i < tokens.size(); i++) {
			if (tokens[i].offset < 0 || (size_t)tokens[i].offset >= line.size() ||
			    tokens[i].kind >= CPP_TOKEN_KINDS)
				abort();
			if (i > 0 && (tokens[i].offset <= tokens[i - 1].offset ||
			              tokens[i].kind == tokens[i - 1].kind))
				abort();
		}
		again.clear();
		if (lexer.LexLine(line.data(), (int32)line.size(), state, &again) != next ||
		    again.size() != tokens.size() ||
		    lexer.LexLine(line.data(), (int32)line.size(), state, NULL) != next)
			abort();
		state = next;
		if (newline == NULL)
			break;
		from = end + 1;
	}
	return 0;
}
