// A tiny HTTP peer of the tests' own on a free loopback port: every connection it accepts is
// handed, with the request it read, to the test's reply function on the server's thread.
#ifndef KELM_TESTS_LOCAL_SERVER_H
#define KELM_TESTS_LOCAL_SERVER_H

#include <NetEndpoint.h>
#include <OS.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalServer
{
public:
	// The connection, the request as received and the connection's index from 0.
	typedef std::function<void(BNetEndpoint& connection, const std::string& request, int index)>
		Reply;

	explicit LocalServer(Reply reply)
		: fReply(reply),
		  fStop(false)
	{
		fListener.SetReuseAddr(true);
		fListener.Bind(BNetAddress("127.0.0.1", 0));
		fListener.Listen(16);
		fPort = fListener.LocalAddr().Port();
		fThread = std::thread([this] { _Serve(); });
	}

	~LocalServer()
	{
		fStop = true;
		fThread.join();
	}

	uint16 Port() const { return fPort; }
	std::string Url(const std::string& path) const
	{
		return "http://127.0.0.1:" + std::to_string(fPort) + path;
	}

	std::vector<std::string> Requests()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fRequests;
	}

	// Sends text, false once the client has gone.
	static bool Send(BNetEndpoint& connection, const std::string& text)
	{
		return connection.Send(text.data(), text.size(), 0) == (int32)text.size();
	}

private:
	void _Serve()
	{
		int index = 0;
		while (!fStop) {
			BNetEndpoint* connection = fListener.Accept(50);
			if (connection == NULL)
				continue;
			connection->SetTimeout(5000000);
			std::string request;
			while (request.size() < 10000 && request.find("\r\n\r\n") == std::string::npos) {
				char byte;
				if (connection->Receive(&byte, 1, 0) != 1)
					break;
				request += byte;
			}
			{
				std::lock_guard<std::mutex> lock(fLock);
				fRequests.push_back(request);
			}
			fReply(*connection, request, index++);
			delete connection;
		}
	}

	Reply fReply;
	BNetEndpoint fListener;
	uint16 fPort;
	std::atomic<bool> fStop;
	std::mutex fLock;
	std::vector<std::string> fRequests;
	std::thread fThread;
};

#endif // KELM_TESTS_LOCAL_SERVER_H
