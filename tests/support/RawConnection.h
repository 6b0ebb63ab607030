#pragma once

#include "Platform/Socket.h"

#include <string>

// A bare TCP connection for sending bytes that no well-behaved client would.
class RawConnection
{
public:
    // Connects to 127.0.0.1:port, from `source_address` (another loopback address, 127.x.y.z) when given.
    explicit RawConnection(int port, const char* source_address = nullptr);
    bool IsConnected() const { return socket.IsValid(); }
    bool SendBytes(const std::string& bytes);
    // A frame: the 4-byte little-endian length, then the body.
    bool SendFrame(const std::string& body);
    bool SendLength(int length);
    // Waits for a whole reply frame; false when the server closed the connection or nothing came in time.
    bool ReceiveFrame(std::string* body, int timeout_ms = 5000);
    // True when the server closes the connection within the time.
    bool WaitUntilClosed(int timeout_ms = 5000);
    int Descriptor() const { return socket.Get(); }
    int LocalPort() const;

private:
    Socket socket;
};
