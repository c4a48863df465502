// Update scripts as a server may send them: the signature block split off, CR LF folded, the
// preamble dropped and every block looked up. Each value must be the text right after the
// first marker, ending at the end or just before an empty line that opens a "[" line. The
// reader is compiled in from the IDE's sources, which the fuzzing build does not otherwise
// build.
#include "../../kelm/updater/UpdateScript.cpp"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
	if (!condition)
		abort();
}

void CheckBlock(const std::string& text, const std::string& name)
{
	std::string value = FindBlock(text, name.c_str());
	std::string marker = "[" + name + "]\n";
	size_t found = text.find(marker);
	if (found == std::string::npos) {
		Check(value.empty());
		return;
	}
	size_t start = found + marker.size();
	Check(text.compare(start, value.size(), value) == 0);
	size_t end = start + value.size();
	Check(end == text.size() || text.compare(end, 3, "\n\n[") == 0);
	Check(value.find("\n\n[") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::string raw((const char*)data, size);

	std::string signature;
	std::string signedText;
	switch (SplitSignature(raw, &signature, &signedText)) {
		case SIGNATURE_PRESENT:
			Check(signature.size() == 64);
			Check(raw.size() >= signedText.size() + 12 + 129);
			Check(raw.compare(raw.size() - signedText.size(), std::string::npos, signedText) == 0);
			Check(raw.compare(0, 11, "[signature]") == 0);
			break;
		case SIGNATURE_MALFORMED:
			Check(raw.compare(0, 11, "[signature]") == 0);
			signedText = raw;
			break;
		case SIGNATURE_MISSING:
			signedText = raw;
			break;
	}

	// The preamble rule: what is left starts right after the first empty line of the folded
	// text, or is all of it.
	std::string text = ScriptText(signedText);
	Check(text.size() <= signedText.size());
	std::string folded;
	for (size_t i = 0; i < signedText.size(); i++) {
		if (!(signedText[i] == '\r' && i + 1 < signedText.size() && signedText[i + 1] == '\n'))
			folded += signedText[i];
	}
	size_t empty = folded.find("\n\n");
	Check(text == (empty == std::string::npos ? folded : folded.substr(empty + 2)));

	for (const char* name : {"version", "message", "webpage", "file", "sha256", "execute"})
		CheckBlock(text, name);
	// A name taken from the script itself, which may hold any byte.
	size_t line = text.find('\n');
	CheckBlock(text, text.substr(0, std::min<size_t>(line, 40)).c_str());

	std::string bytes;
	if (DecodeHex(text.substr(0, 64), &bytes))
		Check(DecodeHex(EncodeHex(bytes), &signature) && signature == bytes);
	return 0;
}
