#pragma once

#include "Platform/Socket.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Stands between a program and a server like a long network path: every byte, each way, is held for a fixed delay
// plus a random jitter before it is passed on, and never overtakes a byte that came before it. Tests and
// benchmarks put it between the game's client (or bots) and a local server to play as if the server were far away.
class DelayProxy
{
public:
    struct Delay
    {
        int one_way_ms = 0; // each byte, each way, waits this long...
        int jitter_ms = 0;  // ...plus a random extra from 0 to this
    };

    // Listens on 127.0.0.1 (at `listen_port`, or a free port when 0) and forwards every connection it accepts to
    // 127.0.0.1:`forward_port`.
    DelayProxy(int forward_port, Delay added_delay, int listen_port = 0);
    // Stops listening and ends every connection.
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    bool IsListening() const { return accept_thread.joinable(); }
    int Port() const;

private:
    class Link;
    void AcceptLoop();
    // Lets go of connections both ends have closed, so that a long run does not keep their descriptors.
    void ForgetFinishedLinks();

    const int server_port;
    const Delay delay;
    Socket listening;
    std::atomic<bool> stopping{false};
    std::thread accept_thread;
    std::mutex links_mutex;
    std::list<std::unique_ptr<Link>> links;
};
