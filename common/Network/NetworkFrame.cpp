#include "Network/NetworkFrame.h"

#include "Platform/Clock.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>

namespace
{
constexpr unsigned long long NO_DEADLINE = ~0ull;

int ReadLittleEndian(const unsigned char* bytes)
{
    uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return int32_t(value);
}

// False when nothing has arrived by the deadline (a tick count in milliseconds).
bool WaitReadable(int sock, unsigned long long deadline)
{
    if (deadline == NO_DEADLINE)
        return true; // the receive itself blocks
    for (;;)
    {
        const unsigned long long now = GetTickCountMs();
        if (now >= deadline)
            return false;
        pollfd watch {sock, POLLIN, 0};
        const int ready = poll(&watch, 1, int(deadline - now));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Exactly `length` bytes; false when the peer closed, the receive failed or the deadline passed.
bool ReceiveAll(int sock, char* buffer, int length, unsigned long long deadline)
{
    int received = 0;
    while (received < length)
    {
        if (!WaitReadable(sock, deadline))
            return false;
        ssize_t got = recv(sock, buffer + received, size_t(length - received), 0);
        if (got <= 0)
            return false;
        received += int(got);
    }
    return true;
}

char* ReceiveBody(int sock, int length, unsigned long long deadline)
{
    if (length <= 0)
        return nullptr;
    char* buffer = static_cast<char*>(malloc(size_t(length) + 1));
    if (buffer == nullptr)
        return nullptr;
    if (!ReceiveAll(sock, buffer, length, deadline))
    {
        free(buffer);
        return nullptr;
    }
    buffer[length] = '\0';
    return buffer;
}
}

int NetworkReceiveInt(int sock)
{
    unsigned char bytes[4];
    // One receive call; MSG_WAITALL keeps a length that TCP happened to split from being mistaken for a short one.
    if (recv(sock, bytes, 4, MSG_WAITALL) != 4)
        return -1;
    return ReadLittleEndian(bytes);
}

char* NetworkReceiveString(int sock, int length_of_string)
{
    return ReceiveBody(sock, length_of_string, NO_DEADLINE);
}

char* NetworkReceiveFrame(int sock, int max_length, int* length)
{
    *length = NetworkReceiveInt(sock);
    if (*length <= 0 || *length > max_length)
        return nullptr;
    return NetworkReceiveString(sock, *length);
}

char* NetworkReceiveFrameWithin(int sock, int max_length, int timeout_ms, int* length)
{
    *length = -1;
    unsigned char prefix[4];
    // Silence between frames is a player thinking: no deadline until the frame begins.
    if (recv(sock, prefix, 1, 0) != 1)
        return nullptr;
    const unsigned long long deadline = GetTickCountMs() + unsigned(timeout_ms);
    if (!ReceiveAll(sock, reinterpret_cast<char*>(prefix) + 1, 3, deadline))
        return nullptr;
    *length = ReadLittleEndian(prefix);
    if (*length <= 0 || *length > max_length)
        return nullptr;
    return ReceiveBody(sock, *length, deadline);
}

namespace
{
void WriteLittleEndian(int value, char* bytes)
{
    uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; i++)
        bytes[i] = char(bits >> (8 * i));
}

// A send loop may finish a partial send; a failed send ends the connection.
int SendAll(int sock, const char* data, int length_of_string, int flags)
{
    int sent = 0;
    while (sent < length_of_string)
    {
        ssize_t done = send(sock, data + sent, size_t(length_of_string - sent), flags | MSG_NOSIGNAL);
        if (done <= 0)
            return 0;
        sent += int(done);
    }
    return length_of_string;
}
}

int NetworkSendString(int sock, const char* data, int length_of_string)
{
    return SendAll(sock, data, length_of_string, 0);
}

int NetworkSendInt(int sock, int data)
{
    char bytes[4];
    WriteLittleEndian(data, bytes);
    return SendAll(sock, bytes, 4, 0);
}

int NetworkSendData(int sock, const char* data, int length_of_string)
{
    // The length goes out with the body in one segment (MSG_MORE) rather than as a packet of its own.
    char prefix[4];
    WriteLittleEndian(length_of_string, prefix);
    if (SendAll(sock, prefix, 4, MSG_MORE) != 4)
        return 0;
    if (NetworkSendString(sock, data, length_of_string) != length_of_string)
        return 0;
    return 4 + length_of_string;
}
