// A real CUPS for tests: cupsd with its configuration, spool, cache, logs and temporary files
// in one folder of its own, listening on a Unix socket there, with a cups-pdf queue as its
// default printer whose PDFs land in out/. It never outlives the test process. cups-pdf runs
// only as root, and reads a queue's settings from the system's CUPS folder only, so the
// queue's name is unique and its settings file is removed again.
#ifndef KELM_TESTS_LOCAL_CUPS_H
#define KELM_TESTS_LOCAL_CUPS_H

#include <OS.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class LocalCups
{
public:
	static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

	~LocalCups() { Stop(); }

	// What is missing for a server here; empty when one can run.
	static std::string Missing()
	{
		if (geteuid() != 0)
			return "root: cups-pdf only runs as root, and cupsd is started here";
		if (!Exists("/usr/sbin/cupsd"))
			return "cupsd (package cups-daemon)";
		if (!Exists("/usr/lib/cups/backend/cups-pdf") || !Exists(kPpd))
			return "cups-pdf (package printer-driver-cups-pdf)";
		if (Run({"sh", "-c", "command -v lpadmin"}) != 0)
			return "lpadmin (package cups-client)";
		if (Run({"sh", "-c", "command -v pdfinfo && command -v pdftotext"}) != 0)
			return "pdfinfo and pdftotext (package poppler-utils)";
		return "";
	}

	// Starts the server and its queue and points this process's CUPS clients at it
	// (CUPS_SERVER). On failure error says why.
	bool Start(std::string* error)
	{
		char pattern[] = "/tmp/print-cups-XXXXXX";
		if (mkdtemp(pattern) == NULL)
			return Fail(error, "no temporary folder");
		fRoot = pattern;
		chmod(fRoot.c_str(), 0755);
		for (const char* sub : {"conf", "spool", "cache", "state", "log", "tmp", "out"}) {
			if (mkdir((fRoot + "/" + sub).c_str(), 0755) != 0)
				return Fail(error, "cannot make " + fRoot + "/" + sub);
		}
		// Filters run as lp and write their temporary files here.
		chmod((fRoot + "/tmp").c_str(), 01777);
		static std::atomic<int> counter{0};
		fQueue = "print-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
		fSocket = fRoot + "/cups.sock";
		std::string conf = fRoot + "/conf";
		bool written =
		    Write(conf + "/cups-files.conf",
		          "ServerRoot " + conf + "\nRequestRoot " + fRoot + "/spool\nCacheDir " + fRoot +
		              "/cache\nStateDir " + fRoot + "/state\nTempDir " + fRoot +
		              "/tmp\nAccessLog " + fRoot + "/log/access_log\nErrorLog " + fRoot +
		              "/log/error_log\nPageLog " + fRoot +
		              "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
		              "User lp\nGroup lp\nSystemGroup root\n") &&
		    Write(conf + "/cupsd.conf",
		          "Listen " + fSocket +
		              "\nLogLevel info\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
		              "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
		              "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
		              "</Policy>\n");
		if (!written)
			return Fail(error, "cannot write the server's configuration");

		fServer = fork();
		if (fServer < 0)
			return Fail(error, "fork failed");
		if (fServer == 0) {
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			int null = open("/dev/null", O_RDWR);
			dup2(null, 0);
			dup2(null, 1);
			dup2(null, 2);
			execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (conf + "/cupsd.conf").c_str(), "-s",
			      (conf + "/cups-files.conf").c_str(), (char*)NULL);
			_exit(127);
		}
		for (int i = 0; i < 400 && !Exists(fSocket); i++)
			snooze(50000);
		if (!Exists(fSocket))
			return Fail(error, "cupsd did not start; see " + fRoot + "/log");
		setenv("CUPS_SERVER", fSocket.c_str(), 1);

		return MakeQueue(fQueue, fRoot + "/out", true, error);
	}

	// One more cups-pdf queue, whose PDFs land in OutputFolder(its name); the default printer
	// when makeDefault is set. Its name in *queue.
	bool AddQueue(bool makeDefault, std::string* queue, std::string* error)
	{
		*queue = fQueue + "-" + std::to_string(fPdfConfs.size());
		std::string out = OutputFolder(*queue);
		if (mkdir(out.c_str(), 0755) != 0)
			return Fail(error, "cannot make " + out);
		return MakeQueue(*queue, out, makeDefault, error);
	}

	void Stop()
	{
		if (fServer > 0) {
			kill(fServer, SIGTERM);
			int status;
			for (int i = 0; i < 100 && waitpid(fServer, &status, WNOHANG) == 0; i++)
				snooze(50000);
			if (waitpid(fServer, &status, WNOHANG) == 0) {
				kill(fServer, SIGKILL);
				waitpid(fServer, &status, 0);
			}
			fServer = -1;
			unsetenv("CUPS_SERVER");
		}
		for (const std::string& conf : fPdfConfs)
			unlink(conf.c_str());
		fPdfConfs.clear();
		if (fRoot.rfind("/tmp/print-cups-", 0) == 0) {
			std::error_code ignored;
			std::filesystem::remove_all(fRoot, ignored);
		}
		fRoot.clear();
	}

	const std::string& Folder() const { return fRoot; }
	const std::string& Queue() const { return fQueue; }
	const std::string& Socket() const { return fSocket; }
	std::string OutputFolder() const { return fRoot + "/out"; }
	std::string OutputFolder(const std::string& queue) const
	{
		return queue == fQueue ? OutputFolder() : fRoot + "/out-" + queue;
	}
	std::string ErrorLog() const { return fRoot + "/log/error_log"; }
	// A "total" line for each finished job: its pages times its copies.
	std::string PageLog() const { return fRoot + "/log/page_log"; }
	pid_t Pid() const { return fServer; }

	// The PDFs cups-pdf has finished, oldest job first.
	std::vector<std::string> Pdfs() const
	{
		std::vector<std::pair<long, std::string>> found;
		DIR* dir = opendir(OutputFolder().c_str());
		while (dir != NULL) {
			dirent* entry = readdir(dir);
			if (entry == NULL)
				break;
			std::string name = entry->d_name;
			// "<title>-job_<id>.pdf"; the id orders them.
			size_t id = name.rfind("job_");
			if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0 &&
			    id != std::string::npos)
				found.push_back({atol(name.c_str() + id + 4), OutputFolder() + "/" + name});
		}
		if (dir != NULL)
			closedir(dir);
		std::sort(found.begin(), found.end());
		std::vector<std::string> paths;
		for (auto& item : found)
			paths.push_back(item.second);
		return paths;
	}

	// The count-th PDF (from 1) once it is complete; empty after the time limit.
	std::string WaitForPdf(size_t count, int seconds = 90) const
	{
		off_t lastSize = -1;
		for (int i = 0; i < seconds * 10; i++) {
			std::vector<std::string> pdfs = Pdfs();
			if (pdfs.size() >= count) {
				const std::string& path = pdfs[count - 1];
				struct stat info;
				off_t size = stat(path.c_str(), &info) == 0 ? info.st_size : -1;
				// Written in one go by Ghostscript: complete once its size holds and it
				// reads as a PDF.
				if (size > 0 && size == lastSize && Run({"pdfinfo", path}) == 0)
					return path;
				lastSize = size;
			}
			snooze(100000);
		}
		return "";
	}

	// Jobs the server has not finished (lpstat's lines).
	std::string PendingJobs() const
	{
		std::string output;
		Run({"lpstat", "-o"}, &output, 10);
		return output;
	}

	// Runs a program with a time limit; its exit status (-1 when it did not run or end).
	static int Run(const std::vector<std::string>& argv, std::string* output = NULL,
	               int seconds = 20)
	{
		int pipes[2];
		if (pipe2(pipes, O_CLOEXEC) != 0)
			return -1;
		pid_t pid = fork();
		if (pid < 0) {
			close(pipes[0]);
			close(pipes[1]);
			return -1;
		}
		if (pid == 0) {
			dup2(pipes[1], 1);
			dup2(pipes[1], 2);
			std::vector<char*> args;
			for (const std::string& arg : argv)
				args.push_back(const_cast<char*>(arg.c_str()));
			args.push_back(NULL);
			execvp(args[0], args.data());
			_exit(127);
		}
		close(pipes[1]);
		std::string text;
		bigtime_t deadline = system_time() + seconds * 1000000LL;
		for (;;) {
			bigtime_t left = deadline - system_time();
			if (left <= 0) {
				kill(pid, SIGKILL);
				break;
			}
			pollfd fd = {pipes[0], POLLIN, 0};
			if (poll(&fd, 1, (int)(left / 1000)) <= 0)
				continue;
			char buffer[4096];
			ssize_t got = read(pipes[0], buffer, sizeof(buffer));
			if (got <= 0)
				break;
			text.append(buffer, got);
		}
		close(pipes[0]);
		int status = 0;
		waitpid(pid, &status, 0);
		if (output)
			*output = text;
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

private:
	bool MakeQueue(const std::string& queue, const std::string& out, bool makeDefault,
	               std::string* error)
	{
		std::string conf = "/etc/cups/cups-pdf-" + queue + ".conf";
		if (!Write(conf, "Out " + out + "\nLabel 1\n"))
			return Fail(error, "cannot write the cups-pdf settings in /etc/cups");
		fPdfConfs.push_back(conf);
		std::string output;
		if (Run({"lpadmin", "-p", queue, "-E", "-v", "cups-pdf:/" + queue, "-P", kPpd, "-D",
		         "Test PDF printer", "-L", "Test bench", "-o", "pdftops-renderer-default=pdftops"},
		        &output, 30) != 0 ||
		    (makeDefault && Run({"lpadmin", "-d", queue}, &output, 30) != 0))
			return Fail(error, "lpadmin: " + output);
		return true;
	}

	static bool Exists(const std::string& path)
	{
		struct stat info;
		return stat(path.c_str(), &info) == 0;
	}

	static bool Write(const std::string& path, const std::string& text)
	{
		std::ofstream out(path);
		out << text;
		out.close();
		return !out.fail();
	}

	bool Fail(std::string* error, const std::string& why)
	{
		if (error)
			*error = why;
		return false;
	}

	std::string fRoot;
	std::string fQueue;
	std::string fSocket;
	std::vector<std::string> fPdfConfs;
	pid_t fServer = -1;
};

#endif // KELM_TESTS_LOCAL_CUPS_H
