#include <NetAddress.h>

#include "NetUtils.h"

#include <Errors.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

namespace {

// The resolver's failures in the terms a Be program checks for.
status_t
status_for_gai(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case EAI_NONAME:
#ifdef EAI_NODATA
		case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
		case EAI_ADDRFAMILY:
#endif
			return B_NAME_NOT_FOUND;
		case EAI_AGAIN:
			return B_TIMED_OUT;
		case EAI_MEMORY:
			return B_NO_MEMORY;
		case EAI_SERVICE:
		case EAI_SOCKTYPE:
		case EAI_FAMILY:
		case EAI_BADFLAGS:
			return B_BAD_VALUE;
		case EAI_SYSTEM:
			return BPrivate::status_for_net_errno(errno);
		default:
			return B_ERROR;
	}
}

// SOCK_STREAM or SOCK_DGRAM for "tcp" or "udp", 0 for none, -1 for anything else.
int
socket_type_for(const char* protocol)
{
	if (protocol == NULL || protocol[0] == '\0')
		return 0;
	if (strcasecmp(protocol, "tcp") == 0)
		return SOCK_STREAM;
	if (strcasecmp(protocol, "udp") == 0)
		return SOCK_DGRAM;
	return -1;
}

const sockaddr_in*
as_in(const sockaddr_storage& storage)
{
	return reinterpret_cast<const sockaddr_in*>(&storage);
}

const sockaddr_in6*
as_in6(const sockaddr_storage& storage)
{
	return reinterpret_cast<const sockaddr_in6*>(&storage);
}

} // namespace

BNetAddress::BNetAddress(const char* hostname, unsigned short port)
{
	SetTo(hostname, port);
}

BNetAddress::BNetAddress(const sockaddr_in& address)
{
	SetTo(address);
}

BNetAddress::BNetAddress(const sockaddr_in6& address)
{
	SetTo(address);
}

BNetAddress::BNetAddress(in_addr addr, int port)
{
	SetTo(addr, port);
}

BNetAddress::BNetAddress(uint32 addr, int port)
{
	SetTo(addr, port);
}

BNetAddress::BNetAddress(const char* hostname, const char* protocol, const char* service)
{
	SetTo(hostname, protocol, service);
}

BNetAddress::BNetAddress(const BNetAddress& other)
{
	*this = other;
}

BNetAddress::~BNetAddress() {}

BNetAddress&
BNetAddress::operator=(const BNetAddress& other)
{
	if (this == &other)
		return *this;
	fCount = other.fCount;
	fStatus = other.fStatus;
	for (int32 i = 0; i < fCount; i++) {
		memcpy(&fAddresses[i], &other.fAddresses[i], other.fLengths[i]);
		fLengths[i] = other.fLengths[i];
	}
	return *this;
}

bool
BNetAddress::operator==(const BNetAddress& other) const
{
	if (fCount == 0 || other.fCount == 0)
		return fCount == other.fCount && fStatus == other.fStatus;
	return fLengths[0] == other.fLengths[0]
		&& memcmp(&fAddresses[0], &other.fAddresses[0], fLengths[0]) == 0;
}

status_t
BNetAddress::InitCheck() const
{
	return fStatus;
}

void
BNetAddress::_Unset(status_t status)
{
	fCount = 0;
	fStatus = status;
}

status_t
BNetAddress::_Resolve(const char* hostname, const char* service, int socketType)
{
	addrinfo hints;
	memset(&hints, 0, sizeof(hints));
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = socketType;
	// No host: the wildcard address, as Bind wants it.
	hints.ai_flags = hostname == NULL ? AI_PASSIVE : 0;

	addrinfo* list = NULL;
	int error = getaddrinfo(hostname, service, &hints, &list);
	if (error != 0) {
		_Unset(status_for_gai(error));
		return fStatus;
	}

	fCount = 0;
	for (addrinfo* info = list; info != NULL && fCount < kMaxAddresses; info = info->ai_next) {
		if ((info->ai_family != AF_INET && info->ai_family != AF_INET6)
			|| info->ai_addrlen > sizeof(sockaddr_storage))
			continue;
		// Without a socket type the resolver lists each address once per type.
		bool seen = false;
		for (int32 i = 0; i < fCount && !seen; i++) {
			seen = fLengths[i] == info->ai_addrlen
				&& memcmp(&fAddresses[i], info->ai_addr, info->ai_addrlen) == 0;
		}
		if (seen)
			continue;
		memset(&fAddresses[fCount], 0, sizeof(sockaddr_storage));
		memcpy(&fAddresses[fCount], info->ai_addr, info->ai_addrlen);
		fLengths[fCount] = info->ai_addrlen;
		fCount++;
	}
	freeaddrinfo(list);

	fStatus = fCount > 0 ? B_OK : B_NAME_NOT_FOUND;
	return fStatus;
}

status_t
BNetAddress::SetTo(const char* hostname, unsigned short port)
{
	if (hostname == NULL) {
		// The wildcard: IPv4 any, which an IPv6 socket cannot take, then IPv6 any.
		sockaddr_in any4;
		memset(&any4, 0, sizeof(any4));
		any4.sin_family = AF_INET;
		any4.sin_port = htons(port);
		any4.sin_addr.s_addr = htonl(INADDR_ANY);
		sockaddr_in6 any6;
		memset(&any6, 0, sizeof(any6));
		any6.sin6_family = AF_INET6;
		any6.sin6_port = htons(port);
		any6.sin6_addr = in6addr_any;
		_SetRaw(reinterpret_cast<sockaddr*>(&any4), sizeof(any4));
		memcpy(&fAddresses[1], &any6, sizeof(any6));
		fLengths[1] = sizeof(any6);
		fCount = 2;
		return fStatus;
	}
	if (hostname[0] == '\0') {
		_Unset(B_BAD_VALUE);
		return fStatus;
	}
	char service[8];
	snprintf(service, sizeof(service), "%u", (unsigned)port);
	return _Resolve(hostname, service, SOCK_STREAM);
}

