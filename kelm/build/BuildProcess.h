// One run of a build command through the system shell with its standard output and error
// caught: each stream is still copied to this program's own stdout or stderr as it arrives,
// and every complete line of either is handed on, so a window can show it live.
#ifndef KELM_BUILD_PROCESS_H
#define KELM_BUILD_PROCESS_H

#include <functional>
#include <string>
#include <vector>

class BuildProcess
{
public:
	// Called in the running thread with the lines that arrived together, without their line
	// breaks; a last line without a break comes at the end.
	typedef std::function<void(std::vector<std::string>& lines)> LineSink;

	// Longer lines reach the sink cut to this many bytes (our own stdout gets them whole).
	static const size_t kMaxLine = 4096;

	BuildProcess(const char* command, const std::vector<std::string>& environment);

	// Runs "/bin/sh -e -c COMMAND" and waits for it. False when no shell could be started.
	bool Run(const LineSink& sink);

	// The wait status of the shell after Run().
	int WaitStatus() const { return fStatus; }
	// How the command ended, as a line for people: its exit status or the signal.
	std::string Ending() const;
	static std::string DescribeEnding(bool started, int waitStatus);

private:
	std::string fCommand;
	std::vector<std::string> fEnvironment;
	bool fStarted;
	int fStatus;
};

#endif // KELM_BUILD_PROCESS_H
