#pragma once

#include "Platform/Socket.h"

#include <string>

// A bare TCP connection for sending bytes that no well-behaved client would.
class RawConnection
{
public:
    // Connects to 127.0.0.1:port, from `source_address` (another loopback address, 127.x.y.z) when given.
    // A `receive_buffer` in bytes is set before connecting, so that it bounds the window offered to the server
    // (the system rounds it up to its own minimum).
    explicit RawConnection(int port, const char* source_address = nullptr, int receive_buffer = 0);
    bool IsConnected() const { return socket.IsValid(); }
    bool SendBytes(const std::string& bytes);
    // A frame: the 4-byte little-endian length, then the body.
    bool SendFrame(const std::string& body);
    bool SendLength(int length);
    // A login or sign-up (`header`) as the game's client sends it.
    bool SendCredentials(char header, const std::string& name, const std::string& password);
    // Waits for a whole reply frame; false when the server closed the connection or nothing came in time.
    bool ReceiveFrame(std::string* body, int timeout_ms = 5000);
    // True when the server closes the connection within the time.
    bool WaitUntilClosed(int timeout_ms = 5000);
    int Descriptor() const { return socket.Get(); }
    int LocalPort() const;
    // Closes the connection: the server reads its end, or a reset when it had sent bytes not yet read here.
    void Close() { socket.Close(); }
    // Drops the connection at once: the server gets a reset rather than the end of the stream.
    void Reset();

private:
    Socket socket;
};

// A socket listening on 127.0.0.1 at a free port (written to `port`), for a test that plays a peer of its own.
Socket ListenOnLoopback(int* port);

// A flood of connections needs more descriptors than a test process may have by default: raises the test's own
// limit to `wanted`, or as far as the system lets it.
void RaiseOwnDescriptorLimit(unsigned long wanted);
