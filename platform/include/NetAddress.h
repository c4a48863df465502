// A network address: one host (IPv4 or IPv6) and a port, resolved with getaddrinfo.
#ifndef _NET_ADDRESS_H
#define _NET_ADDRESS_H

#include <SupportDefs.h>

#include <netinet/in.h>
#include <sys/socket.h>

class BNetEndpoint;

class BNetAddress {
public:
	// A NULL host name is the wildcard address (any interface), for binding.
	BNetAddress(const char* hostname = NULL, unsigned short port = 0);
	BNetAddress(const struct sockaddr_in& address);
	BNetAddress(const struct sockaddr_in6& address);
	// addr in network byte order, port in host order.
	BNetAddress(in_addr addr, int port = 0);
	BNetAddress(uint32 addr, int port = 0);
	// protocol is "tcp" or "udp" (or NULL for either); service a name from /etc/services or a
	// decimal port. Given the other way round ("http", "tcp") they are understood as well.
	BNetAddress(const char* hostname, const char* protocol, const char* service);
	BNetAddress(const BNetAddress& other);
	virtual ~BNetAddress();

	BNetAddress& operator=(const BNetAddress& other);
	// Same first address and port (only the first of several resolved addresses is compared).
	bool operator==(const BNetAddress& other) const;
	bool operator!=(const BNetAddress& other) const { return !(*this == other); }

	// B_OK once an address is held; otherwise why resolving failed (B_NAME_NOT_FOUND, ...).
	status_t InitCheck() const;

	// A name resolving to several addresses keeps them all, in the resolver's order (up to
	// eight); the first is the one reported, the others are tried in turn by Connect.
	status_t SetTo(const char* hostname = NULL, unsigned short port = 0);
	status_t SetTo(const char* hostname, const char* protocol, const char* service);
	status_t SetTo(const struct sockaddr_in& address);
	status_t SetTo(const struct sockaddr_in6& address);
	status_t SetTo(in_addr addr, int port);
	status_t SetTo(uint32 addr = INADDR_ANY, int port = 0);

	// The numeric form of the first address ("127.0.0.1", "::1"; at most INET6_ADDRSTRLEN
	// bytes with the terminator) and the port in host order; either pointer may be NULL.
	status_t GetAddr(char* hostname = NULL, unsigned short* port = NULL) const;
	// The first IPv4 address held (an IPv4-mapped IPv6 one counts); B_BAD_VALUE when none.
	status_t GetAddr(struct sockaddr_in& address) const;
	status_t GetAddr(in_addr& addr, unsigned short* port = NULL) const;
	// The first address of either family; *length receives its size.
	status_t GetAddr(struct sockaddr_storage& address, socklen_t* length) const;

	int Family() const;                  // AF_INET, AF_INET6, or AF_UNSPEC when unset
	int32 CountAddresses() const { return fCount; }
	unsigned short Port() const;         // host order

	enum { kMaxAddresses = 8 };

private:
	friend class BNetEndpoint;

	void _Unset(status_t status);
	status_t _Resolve(const char* hostname, const char* service, int socketType);
	status_t _SetRaw(const struct sockaddr* address, socklen_t length);
	const struct sockaddr* _AddressAt(int32 index, socklen_t* length) const;

	struct sockaddr_storage fAddresses[kMaxAddresses];
	socklen_t fLengths[kMaxAddresses];
	int32 fCount;
	status_t fStatus;
};

#endif // _NET_ADDRESS_H
