// A real nginx for tests: it runs as the current user on a free loopback port, keeps its
// configuration, logs and temporary files in one folder of its own, and never outlives the
// test process.
#ifndef KELM_TESTS_LOCAL_NGINX_H
#define KELM_TESTS_LOCAL_NGINX_H

#include <NetAddress.h>
#include <NetEndpoint.h>
#include <OS.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

class LocalNginx {
public:
	~LocalNginx() { Stop(); }

	// Where nginx is installed; empty when it is not.
	static std::string Binary()
	{
		std::string path = getenv("PATH") != NULL ? getenv("PATH") : "";
		path += ":/usr/sbin:/usr/local/sbin:/sbin";
		std::stringstream folders(path);
		std::string folder;
		while (std::getline(folders, folder, ':')) {
			std::string candidate = folder + "/nginx";
			if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
				return candidate;
		}
		return "";
	}

	// Makes the folder (with www/ as the document root) before the server starts, so that
	// the caller can fill it.
	bool Prepare(const char* prefix)
	{
		std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
		if (mkdtemp(pattern.data()) == NULL)
			return false;
		fFolder = pattern;
		mkdir((fFolder + "/www").c_str(), 0700);
		mkdir((fFolder + "/temp").c_str(), 0700);
		return true;
	}

	// types: the body of nginx's types block; serverLines: extra lines for the server block,
	// given the port. On failure error says why, with nginx's own log.
	bool Start(const std::string& types, const std::function<std::string(uint16)>& serverLines,
		std::string* error)
	{
		std::string binary = Binary();
		if (binary.empty() || fFolder.empty()) {
			*error = "nginx is not installed or the folder is missing";
			return false;
		}
		{
			// A port that was free a moment ago; nginx binds it itself.
			BNetEndpoint probe;
			if (probe.Bind(BNetAddress("127.0.0.1", 0)) != B_OK) {
				*error = "no free loopback port";
				return false;
			}
			fPort = probe.LocalAddr().Port();
		}
		std::string temp = fFolder + "/temp";
		std::ostringstream conf;
		conf << "master_process off;\nworker_processes 1;\n"
			 << "pid " << fFolder << "/nginx.pid;\n"
			 << "error_log " << fFolder << "/error.log;\n"
			 << "events { worker_connections 64; }\n"
			 << "http {\n"
			 << "  access_log " << fFolder << "/access.log;\n"
			 << "  client_body_temp_path " << temp << "/body;\n"
			 << "  proxy_temp_path " << temp << "/proxy;\n"
			 << "  fastcgi_temp_path " << temp << "/fastcgi;\n"
			 << "  uwsgi_temp_path " << temp << "/uwsgi;\n"
			 << "  scgi_temp_path " << temp << "/scgi;\n"
			 << "  types { " << types << " }\n"
			 << "  server {\n"
			 << "    listen 127.0.0.1:" << fPort << ";\n"
			 << "    root " << fFolder << "/www;\n"
			 << serverLines(fPort) << "  }\n"
			 << "}\n";
		std::ofstream(fFolder + "/nginx.conf") << conf.str();

		fServer = fork();
		if (fServer < 0) {
			*error = "fork failed";
			return false;
		}
		if (fServer == 0) {
			// Never outlive the tests, even when they crash.
			prctl(PR_SET_PDEATHSIG, SIGTERM);
			std::string errorLog = fFolder + "/error.log";
			std::string confPath = fFolder + "/nginx.conf";
			execl(binary.c_str(), "nginx", "-p", fFolder.c_str(), "-e", errorLog.c_str(), "-c",
				confPath.c_str(), "-g", "daemon off;", (char*)NULL);
			_exit(127);
		}
		// Ready once it accepts a connection.
		bigtime_t deadline = system_time() + 30000000;
		while (system_time() < deadline) {
			int status;
			if (waitpid(fServer, &status, WNOHANG) == fServer) {
				fServer = -1;
				*error = "nginx exited: " + Log();
				return false;
			}
			BNetEndpoint client;
			if (client.Connect("127.0.0.1", fPort) == B_OK)
				return true;
			snooze(20000);
		}
		*error = "nginx did not start: " + Log();
		return false;
	}

	void Stop()
	{
		if (fServer > 0) {
			kill(fServer, SIGTERM);
			waitpid(fServer, NULL, 0);
			fServer = -1;
		}
		if (!fFolder.empty()) {
			std::error_code ignored;
			std::filesystem::remove_all(fFolder, ignored);
			fFolder.clear();
		}
	}

	const std::string& Folder() const { return fFolder; }
	uint16 Port() const { return fPort; }
	pid_t Pid() const { return fServer; }

private:
	std::string Log() const
	{
		std::ifstream in(fFolder + "/error.log");
		std::stringstream text;
		text << in.rdbuf();
		return text.str();
	}

	std::string fFolder;
	uint16 fPort = 0;
	pid_t fServer = -1;
};

#endif // KELM_TESTS_LOCAL_NGINX_H
