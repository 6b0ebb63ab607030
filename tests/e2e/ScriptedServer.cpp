/*
 * Runs a loopback server on its own thread that serves a single client. The constructor listens
 * and starts Serve, which accepts one connection, records the first byte of each received frame in
 * headers and sends the scripted replies in order. The destructor sets stopping, shuts the
 * listener and any accepted socket to wake a blocked accept or receive, then joins.
 */
#include "ScriptedServer.h"

#include "Network/NetworkConstants.h"
#include "Network/NetworkFrame.h"
#include "RawConnection.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

ScriptedServer::ScriptedServer(std::vector<std::string> script) : replies(std::move(script))
{
    listener = ListenOnLoopback(&port);
    // When listening fails, no thread is started, so the destructor has nothing to join.
    if (!listener.IsValid())
        return;
    thread = std::thread(&ScriptedServer::Serve, this);
}

ScriptedServer::~ScriptedServer()
{
    // The flag first: a client accepted after the look below sees it and stops by itself.
    stopping = true;
    listener.Shutdown();
    // Serve publishes the accepted socket here; -1 means none has been accepted yet.
    const int accepted = client.load();
    if (accepted >= 0)
        shutdown(accepted, SHUT_RDWR);
    if (thread.joinable())
        thread.join();
}

std::string ScriptedServer::RequestHeaders() const
{
    // requests_read only counts slots already written, so the string never reaches past recorded
    // headers.
    return std::string(headers, size_t(requests_read.load()));
}

void ScriptedServer::Serve()
{
    const Socket connection(accept(listener.Get(), nullptr, nullptr));
    // The socket is published before stopping is checked, which pairs with the destructor setting
    // stopping before it reads client.
    client = connection.Get();
    if (!connection.IsValid() || stopping)
        return;
    for (size_t next = 0;; next++)
    {
        int length = 0;
        char* request = NetworkReceiveFrame(connection.Get(), MAX_REQUEST_LENGTH, &length);
        if (request == nullptr)
            return;
        const int read = requests_read.load();
        // After 64 requests, no more headers are recorded, but replies go on.
        if (read < int(sizeof(headers)))
        {
            headers[read] = request[0];
            requests_read = read + 1;
        }
        free(request);
        // A send that returns 0 ends serving.
        if (next < replies.size() &&
            NetworkSendData(connection.Get(), replies[next].data(), int(replies[next].size())) == 0)
            return;
    }
}
