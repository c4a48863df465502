// A real temporary folder for a test, removed with everything in it afterwards.
#ifndef _TEST_TEMP_FOLDER_H
#define _TEST_TEMP_FOLDER_H

#include <string>

class TempFolder {
public:
	TempFolder();
	~TempFolder();

	const std::string& Path() const { return fPath; }
	// Creates a folder (and its parents) under the temporary folder; returns its absolute path.
	std::string Make(const std::string& relative) const;
	// Writes a file under the temporary folder; returns its absolute path.
	std::string Write(const std::string& relative, const std::string& content) const;
	static std::string Read(const std::string& path);

private:
	std::string fPath;
};

// While alive, the process acts as an ordinary user, so that permission checks apply even when
// the tests run as root (root may write anything). Files it must reach are handed to that
// user first with Adopt().
class Unprivileged {
public:
	Unprivileged();
	~Unprivileged();
	static void Adopt(const std::string& path);

private:
	bool fSwitched;
};

#endif
