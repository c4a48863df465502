#include <NetEndpoint.h>

#include "NetUtils.h"

#include <Errors.h>
#include <OS.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <limits.h>

#include <new>

namespace {

const bigtime_t kNoDeadline = B_INFINITE_TIMEOUT;

size_t
clamp_size(size_t size)
{
	return size > (size_t)INT32_MAX ? (size_t)INT32_MAX : size;
}

// Sets or clears O_NONBLOCK; returns the flags from before, or -1.
int
set_nonblocking(int socket, bool on)
{
	int flags = fcntl(socket, F_GETFL);
	if (flags < 0)
		return -1;
	int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
	if (wanted != flags && fcntl(socket, F_SETFL, wanted) < 0)
		return -1;
	return flags;
}

} // namespace

BNetEndpoint::BNetEndpoint(int type)
	:
	fSocket(-1),
	fFamily(AF_INET),
	fType(type),
	fProtocol(0),
	fNonBlocking(false),
	fReuseAddr(false),
	fTimeout(kNoDeadline),
	fLastError(0),
	fOptionCount(0)
{
	fLocal._Unset(B_NO_INIT);
	fRemote._Unset(B_NO_INIT);
	_Open(fFamily);
}

BNetEndpoint::BNetEndpoint(int family, int type, int protocol)
	:
	fSocket(-1),
	fFamily(family),
	fType(type),
	fProtocol(protocol),
	fNonBlocking(false),
	fReuseAddr(false),
	fTimeout(kNoDeadline),
	fLastError(0),
	fOptionCount(0)
{
	fLocal._Unset(B_NO_INIT);
	fRemote._Unset(B_NO_INIT);
	_Open(fFamily);
}

BNetEndpoint::BNetEndpoint(Adopt, int socket, const BNetEndpoint& listener)
	:
	fSocket(socket),
	fFamily(listener.fFamily),
	fType(listener.fType),
	fProtocol(listener.fProtocol),
	fNonBlocking(false),
	fReuseAddr(false),
	fTimeout(listener.fTimeout),
	fLastError(0),
	fOptionCount(0)
{
	_RefreshAddresses();
}

BNetEndpoint::BNetEndpoint(const BNetEndpoint& other)
	:
	fSocket(-1),
	fOptionCount(0)
{
	*this = other;
}

BNetEndpoint::~BNetEndpoint()
{
	Close();
}

BNetEndpoint&
BNetEndpoint::operator=(const BNetEndpoint& other)
{
	if (this == &other)
		return *this;
	Close();
	fFamily = other.fFamily;
	fType = other.fType;
	fProtocol = other.fProtocol;
	fNonBlocking = other.fNonBlocking;
	fReuseAddr = other.fReuseAddr;
	fTimeout = other.fTimeout;
	fLastError = other.fLastError;
	fLocal = other.fLocal;
	fRemote = other.fRemote;
	fOptionCount = other.fOptionCount;
	memcpy(fOptions, other.fOptions, sizeof(Option) * fOptionCount);
	if (other.fSocket >= 0) {
		fSocket = fcntl(other.fSocket, F_DUPFD_CLOEXEC, 0);
		if (fSocket < 0)
			_Fail(errno);
	}
	return *this;
}

status_t
BNetEndpoint::InitCheck() const
{
	return fSocket >= 0 ? B_OK : B_NO_INIT;
}

status_t
BNetEndpoint::_Fail(int error)
{
	fLastError = error;
	return BPrivate::status_for_net_errno(error);
}

status_t
BNetEndpoint::_Open(int family)
{
	if (fSocket >= 0) {
		close(fSocket);
		fSocket = -1;
	}
	fLocal._Unset(B_NO_INIT);
	fRemote._Unset(B_NO_INIT);
	fFamily = family;

	int socket = ::socket(family, fType | SOCK_CLOEXEC, fProtocol);
	if (socket < 0)
		return _Fail(errno);
	// Everything set on the old socket carries over to the new one.
	if (fNonBlocking && set_nonblocking(socket, true) < 0) {
		int error = errno;
		close(socket);
		return _Fail(error);
	}
	if (fReuseAddr) {
		int on = 1;
		setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
	}
	for (int32 i = 0; i < fOptionCount; i++) {
		const Option& option = fOptions[i];
		setsockopt(socket, option.level, option.option, option.data, option.size);
	}
	fSocket = socket;
	return B_OK;
}

status_t
BNetEndpoint::SetProtocol(int type)
{
	fType = type;
	return _Open(fFamily);
}

