#include "Network/NetworkFrame.h"

#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>

int NetworkReceiveInt(int sock)
{
    unsigned char bytes[4];
    // One receive call; MSG_WAITALL keeps a length that TCP happened to split from being mistaken for a short one.
    if (recv(sock, bytes, 4, MSG_WAITALL) != 4)
        return -1;
    uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return int32_t(value);
}

char* NetworkReceiveString(int sock, int length_of_string)
{
    if (length_of_string <= 0)
        return nullptr;
    char* buffer = static_cast<char*>(malloc(size_t(length_of_string) + 1));
    if (buffer == nullptr)
        return nullptr;
    int received = 0;
    while (received < length_of_string)
    {
        ssize_t got = recv(sock, buffer + received, size_t(length_of_string - received), 0);
        if (got <= 0)
        {
            free(buffer);
            return nullptr;
        }
        received += int(got);
    }
    buffer[length_of_string] = '\0';
    return buffer;
}

char* NetworkReceiveFrame(int sock, int max_length, int* length)
{
    *length = NetworkReceiveInt(sock);
    if (*length <= 0 || *length > max_length)
        return nullptr;
    return NetworkReceiveString(sock, *length);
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
