/*
 * Thin wrappers over POSIX sockets: a descriptor owner and free functions that each take a raw
 * descriptor and set one option or ask one question. The option setters ignore failures, so a
 * socket that refuses an option simply runs without it. ConnectWithin makes the descriptor
 * non-blocking only for the connect and restores its flags before returning.
 */
#include "Platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

Socket& Socket::operator=(Socket&& other) noexcept
{
    // A self-move would close the descriptor it is about to keep.
    if (this != &other)
    {
        Close();
        descriptor = other.descriptor;
        other.descriptor = -1;
    }
    return *this;
}

void Socket::Shutdown() const
{
    if (descriptor >= 0)
        shutdown(descriptor, SHUT_RDWR);
}

void Socket::DiscardUnsentOnClose() const
{
    linger discard{1, 0};
    if (descriptor >= 0)
        setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &discard, sizeof(discard));
}

void Socket::Close()
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

int LastSocketError()
{
    return errno;
}

bool ReadHostName(char* name, size_t size)
{
    if (gethostname(name, size) != 0)
        return false;
    // gethostname need not terminate a name it truncated, so the last byte is forced to end the
    // string.
    name[size - 1] = '\0';
    return true;
}

bool ResolveFirstIPv4(const char* host, char* dotted)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Only the first result is used, and with AF_INET in the hints its address is a sockaddr_in.
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    bool converted = inet_ntop(AF_INET, &address->sin_addr, dotted, INET_ADDRSTRLEN) != nullptr;
    freeaddrinfo(found);
    return converted;
}

void DisableNagle(int descriptor)
{
    int on = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

bool IsFromThisMachine(int descriptor, const sockaddr_in& peer)
{
    // Loopback is checked first without a system call; otherwise a peer that used this machine's
    // own address matches the local end of the connection.
    if (peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
        return true;
    sockaddr_in own{};
    socklen_t size = sizeof(own);
    return getsockname(descriptor, reinterpret_cast<sockaddr*>(&own), &size) == 0 &&
           own.sin_addr.s_addr == peer.sin_addr.s_addr;
}

bool PeerHasHungUp(int descriptor)
{
    pollfd watch{descriptor, POLLRDHUP, 0};
    // A zero timeout makes poll answer at once, and POLLIN is not asked for, so unread data never
    // counts while POLLRDHUP still shows the peer's close.
    return poll(&watch, 1, 0) == 1 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void DetectVanishedPeer(int descriptor, int idle_seconds, int interval_seconds, int probes, int give_up_ms)
{
    int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &idle_seconds, sizeof(idle_seconds));
    setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &interval_seconds, sizeof(interval_seconds));
    setsockopt(descriptor, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes));
    // Also bounds how long data sent may stay unacknowledged, which the probes alone do not.
    setsockopt(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, &give_up_ms, sizeof(give_up_ms));
}

bool ConnectWithin(int descriptor, const sockaddr* address, socklen_t size, int timeout_ms)
{
    const int flags = fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) < 0)
        return connect(descriptor, address, size) == 0;
    bool connected = connect(descriptor, address, size) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd waiting{descriptor, POLLOUT, 0};
        int ready;
        // A signal restarts the wait with the full timeout again.
        do
            ready = poll(&waiting, 1, timeout_ms);
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t error_size = sizeof(error);
        // Writable also means the attempt failed, so the outcome comes from SO_ERROR, and errno
        // carries the reason out to the caller.
        if (ready == 0)
            errno = ETIMEDOUT;
        else if (ready > 0 && getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &error_size) == 0)
        {
            connected = error == 0;
            errno = error;
        }
    }
    // Restoring the flags must not overwrite the errno the caller reads for the reason.
    const int saved_errno = errno;
    fcntl(descriptor, F_SETFL, flags);
    errno = saved_errno;
    return connected;
}
