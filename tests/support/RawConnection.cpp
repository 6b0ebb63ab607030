/*
 * Gives tests a raw TCP connection to loopback. The constructor keeps the socket only when every
 * setup step succeeds: the optional receive buffer, the optional source address bind, and the
 * connect. The send methods write raw bytes, a length, or a body framed as the game frames it. The
 * receive methods poll before reading, so they time out instead of blocking. Separate functions
 * open a loopback listener and raise the process's descriptor limit.
 */
#include "RawConnection.h"

#include "Encode-Decode/EncodeModule.h"
#include "Network/NetworkFrame.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

RawConnection::RawConnection(int port, const char* source_address, int receive_buffer)
{
    Socket connection(::socket(AF_INET, SOCK_STREAM, 0));
    // Any failing step returns early and leaves socket invalid, so IsConnected reports false.
    if (receive_buffer > 0 &&
        setsockopt(connection.Get(), SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer)) != 0)
        return;
    if (source_address != nullptr)
    {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, source_address, &source.sin_addr) != 1 ||
            bind(connection.Get(), reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0)
            return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // The destination is always the loopback address; only the port varies.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(connection.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        socket = std::move(connection);
}

bool RawConnection::SendBytes(const std::string& bytes)
{
    return NetworkSendString(socket.Get(), bytes.data(), int(bytes.size())) == int(bytes.size());
}

bool RawConnection::SendLength(int length)
{
    // NetworkSendInt's result is compared with 4, the byte count of a whole length.
    return NetworkSendInt(socket.Get(), length) == 4;
}

bool RawConnection::SendFrame(const std::string& body)
{
    // Any nonzero result from NetworkSendData counts as sent.
    return NetworkSendData(socket.Get(), body.data(), int(body.size())) != 0;
}

bool RawConnection::SendCredentials(char header, const std::string& name, const std::string& password)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(header);
    encode.PutString(name.data(), int(name.size()));
    encode.PutString(password.data(), int(password.size()));
    // The encoder's heap buffer is freed after sending, whether or not the send succeeded.
    const bool sent = NetworkSendData(socket.Get(), encode.GetBuffer(), encode.GetBufferLength()) != 0;
    free(encode.GetBuffer());
    return sent;
}

namespace
{
bool WaitReadable(int descriptor, int timeout_ms)
{
    pollfd watch{descriptor, POLLIN, 0};
    return poll(&watch, 1, timeout_ms) == 1;
}
}

bool RawConnection::ReceiveFrame(std::string* body, int timeout_ms)
{
    // Polling first means a silent server gives false after timeout_ms rather than a blocking
    // read.
    if (!WaitReadable(socket.Get(), timeout_ms))
        return false;
    int length = 0;
    // 64 MiB is the frame size limit passed to the frame reader; a null result means no frame was
    // read.
    char* received = NetworkReceiveFrame(socket.Get(), 64 * 1024 * 1024, &length);
    if (received == nullptr)
        return false;
    body->assign(received, size_t(length));
    free(received);
    return true;
}

bool RawConnection::WaitUntilClosed(int timeout_ms)
{
    if (!WaitReadable(socket.Get(), timeout_ms))
        return false;
    char byte;
    // Readable with a zero-byte peek means the peer's end of stream. MSG_PEEK leaves pending data
    // unread, and pending data makes the answer false.
    return recv(socket.Get(), &byte, 1, MSG_PEEK) == 0;
}

int RawConnection::LocalPort() const
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    // Reports the local end's port in host order.
    getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

void RawConnection::Reset()
{
    if (!socket.IsValid())
        return;
    // Linger on with a zero timeout makes close discard unsent data and send a reset instead of
    // the end of the stream.
    linger abort{1, 0};
    setsockopt(socket.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    socket.Close();
}

Socket ListenOnLoopback(int* port)
{
    Socket listening(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // Port 0 lets bind choose, and getsockname then reads the choice. On any failure an invalid
    // Socket is returned and *port is not written.
    if (bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listening.Get(), 4) != 0 ||
        getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return Socket();
    *port = ntohs(address.sin_port);
    return listening;
}

void RaiseOwnDescriptorLimit(unsigned long wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < wanted)
    {
        // The soft limit is capped at the hard limit, which this process does not raise; a failing
        // setrlimit is ignored.
        limit.rlim_cur = std::min(rlim_t(wanted), limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
