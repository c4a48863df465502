// The update script a server offers: a signature block, then named blocks of text after a
// preamble. Reading it needs no network and no keys, so that it can be fuzzed on its own.
#ifndef KELM_UPDATE_SCRIPT_H
#define KELM_UPDATE_SCRIPT_H

#include <string>

// The value of the block "[name]": the text after its first marker line up to the next empty
// line that is followed by a "[" line, or to the end. Empty when the block is missing.
std::string FindBlock(const std::string& text, const char* name);

// CR LF folded to LF, then everything up to and including the first empty line dropped.
std::string ScriptText(const std::string& raw);

enum signature_block {
	SIGNATURE_MISSING,   // the text does not begin with "[signature]"
	SIGNATURE_MALFORMED, // it does, but the next line is not 128 hex digits
	SIGNATURE_PRESENT
};

// The script as served begins with the marker line "[signature]" and one line of 128 hex
// digits: the Ed25519 signature of every byte that follows, taken as they arrive (either line
// may end in LF or CR LF). Gives the 64 signature bytes and the signed rest.
signature_block SplitSignature(const std::string& raw, std::string* signature,
                               std::string* signedText);

// The bytes of an even number of hex digits (either case); false for anything else.
bool DecodeHex(const std::string& hex, std::string* bytes);
std::string EncodeHex(const std::string& bytes);

#endif // KELM_UPDATE_SCRIPT_H
