#include "Network/NetworkFrame.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>

namespace
{
int ReadLittleEndian(const unsigned char* bytes)
{
    uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return int32_t(value);
}

enum class Wait
{
    READY,
    DEADLINE, // the deadline came first
    FAILED,
};

// Waits until `events` (POLLIN, POLLOUT) can be done on the socket, or the deadline (a tick count in milliseconds).
// A deadline already past ends the wait at once, even when the socket is ready.
Wait WaitFor(int sock, short events, unsigned long long deadline)
{
    if (deadline == NO_DEADLINE)
        return Wait::READY; // the call itself blocks
    for (;;)
    {
        const unsigned long long now = GetTickCountMs();
        if (now >= deadline)
            return Wait::DEADLINE;
        pollfd watch{sock, events, 0};
        const int ready = poll(&watch, 1, int(std::min(deadline - now, 1000ull * 1000 * 1000)));
        if (ready > 0)
            return Wait::READY;
        if (ready < 0 && errno != EINTR)
            return Wait::FAILED;
    }
}

// Exactly `length` bytes; false when the peer closed, the receive failed or the deadline passed.
bool ReceiveAll(int sock, char* buffer, int length, unsigned long long deadline)
{
    int received = 0;
    while (received < length)
    {
        if (WaitFor(sock, POLLIN, deadline) != Wait::READY)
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

char* NetworkReceiveFrameWithin(int sock, int max_length, int timeout_ms, int* length,
                                unsigned long long first_byte_deadline, bool* silent)
{
    *length = -1;
    if (silent != nullptr)
        *silent = false;
    unsigned char prefix[4];
    // Silence between frames is a player thinking: no deadline but the caller's until the frame begins.
    const Wait first_byte = WaitFor(sock, POLLIN, first_byte_deadline);
    if (first_byte != Wait::READY)
    {
        if (silent != nullptr)
            *silent = first_byte == Wait::DEADLINE;
        return nullptr;
    }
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

// A send loop may finish a partial send; a failed send ends the connection. With a deadline, the sends do not
// block: each waits for room in the socket's buffer with the time left, and *timed_out tells when it ran out.
int SendAll(int sock, const char* data, int length_of_string, int flags, unsigned long long deadline = NO_DEADLINE,
            bool* timed_out = nullptr)
{
    if (deadline != NO_DEADLINE)
        flags |= MSG_DONTWAIT;
    int sent = 0;
    while (sent < length_of_string)
    {
        const Wait room = WaitFor(sock, POLLOUT, deadline);
        if (room != Wait::READY)
        {
            if (timed_out != nullptr)
                *timed_out = room == Wait::DEADLINE;
            return 0;
        }
        ssize_t done = send(sock, data + sent, size_t(length_of_string - sent), flags | MSG_NOSIGNAL);
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && deadline != NO_DEADLINE)
            continue;
        if (done <= 0)
            return 0;
        sent += int(done);
    }
    return length_of_string;
}

// The length goes out with the body in one segment (MSG_MORE) rather than as a packet of its own.
int SendFrame(int sock, const char* data, int length_of_string, unsigned long long deadline, bool* timed_out)
{
    if (timed_out != nullptr)
        *timed_out = false;
    char prefix[4];
    WriteLittleEndian(length_of_string, prefix);
    if (SendAll(sock, prefix, 4, MSG_MORE, deadline, timed_out) != 4)
        return 0;
    if (SendAll(sock, data, length_of_string, 0, deadline, timed_out) != length_of_string)
        return 0;
    return 4 + length_of_string;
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
    return SendFrame(sock, data, length_of_string, NO_DEADLINE, nullptr);
}

int NetworkSendDataWithin(int sock, const char* data, int length_of_string, int timeout_ms, bool* timed_out)
{
    return SendFrame(sock, data, length_of_string, GetTickCountMs() + unsigned(timeout_ms), timed_out);
}