int
BNetEndpoint::SetOption(int32 option, int32 level, const void* data, unsigned int dataSize)
{
	if (fSocket < 0) {
		_Fail(EBADF);
		return -1;
	}
	if (setsockopt(fSocket, level, option, data, dataSize) < 0) {
		_Fail(errno);
		return -1;
	}
	if (dataSize > sizeof(fOptions[0].data))
		return 0;
	int32 slot = 0;
	while (slot < fOptionCount
		&& (fOptions[slot].level != level || fOptions[slot].option != option))
		slot++;
	if (slot == kMaxOptions)
		return 0;
	if (slot == fOptionCount)
		fOptionCount++;
	fOptions[slot].level = level;
	fOptions[slot].option = option;
	fOptions[slot].size = dataSize;
	memcpy(fOptions[slot].data, data, dataSize);
	return 0;
}

int
BNetEndpoint::SetNonBlocking(bool on)
{
	if (fSocket < 0) {
		_Fail(EBADF);
		return -1;
	}
	if (set_nonblocking(fSocket, on) < 0) {
		_Fail(errno);
		return -1;
	}
	fNonBlocking = on;
	return 0;
}

int
BNetEndpoint::SetReuseAddr(bool on)
{
	if (fSocket < 0) {
		_Fail(EBADF);
		return -1;
	}
	int value = on ? 1 : 0;
	if (setsockopt(fSocket, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value)) < 0) {
		_Fail(errno);
		return -1;
	}
	fReuseAddr = on;
	return 0;
}

void
BNetEndpoint::SetTimeout(bigtime_t timeout)
{
	fTimeout = timeout < 0 ? kNoDeadline : timeout;
}

char*
BNetEndpoint::ErrorStr() const
{
	return strerror(fLastError);
}

void
BNetEndpoint::Close()
{
	if (fSocket >= 0)
		close(fSocket);
	fSocket = -1;
	fLocal._Unset(B_NO_INIT);
	fRemote._Unset(B_NO_INIT);
}

