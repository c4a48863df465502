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

#endif
