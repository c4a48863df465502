// A socket endpoint: stream (TCP) by default, or datagram (UDP).
#ifndef _NET_ENDPOINT_H
#define _NET_ENDPOINT_H

#include <NetAddress.h>
#include <SupportDefs.h>

#include <sys/socket.h>

class BNetEndpoint {
public:
	// type is SOCK_STREAM or SOCK_DGRAM; the socket starts as IPv4 and is recreated as IPv6
	// when it binds to or connects to an IPv6 address (Socket() then changes).
	BNetEndpoint(int type = SOCK_STREAM);
	BNetEndpoint(int family, int type, int protocol);
	// The copy shares the connection through a duplicated descriptor.
	BNetEndpoint(const BNetEndpoint& other);
	virtual ~BNetEndpoint();

	BNetEndpoint& operator=(const BNetEndpoint& other);

	// B_OK while the socket exists.
	status_t InitCheck() const;
	int Socket() const { return fSocket; }

	// Refreshed after Bind, Connect and Accept.
	const BNetAddress& LocalAddr() const { return fLocal; }
	const BNetAddress& RemoteAddr() const { return fRemote; }

	// Replaces the socket by a fresh one of the given type (SOCK_STREAM, SOCK_DGRAM).
	status_t SetProtocol(int type);
	// setsockopt, remembered and applied again if the socket is recreated; 0 or -1.
	int SetOption(int32 option, int32 level, const void* data, unsigned int dataSize);
	// A non-blocking endpoint never waits: Receive, Send and Connect give B_WOULD_BLOCK.
	int SetNonBlocking(bool on = true);
	int SetReuseAddr(bool on = true);
	// Microseconds bounding every later Receive, ReceiveFrom, Send and Connect;
	// B_INFINITE_TIMEOUT (or any negative value) waits without bound, which is the default.
	void SetTimeout(bigtime_t timeout);
	bigtime_t Timeout() const { return fTimeout; }

	// errno of the last failed call (ETIMEDOUT after a time-out), and its text.
	int Error() const { return fLastError; }
	char* ErrorStr() const;

	virtual void Close();

	// Port 0 picks a free port; LocalAddr() tells which.
	virtual status_t Bind(const BNetAddress& address);
	virtual status_t Bind(int port = 0);
	// Tries every address the BNetAddress holds, in order, until one connects.
	virtual status_t Connect(const BNetAddress& address);
	virtual status_t Connect(const char* hostname, int port);
	virtual status_t Listen(int backlog = 5);
	// Waits up to timeout milliseconds (negative: without bound) for a connection; the new
	// endpoint belongs to the caller. NULL on time-out (Error() is ETIMEDOUT) or failure.
	virtual BNetEndpoint* Accept(int32 timeout = -1);

	// Whether a Receive would return at once (data, or the peer's close), waiting up to
	// timeout microseconds (negative: without bound).
	virtual bool IsDataPending(bigtime_t timeout = 0);

	// Bytes received, 0 when the peer closed the connection, or a negative status
	// (B_TIMED_OUT, B_WOULD_BLOCK, B_ERROR, ...).
	virtual int32 Receive(void* buffer, size_t size, int flags = 0);
	virtual int32 ReceiveFrom(void* buffer, size_t size, BNetAddress& from, int flags = 0);
	// Sends all the bytes (waiting while the peer is slow, within the time-out) and returns
	// their count, or a negative status when nothing could be sent. Sending to a closed
	// connection fails with B_BUSTED_PIPE; it never raises SIGPIPE.
	virtual int32 Send(const void* buffer, size_t size, int flags = 0);
	virtual int32 SendTo(const void* buffer, size_t size, const BNetAddress& to, int flags = 0);

private:
	// A SetOption call kept for a recreated socket.
	struct Option {
		int32 level;
		int32 option;
		socklen_t size;
		uint8 data[32];
	};
	enum { kMaxOptions = 8 };
	struct Adopt {};

	// Takes over a socket Accept received.
	BNetEndpoint(Adopt, int socket, const BNetEndpoint& listener);

	status_t _Open(int family);
	status_t _Fail(int error);
	void _RefreshAddresses();
	status_t _ConnectOne(const struct sockaddr* address, socklen_t length, bigtime_t deadline);
	status_t _Wait(short events, bigtime_t deadline);
	bigtime_t _Deadline() const;
	int32 _ReceiveAny(void* buffer, size_t size, int flags, BNetAddress* from);
	int32 _SendAll(const void* buffer, size_t size, int flags, const struct sockaddr* to,
		socklen_t toLength);

	int fSocket;
	int fFamily;
	int fType;
	int fProtocol;
	bool fNonBlocking;
	bool fReuseAddr;
	bigtime_t fTimeout;
	int fLastError;
	BNetAddress fLocal;
	BNetAddress fRemote;
	Option fOptions[kMaxOptions];
	int32 fOptionCount;
};

#endif // _NET_ENDPOINT_H
