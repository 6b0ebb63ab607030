#include "Platform/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

Socket& Socket::operator=(Socket&& other) noexcept
{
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
    name[size - 1] = '\0';
    return true;
}

bool ResolveFirstIPv4(const char* host, char* dotted)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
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
