/*
 * Forwards each TCP connection accepted on a loopback port to a server on another loopback port,
 * holding every chunk of bytes for a delay before passing it on. AcceptLoop polls the listening
 * socket, connects out for each accepted program, and wraps both sockets in a Link that runs one
 * Pipe per direction. Each Pipe has a reader thread that queues received chunks with a release
 * time, and a writer thread that sends each chunk when its time comes. An empty chunk marks the
 * end of a direction and becomes a half-close on the far side. Links whose pipes have both ended
 * are dropped on every accept pass, and the destructor stops the accept thread before destroying
 * the remaining links.
 */
#include "DelayProxy.h"

#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Port 0 lets bind pick any free port; both fields are converted to network byte order.
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// One direction of a connection: what `from` sends is held, then written to `to` in the order it came.
class Pipe
{
public:
    Pipe(int from_descriptor, int to_descriptor, DelayProxy::Delay added_delay, unsigned seed)
        : from(from_descriptor), to(to_descriptor), delay(added_delay), random(seed)
    {
        // Each thread bumps `finished` as it returns, so IsFinished turns true only after both the
        // reader and the writer have left their loops.
        reader = std::thread([this] {
            Read();
            finished++;
        });
        writer = std::thread([this] {
            Write();
            finished++;
        });
    }
    ~Pipe()
    {
        // The reader is joined first, so no chunk can be queued after `stopping` is set; the
        // writer is then woken and leaves even if chunks are still held.
        reader.join();
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        writer.join();
    }

    // Both ends have finished with this direction.
    bool IsFinished() const { return finished == 2; }

private:
    // One received chunk and the earliest moment it may be written to `to`.
    struct Held
    {
        Clock::time_point release;
        std::string bytes; // empty: the sender has finished
    };

    void Read()
    {
        char buffer[64 * 1024];
        for (;;)
        {
            // recv returns 0 on an orderly close and -1 on error; an interrupted call is simply
            // retried.
            const ssize_t got = recv(from, buffer, sizeof(buffer), 0);
            if (got < 0 && errno == EINTR)
                continue;
            // A close or an error is queued as an empty chunk, so the writer passes the end on
            // only after every earlier byte.
            Hold(got > 0 ? std::string(buffer, size_t(got)) : std::string());
            if (got <= 0)
                return;
        }
    }

    void Hold(std::string bytes)
    {
        // Both bounds are inclusive, so a jitter_ms of 0 always adds nothing.
        std::uniform_int_distribution<int> jitter(0, delay.jitter_ms);
        std::lock_guard<std::mutex> lock(mutex);
        // A later byte is never released before an earlier one, whatever its own jitter.
        Clock::time_point release = Clock::now() + std::chrono::milliseconds(delay.one_way_ms + jitter(random));
        // Example with one_way_ms 100 and jitter_ms 50: a chunk read at t=0 draws 40 and is due at
        // 140; a chunk read at t=10 draws 5 and would be due at 115, but it is raised to 140 so it
        // goes right after the first.
        if (!held.empty() && release < held.back().release)
            release = held.back().release;
        held.push_back(Held{release, std::move(bytes)});
        changed.notify_all();
    }

    void Write()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return stopping || !held.empty(); });
            // The queue can be empty here only when `stopping` woke the wait.
            if (held.empty())
                return;
            const Clock::time_point release = held.front().release;
            // Returns true only if `stopping` turns true before the release time. The front cannot
            // change while waiting, because only this thread pops and later chunks are never due
            // earlier.
            if (changed.wait_until(lock, release, [this] { return stopping; }))
                return;
            Held next = std::move(held.front());
            held.pop_front();
            // Sending without the lock lets the reader keep queuing while a send blocks.
            lock.unlock();
            // The end marker only half-closes `to`, so the opposite direction keeps flowing. A
            // send counts as done only when NetworkSendString returns more than 0.
            const bool sent = next.bytes.empty() ? shutdown(to, SHUT_WR) == 0
                                                 : NetworkSendString(to, next.bytes.data(), int(next.bytes.size())) > 0;
            lock.lock();
            if (!sent || next.bytes.empty())
            {
                // The far end is gone, or this direction has ended: stop reading the near end too.
                shutdown(from, SHUT_RD);
                return;
            }
        }
    }

    // Descriptors owned by the Link's Socket members; Pipe never closes them.
    const int from, to;
    const DelayProxy::Delay delay;
    // Seeded per pipe, so a given seed always yields the same jitter sequence.
    std::mt19937 random;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Held> held;
    // Guarded by `mutex`; set only by the destructor.
    bool stopping = false;
    std::atomic<int> finished{0};
    std::thread reader, writer;
};
} // namespace

