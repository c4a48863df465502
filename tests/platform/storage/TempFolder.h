// A real temporary folder for a test, removed with everything in it afterwards.
#ifndef _TEST_TEMP_FOLDER_H
#define _TEST_TEMP_FOLDER_H

#include <string>
#include <vector>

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

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
	~ScopedEnv();
	// NULL unsets.
	void Set(const char* name, const char* value);

private:
	struct Saved {
		std::string name;
		bool had;
		std::string value;
	};
	std::vector<Saved> fSaved;
};

// Runs a program (found on PATH) with the arguments as given, no shell in between; returns its
// exit status (-1 when it could not run) and what it wrote to standard output and error.
int run_program(const std::vector<std::string>& argv, std::string* output);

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
