#pragma once

#include <cstddef>
#include <netinet/in.h>
#include <sys/socket.h>

// A TCP socket descriptor owned by one place; closed when that place lets go of it.
class Socket
{
public:
    Socket() = default;
    explicit Socket(int open_descriptor) : descriptor(open_descriptor) {}
    ~Socket() { Close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept : descriptor(other.descriptor) { other.descriptor = -1; }
    Socket& operator=(Socket&& other) noexcept;

    int Get() const { return descriptor; }
    bool IsValid() const { return descriptor >= 0; }
    // Stops both directions, which also wakes a thread blocked in a receive or accept on it.
    void Shutdown() const;
    // Makes Close drop what is still unsent and reset the connection, so the system frees its buffers at once
    // instead of trying on to deliver them to a peer that does not read.
    void DiscardUnsentOnClose() const;
    void Close();

private:
    int descriptor = -1;
};

// The error code of the last failed socket call, for the console messages.
int LastSocketError();
bool ReadHostName(char* name, size_t size);
// The first IPv4 address of `host` as dotted text (16 bytes with its terminator).
bool ResolveFirstIPv4(const char* host, char* dotted);
void DisableNagle(int descriptor);
// Whether an accepted connection comes from the machine it was accepted on: from 127.0.0.1, or from
// the very address it reached.
bool IsFromThisMachine(int descriptor, const sockaddr_in& peer);
// Whether the peer has closed its side or the connection has broken, asked without waiting. Bytes that came and
// wait to be read do not count: a client may send its next request before the answer to this one.
bool PeerHasHungUp(int descriptor);
// Makes the system end a connection whose peer is gone without a word (a cable pulled, a machine switched off):
// after `idle_seconds` of silence it sends up to `probes` probes `interval_seconds` apart, and it ends the
// connection when the peer has acknowledged nothing, neither probes nor data, for `give_up_ms`.
void DetectVanishedPeer(int descriptor, int idle_seconds, int interval_seconds, int probes, int give_up_ms);
// connect(), but giving up after `timeout_ms` (errno ETIMEDOUT): an address where nobody answers would
// otherwise block for minutes of retries. The descriptor stays blocking.
bool ConnectWithin(int descriptor, const sockaddr* address, socklen_t size, int timeout_ms);
