#include "MetricsServer.h"

#include "Metrics.h"
#include "Platform/BatchThread.h"
#include "Platform/Clock.h"
#include "StopSignals.h"

#include <httplib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <vector>

namespace
{
// A scrape takes a few hundred microseconds: two threads answer Prometheus and a health check at once, and a few
// more connections may wait for them. Beyond that the accepting thread waits, and new connections wait in the
// system's short backlog instead of holding the server's descriptors, which its players need.
constexpr int PAGE_THREADS = 2;
constexpr size_t CONNECTIONS_WAITING = 8;
// A client has this long to send each part of its request, and to take the answer: a stalled one frees its thread
// soon.
constexpr time_t READ_TIMEOUT_SECONDS = 1;
constexpr time_t WRITE_TIMEOUT_SECONDS = 2;
// Prometheus keeps its connection between scrapes, which come every 15 s or so: a kept connection is closed after
// a second's silence, and after a few requests, so that it does not hold a thread.
constexpr time_t KEEP_ALIVE_SECONDS = 1;
constexpr size_t KEEP_ALIVE_REQUESTS = 10;
// GET carries no body.
constexpr size_t LONGEST_BODY_BYTES = 1024;
// How long the page's accepting thread may take to begin its loop.
constexpr int LOOP_START_MS = 2000;

const char* const TEXT_FORMAT = "text/plain; version=0.0.4; charset=utf-8";
const char* const PLAIN_TEXT = "text/plain; charset=utf-8";

// httplib's pool of threads with a bound on the connections waiting for them (its own pool queues without end).
// Its threads are batch threads: a scrape never takes the core from the main loop in the middle of a tick.
class BoundedPool : public httplib::TaskQueue
{
public:
    BoundedPool()
    {
        for (int thread = 0; thread < PAGE_THREADS; thread++)
            threads.emplace_back([this] { Work(); });
    }

    // Called by the accepting thread: waits while CONNECTIONS_WAITING connections wait already.
    void enqueue(std::function<void()> connection) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait(lock, [this] { return waiting.size() < CONNECTIONS_WAITING; });
        waiting.push_back(std::move(connection));
        work_came.notify_one();
    }

    // Called by the accepting thread once it has stopped: the connections still waiting are closed by their
    // handlers at once (the page is stopping), then the threads end.
    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        work_came.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    void Work()
    {
        MakeThisABatchThread();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            work_came.wait(lock, [this] { return !waiting.empty() || stopping; });
            if (waiting.empty())
                return;
            std::function<void()> connection = std::move(waiting.front());
            waiting.pop_front();
            room.notify_one();
            lock.unlock();
            connection();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable work_came;
    std::condition_variable room;
    std::deque<std::function<void()>> waiting; // under mutex
    bool stopping = false;                     // under mutex
    std::vector<std::thread> threads;
};

void AnswerHealth(const TickMetrics& tick, unsigned long long now_ms, httplib::Response& response)
{
    const double age_seconds = double(MsSince(tick.published_ms, now_ms)) / 1000.0;
    char line[96];
    if (WorldIsTicking(tick, now_ms))
        snprintf(line, sizeof(line), "ok: the world ticked %.3f s ago\n", age_seconds);
    else
        snprintf(line, sizeof(line), "stalled: the world has not ticked for %.1f s\n", age_seconds);
    response.status = WorldIsTicking(tick, now_ms) ? 200 : 503;
    response.set_content(line, PLAIN_TEXT);
}
} // namespace

MetricsServer::MetricsServer(MetricsBoard& tick_board, const NetworkServer& network_server,
                             const AccountPreparer& account_preparer, const UserDatabase& user_database)
    : board(tick_board), network(network_server), preparer(account_preparer), database(user_database)
{}

MetricsServer::~MetricsServer()
{
    if (!listener.joinable())
        return;
    http->stop();
    listener.join();
}

bool MetricsServer::Start(const std::string& host, int port)
{
    http = std::make_unique<httplib::Server>();
    http->new_task_queue = [] { return new BoundedPool; };
    http->set_read_timeout(READ_TIMEOUT_SECONDS);
    http->set_write_timeout(WRITE_TIMEOUT_SECONDS);
    http->set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    http->set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    http->set_payload_max_length(LONGEST_BODY_BYTES);
    // httplib's own options would share the port with any other program of the same user that asks (SO_REUSEPORT):
    // a second server given the same port must be told it is taken instead.
    http->set_socket_options([](int descriptor) {
        int on = 1;
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    http->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "GET" || request.method == "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_content("only GET is answered here\n", PLAIN_TEXT);
        return httplib::Server::HandlerResponse::Handled;
    });
    http->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        const std::shared_ptr<const TickMetrics> tick = board.Latest();
        response.set_content(
            FormatMetrics(*tick, ReadLiveMetrics(network, preparer, database), GetTickCountMs(), KORVANE_VERSION),
            TEXT_FORMAT);
    });
    http->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        AnswerHealth(*board.Latest(), GetTickCountMs(), response);
    });
    // Whatever else was asked for (404, 405, 413, 414 ...) gets a line rather than an empty body.
    http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty())
            response.set_content(response.status == 404 ? "not found: try /metrics or /healthz\n" : "refused\n",
                                 PLAIN_TEXT);
    });
    http->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("the page could not be made\n", PLAIN_TEXT);
    });

    errno = 0;
    const int bound_port = port == 0 ? http->bind_to_any_port(host) : (http->bind_to_port(host, port) ? port : -1);
    if (bound_port < 0)
    {
        const int error = errno;
        printf(
            "Korvane Server cannot serve metrics on %s:%d%s%s. Is another program using that port? --metrics takes "
            "HOST:PORT, with an address of this machine.\n",
            host.c_str(), port, error != 0 ? ": " : "", error != 0 ? strerror(error) : "");
        return false;
    }
    listening_port = bound_port;
    board.StartPublishing(GetTickCountMs());
    // The page's threads leave the stop signals to the main thread, as the connection threads do.
    BlockStopSignals(true);
    listener = std::thread([this] {
        MakeThisABatchThread();
        http->listen_after_bind();
    });
    BlockStopSignals(false);
    // httplib's stop() only stops a server whose loop has begun: the page is not called started before.
    for (int waited_ms = 0; !http->is_running() && waited_ms < LOOP_START_MS; waited_ms++)
        SleepMs(1);
    printf("Serving metrics on http://%s:%d/metrics and health on /healthz\n", host.c_str(), bound_port);
    return true;
}