// A connection through the proxy: the program's end, the server's end and a pipe each way.
class DelayProxy::Link
{
public:
    // The two directions get seeds `seed` and `seed + 1`, and AcceptLoop advances by 2, so the
    // first link uses 1 and 2, the next 3 and 4.
    Link(Socket program_end, Socket server_end, Delay delay, unsigned seed)
        : program(std::move(program_end)), server(std::move(server_end)),
          to_server(new Pipe(program.Get(), server.Get(), delay, seed)),
          to_program(new Pipe(server.Get(), program.Get(), delay, seed + 1))
    {}
    // Both sockets are shut down before the pipes are reset, so each Pipe destructor can join a
    // reader that would otherwise sit in recv. The Socket members are declared before the pipes,
    // so they are destroyed after them and the descriptors stay valid while the threads run.
    ~Link()
    {
        program.Shutdown();
        server.Shutdown();
        to_server.reset();
        to_program.reset();
    }
    bool IsFinished() const { return to_server->IsFinished() && to_program->IsFinished(); }

private:
    Socket program, server;
    std::unique_ptr<Pipe> to_server, to_program;
};

// If any step fails, the socket is closed and no thread is started, so IsListening reports false.
DelayProxy::DelayProxy(int forward_port, Delay added_delay, int listen_port)
    : server_port(forward_port), delay(added_delay)
{
    listening = Socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int on = 1;
    // SO_REUSEADDR lets a restarted proxy bind a port that still has connections in TIME_WAIT. If
    // socket() failed, this call just fails, and the validity check below handles that case.
    setsockopt(listening.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = Loopback(listen_port);
    if (!listening.IsValid() || bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listening.Get(), 128) != 0)
    {
        listening.Close();
        return;
    }
    accept_thread = std::thread([this] { AcceptLoop(); });
}

// AcceptLoop sees `stopping` within one 100 ms poll. It is joined before the links are cleared, so
// no link can be added during the clear.
DelayProxy::~DelayProxy()
{
    stopping = true;
    if (accept_thread.joinable())
        accept_thread.join();
    std::lock_guard<std::mutex> lock(links_mutex);
    links.clear();
}

// Asks the kernel for the bound port, which gives the real port when 0 was requested; -1 if the
// query fails.
int DelayProxy::Port() const
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    if (getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    return ntohs(address.sin_port);
}

void DelayProxy::ForgetFinishedLinks()
{
    std::lock_guard<std::mutex> lock(links_mutex);
    links.remove_if([](const std::unique_ptr<Link>& link) { return link->IsFinished(); });
}

void DelayProxy::AcceptLoop()
{
    unsigned seed = 1;
    while (!stopping)
    {
        // Wakes now and then to see whether the proxy is being stopped.
        pollfd waiting{listening.Get(), POLLIN, 0};
        // A timeout (0) or an error (-1) skips the accept and loops back to check `stopping`.
        const int ready = poll(&waiting, 1, 100);
        // This runs on every pass, timeouts included, so a finished link is released within about
        // 100 ms.
        ForgetFinishedLinks();
        if (ready <= 0)
            continue;
        Socket program(accept4(listening.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!program.IsValid())
            continue;
        Socket server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_in address = Loopback(server_port);
        if (!server.IsValid() ||
            connect(server.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            continue; // the program sees its connection end, as it would with the server unreachable
        DisableNagle(program.Get());
        DisableNagle(server.Get());
        std::lock_guard<std::mutex> lock(links_mutex);
        // `links` is always touched under links_mutex, here as well as in ForgetFinishedLinks and
        // the destructor.
        links.emplace_back(new Link(std::move(program), std::move(server), delay, seed));
        seed += 2;
    }
}