status_t
BNetAddress::SetTo(const char* hostname, const char* protocol, const char* service)
{
	// Callers mix up the last two; a protocol name never names a service, so swap them back.
	if (socket_type_for(service) > 0 && socket_type_for(protocol) < 0) {
		const char* swap = protocol;
		protocol = service;
		service = swap;
	}
	int socketType = socket_type_for(protocol);
	if (socketType < 0) {
		_Unset(B_BAD_VALUE);
		return fStatus;
	}
	if (service == NULL || service[0] == '\0' || (hostname != NULL && hostname[0] == '\0')) {
		_Unset(B_BAD_VALUE);
		return fStatus;
	}
	return _Resolve(hostname, service, socketType);
}

status_t
BNetAddress::_SetRaw(const sockaddr* address, socklen_t length)
{
	memset(&fAddresses[0], 0, sizeof(sockaddr_storage));
	memcpy(&fAddresses[0], address, length);
	fLengths[0] = length;
	fCount = 1;
	fStatus = B_OK;
	return B_OK;
}

status_t
BNetAddress::SetTo(const sockaddr_in& address)
{
	sockaddr_in copy = address;
	copy.sin_family = AF_INET;
	return _SetRaw(reinterpret_cast<sockaddr*>(&copy), sizeof(copy));
}

status_t
BNetAddress::SetTo(const sockaddr_in6& address)
{
	sockaddr_in6 copy = address;
	copy.sin6_family = AF_INET6;
	return _SetRaw(reinterpret_cast<sockaddr*>(&copy), sizeof(copy));
}

status_t
BNetAddress::SetTo(in_addr addr, int port)
{
	if (port < 0 || port > 65535) {
		_Unset(B_BAD_VALUE);
		return fStatus;
	}
	sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_port = htons((uint16_t)port);
	address.sin_addr = addr;
	return SetTo(address);
}

status_t
BNetAddress::SetTo(uint32 addr, int port)
{
	in_addr in;
	in.s_addr = addr;
	return SetTo(in, port);
}

const sockaddr*
BNetAddress::_AddressAt(int32 index, socklen_t* length) const
{
	if (index < 0 || index >= fCount)
		return NULL;
	if (length != NULL)
		*length = fLengths[index];
	return reinterpret_cast<const sockaddr*>(&fAddresses[index]);
}

int
BNetAddress::Family() const
{
	return fCount > 0 ? fAddresses[0].ss_family : AF_UNSPEC;
}

unsigned short
BNetAddress::Port() const
{
	if (fCount == 0)
		return 0;
	if (fAddresses[0].ss_family == AF_INET6)
		return ntohs(as_in6(fAddresses[0])->sin6_port);
	return ntohs(as_in(fAddresses[0])->sin_port);
}

status_t
BNetAddress::GetAddr(char* hostname, unsigned short* port) const
{
	if (fCount == 0)
		return fStatus != B_OK ? fStatus : B_NO_INIT;
	if (hostname != NULL) {
		char text[INET6_ADDRSTRLEN];
		const void* raw = fAddresses[0].ss_family == AF_INET6
			? static_cast<const void*>(&as_in6(fAddresses[0])->sin6_addr)
			: static_cast<const void*>(&as_in(fAddresses[0])->sin_addr);
		if (inet_ntop(fAddresses[0].ss_family, raw, text, sizeof(text)) == NULL)
			return B_ERROR;
		strcpy(hostname, text);
	}
	if (port != NULL)
		*port = Port();
	return B_OK;
}

status_t
BNetAddress::GetAddr(sockaddr_in& address) const
{
	if (fCount == 0)
		return fStatus != B_OK ? fStatus : B_NO_INIT;
	for (int32 i = 0; i < fCount; i++) {
		if (fAddresses[i].ss_family == AF_INET) {
			address = *as_in(fAddresses[i]);
			return B_OK;
		}
		const sockaddr_in6* in6 = as_in6(fAddresses[i]);
		if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
			memset(&address, 0, sizeof(address));
			address.sin_family = AF_INET;
			address.sin_port = in6->sin6_port;
			memcpy(&address.sin_addr, &in6->sin6_addr.s6_addr[12], 4);
			return B_OK;
		}
	}
	return B_BAD_VALUE;
}

status_t
BNetAddress::GetAddr(in_addr& addr, unsigned short* port) const
{
	sockaddr_in address;
	status_t status = GetAddr(address);
	if (status != B_OK)
		return status;
	addr = address.sin_addr;
	if (port != NULL)
		*port = ntohs(address.sin_port);
	return B_OK;
}

status_t
BNetAddress::GetAddr(sockaddr_storage& address, socklen_t* length) const
{
	if (fCount == 0)
		return fStatus != B_OK ? fStatus : B_NO_INIT;
	memset(&address, 0, sizeof(address));
	memcpy(&address, &fAddresses[0], fLengths[0]);
	if (length != NULL)
		*length = fLengths[0];
	return B_OK;
}
