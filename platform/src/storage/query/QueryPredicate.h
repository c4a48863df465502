// The query language's subset that BQuery answers:
//
//   predicate  := or
//   or         := and ("||" and)*
//   and        := unary ("&&" unary)*
//   unary      := "!" unary | "(" or ")" | attribute op value
//   op         := "==" | "!=" | "<" | "<=" | ">" | ">="
//   value      := "double-quoted" | 'single-quoted' | number | bare word | %date%
//
// Strings compared with == or != match as shell patterns when they hold *, ? or [...]
// (a backslash quotes the next character). A file without the attribute matches no
// comparison of it. A date between percent signs ("%2 days ago%", "%2026-12-24%") is read
// with parsedate() when the predicate is parsed and compares with times and numbers only;
// one parsedate() does not understand is not supported.
#ifndef _QUERY_PREDICATE_H
#define _QUERY_PREDICATE_H

#include <SupportDefs.h>

#include <memory>
#include <string>

namespace BPrivate {

// What a predicate asks of one file: an attribute's type and bytes, false when it has none.
class QueryAttributes {
public:
	virtual ~QueryAttributes() {}
	virtual bool Get(const std::string& name, type_code* type, std::string* data) = 0;
};

class QueryPredicate {
public:
	QueryPredicate();
	~QueryPredicate();

	// B_BAD_VALUE for text outside the language, B_NOT_SUPPORTED for a date it cannot read.
	status_t Parse(const char* text);
	bool Matches(QueryAttributes& attributes) const;

	struct Node;

private:
	std::unique_ptr<Node> fRoot;
};

} // namespace BPrivate

#endif // _QUERY_PREDICATE_H
