#pragma once

#include "Platform/Socket.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A server that does not keep the rules, on 127.0.0.1 on a free port: it accepts one client and answers each
// request it reads with the next reply body of its script, framed as the protocol frames it. Once the script
// is spent it goes on reading and answers nothing.
class ScriptedServer
{
public:
    explicit ScriptedServer(std::vector<std::string> replies);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port; }
    // The headers of the requests read so far, in order.
    std::string RequestHeaders() const;

private:
    void Serve();

    const std::vector<std::string> replies;
    Socket listener;
    int port = 0;
    std::atomic<int> client{-1};
    std::atomic<bool> stopping{false};
    std::atomic<int> requests_read{0};
    char headers[64] = {};
    std::thread thread;
};