void
BNetEndpoint::_RefreshAddresses()
{
	sockaddr_storage address;
	socklen_t length = sizeof(address);
	if (getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
		fLocal._SetRaw(reinterpret_cast<sockaddr*>(&address), length);
	else
		fLocal._Unset(B_NO_INIT);
	length = sizeof(address);
	if (getpeername(fSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
		fRemote._SetRaw(reinterpret_cast<sockaddr*>(&address), length);
	else
		fRemote._Unset(B_NO_INIT);
}

bigtime_t
BNetEndpoint::_Deadline() const
{
	if (fTimeout == kNoDeadline)
		return kNoDeadline;
	bigtime_t now = system_time();
	if (fTimeout >= kNoDeadline - now)
		return kNoDeadline;
	return now + fTimeout;
}

status_t
BNetEndpoint::_Wait(short events, bigtime_t deadline)
{
	while (true) {
		int milliseconds = -1;
		if (deadline != kNoDeadline) {
			bigtime_t left = deadline - system_time();
			if (left < 0)
				left = 0;
			// Rounded up, so the wait never ends before the deadline.
			bigtime_t rounded = (left + 999) / 1000;
			milliseconds = rounded > INT_MAX ? INT_MAX : (int)rounded;
		}
		pollfd entry = {fSocket, events, 0};
		int result = poll(&entry, 1, milliseconds);
		if (result > 0)
			return B_OK; // errors and hang-ups are reported by the call that follows
		if (result < 0) {
			if (errno == EINTR)
				continue;
			return _Fail(errno);
		}
		if (deadline != kNoDeadline && system_time() >= deadline)
			return _Fail(ETIMEDOUT);
	}
}

status_t
BNetEndpoint::_ConnectOne(const sockaddr* address, socklen_t length, bigtime_t deadline)
{
	// Non-blocking for the duration, so the time-out can bound the handshake.
	int flags = set_nonblocking(fSocket, true);
	if (flags < 0)
		return _Fail(errno);
	status_t status = B_OK;
	if (connect(fSocket, address, length) < 0) {
		if (errno != EINPROGRESS && errno != EINTR)
			status = _Fail(errno);
		else if (fNonBlocking) {
			// The handshake goes on; the caller waits for writability itself.
			fLastError = EINPROGRESS;
			status = B_WOULD_BLOCK;
		} else {
			status = _Wait(POLLOUT, deadline);
			if (status == B_OK) {
				int error = 0;
				socklen_t size = sizeof(error);
				if (getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
					error = errno;
				if (error != 0)
					status = _Fail(error);
			}
		}
	}
	if ((flags & O_NONBLOCK) == 0)
		set_nonblocking(fSocket, false);
	return status;
}

status_t
BNetEndpoint::Connect(const BNetAddress& address)
{
	if (address.InitCheck() != B_OK) {
		fLastError = EINVAL;
		return address.InitCheck();
	}
	bigtime_t deadline = _Deadline();
	status_t status = B_ERROR;
	bool used = false;
	for (int32 i = 0; i < address.CountAddresses(); i++) {
		socklen_t length;
		const sockaddr* target = address._AddressAt(i, &length);
		// A failed attempt leaves the socket unusable; each try gets a fresh one.
		if (used || fSocket < 0 || target->sa_family != fFamily) {
			status = _Open(target->sa_family);
			if (status != B_OK)
				continue;
		}
		used = true;
		status = _ConnectOne(target, length, deadline);
		if (status == B_OK || status == B_WOULD_BLOCK) {
			_RefreshAddresses();
			return status;
		}
		if (status == B_TIMED_OUT)
			break;
	}
	// Leave a usable socket behind, so InitCheck holds and the caller may try again.
	if (used) {
		int error = fLastError;
		socklen_t length;
		_Open(address._AddressAt(0, &length)->sa_family);
		fLastError = error;
	}
	return status;
}

status_t
BNetEndpoint::Connect(const char* hostname, int port)
{
	if (hostname == NULL || port < 0 || port > 65535) {
		fLastError = EINVAL;
		return B_BAD_VALUE;
	}
	BNetAddress address(hostname, (unsigned short)port);
	return Connect(address);
}

status_t
BNetEndpoint::Bind(const BNetAddress& address)
{
	if (address.InitCheck() != B_OK) {
		fLastError = EINVAL;
		return address.InitCheck();
	}
	// Prefer an address of the socket's own family; otherwise the socket is remade.
	int32 index = 0;
	for (int32 i = 0; i < address.CountAddresses(); i++) {
		if (address._AddressAt(i, NULL)->sa_family == fFamily) {
			index = i;
			break;
		}
	}
	socklen_t length;
	const sockaddr* target = address._AddressAt(index, &length);
	if (fSocket < 0 || target->sa_family != fFamily) {
		status_t status = _Open(target->sa_family);
		if (status != B_OK)
			return status;
	}
	if (bind(fSocket, target, length) < 0)
		return _Fail(errno);
	_RefreshAddresses();
	return B_OK;
}

status_t
BNetEndpoint::Bind(int port)
{
	if (port < 0 || port > 65535) {
		fLastError = EINVAL;
		return B_BAD_VALUE;
	}
	BNetAddress any(NULL, (unsigned short)port);
	return Bind(any);
}

status_t
BNetEndpoint::Listen(int backlog)
{
	if (fSocket < 0)
		return _Fail(EBADF);
	if (listen(fSocket, backlog) < 0)
		return _Fail(errno);
	_RefreshAddresses();
	return B_OK;
}

BNetEndpoint*
BNetEndpoint::Accept(int32 timeout)
{
	if (fSocket < 0) {
		_Fail(EBADF);
		return NULL;
	}
	bigtime_t deadline = kNoDeadline;
	if (timeout >= 0)
		deadline = system_time() + (bigtime_t)timeout * 1000;
	while (true) {
		// Non-blocking for the call, so a connection that vanished after the wait
		// cannot hang it.
		int flags = set_nonblocking(fSocket, true);
		if (flags < 0) {
			_Fail(errno);
			return NULL;
		}
		int socket = accept4(fSocket, NULL, NULL, SOCK_CLOEXEC);
		int error = errno;
		if ((flags & O_NONBLOCK) == 0)
			set_nonblocking(fSocket, false);
		if (socket >= 0) {
			BNetEndpoint* endpoint = new (std::nothrow) BNetEndpoint(Adopt(), socket, *this);
			if (endpoint == NULL) {
				close(socket);
				_Fail(ENOMEM);
			}
			return endpoint;
		}
		if (error == EINTR || error == ECONNABORTED)
			continue;
		if (error != EAGAIN || fNonBlocking) {
			_Fail(error);
			return NULL;
		}
		if (_Wait(POLLIN, deadline) != B_OK)
			return NULL;
	}
}

bool
BNetEndpoint::IsDataPending(bigtime_t timeout)
{
	if (fSocket < 0)
		return false;
	bigtime_t deadline = kNoDeadline;
	if (timeout >= 0 && timeout < kNoDeadline - system_time())
		deadline = system_time() + timeout;
	int error = fLastError;
	bool pending = _Wait(POLLIN, deadline) == B_OK;
	fLastError = error;
	return pending;
}

int32
BNetEndpoint::_ReceiveAny(void* buffer, size_t size, int flags, BNetAddress* from)
{
	if (fSocket < 0)
		return _Fail(EBADF);
	if (buffer == NULL && size > 0) {
		fLastError = EINVAL;
		return B_BAD_VALUE;
	}
	size = clamp_size(size);
	// MSG_WAITALL is done here, since every receive below is a non-blocking one.
	bool waitAll = (flags & MSG_WAITALL) != 0 && fType == SOCK_STREAM;
	flags &= ~MSG_WAITALL;
	bigtime_t deadline = _Deadline();
	size_t received = 0;
	while (true) {
		sockaddr_storage source;
		socklen_t sourceLength = sizeof(source);
		ssize_t count = recvfrom(fSocket, static_cast<char*>(buffer) + received,
			size - received, flags | MSG_DONTWAIT,
			from != NULL ? reinterpret_cast<sockaddr*>(&source) : NULL,
			from != NULL ? &sourceLength : NULL);
		if (count > 0 || (count == 0 && size > 0)) {
			if (from != NULL && sourceLength > 0 && sourceLength <= sizeof(source))
				from->_SetRaw(reinterpret_cast<sockaddr*>(&source), sourceLength);
			received += count;
			if (!waitAll || count == 0 || received == size)
				return (int32)received;
			continue;
		}
		if (count == 0)
			return 0;
		int error = errno;
		if (error == EINTR)
			continue;
		if (error != EAGAIN && error != EWOULDBLOCK) {
			status_t status = _Fail(error);
			return received > 0 ? (int32)received : status;
		}
		if (fNonBlocking) {
			status_t status = _Fail(error);
			return received > 0 ? (int32)received : status;
		}
		status_t status = _Wait(POLLIN, deadline);
		if (status != B_OK)
			return received > 0 ? (int32)received : status;
	}
}

int32
BNetEndpoint::Receive(void* buffer, size_t size, int flags)
{
	return _ReceiveAny(buffer, size, flags, NULL);
}

int32
BNetEndpoint::ReceiveFrom(void* buffer, size_t size, BNetAddress& from, int flags)
{
	return _ReceiveAny(buffer, size, flags, &from);
}

int32
BNetEndpoint::_SendAll(const void* buffer, size_t size, int flags, const sockaddr* to,
	socklen_t toLength)
{
	if (fSocket < 0)
		return _Fail(EBADF);
	if (buffer == NULL && size > 0) {
		fLastError = EINVAL;
		return B_BAD_VALUE;
	}
	size = clamp_size(size);
	bigtime_t deadline = _Deadline();
	const char* bytes = static_cast<const char*>(buffer);
	size_t sent = 0;
	do {
		// MSG_NOSIGNAL: a peer that went away must not end the process with SIGPIPE.
		ssize_t count = sendto(fSocket, bytes + sent, size - sent,
			flags | MSG_NOSIGNAL | MSG_DONTWAIT, to, toLength);
		if (count >= 0) {
			sent += count;
			continue;
		}
		int error = errno;
		if (error == EINTR)
			continue;
		status_t status;
		if ((error == EAGAIN || error == EWOULDBLOCK) && !fNonBlocking)
			status = _Wait(POLLOUT, deadline);
		else
			status = _Fail(error);
		if (status != B_OK)
			return sent > 0 ? (int32)sent : status;
	} while (sent < size);
	return (int32)sent;
}

int32
BNetEndpoint::Send(const void* buffer, size_t size, int flags)
{
	return _SendAll(buffer, size, flags, NULL, 0);
}

int32
BNetEndpoint::SendTo(const void* buffer, size_t size, const BNetAddress& to, int flags)
{
	if (to.InitCheck() != B_OK) {
		fLastError = EINVAL;
		return to.InitCheck();
	}
	int32 index = -1;
	for (int32 i = 0; i < to.CountAddresses() && index < 0; i++) {
		if (to._AddressAt(i, NULL)->sa_family == fFamily)
			index = i;
	}
	socklen_t length;
	const sockaddr* target = to._AddressAt(index < 0 ? 0 : index, &length);
	sockaddr_in6 mapped;
	if (index < 0 && fFamily == AF_INET6 && target->sa_family == AF_INET) {
		// An IPv6 socket reaches an IPv4 peer through the mapped form.
		const sockaddr_in* v4 = reinterpret_cast<const sockaddr_in*>(target);
		memset(&mapped, 0, sizeof(mapped));
		mapped.sin6_family = AF_INET6;
		mapped.sin6_port = v4->sin_port;
		mapped.sin6_addr.s6_addr[10] = 0xff;
		mapped.sin6_addr.s6_addr[11] = 0xff;
		memcpy(&mapped.sin6_addr.s6_addr[12], &v4->sin_addr, 4);
		target = reinterpret_cast<const sockaddr*>(&mapped);
		length = sizeof(mapped);
	} else if (index < 0) {
		status_t status = _Open(target->sa_family);
		if (status != B_OK)
			return status;
	}
	return _SendAll(buffer, size, flags, target, length);
}
