#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}
class AccountPreparer;
class MetricsBoard;
class NetworkServer;
class UserDatabase;

// The operator's HTTP page of a running world (--metrics HOST:PORT), served on threads of its own:
//   /metrics  every number of Metrics.h in Prometheus' text format;
//   /healthz  200 while the world ticks, 503 once its last tick is more than 2 s old, with a line saying which.
// Only GET is answered; any other path is 404 and any other method 405. A request reads only what the main loop
// published last and the other threads' atomic counts: it waits for no lock the world is ticked under, and a slow
// or hostile client holds one of the page's own two threads for a few seconds at most, never the world.
class MetricsServer
{
public:
    // What the page reads; all of it must outlive the page. The main loop publishes on `tick_board`.
    MetricsServer(MetricsBoard& tick_board, const NetworkServer& network_server,
                  const AccountPreparer& account_preparer, const UserDatabase& user_database);
    // Stops serving: waits for the requests under way, which their time-outs bound.
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Called by the main loop before its first tick: the board starts publishing, and the page listens on
    // `host`:`port` (port 0 takes a free one) and serves from now on, saying where on the console. False, with the
    // reason on the console, when it cannot listen there.
    bool Start(const std::string& host, int port);
    // The port the page listens on; 0 before a successful Start.
    int Port() const { return listening_port; }

private:
    MetricsBoard& board;
    const NetworkServer& network;
    const AccountPreparer& preparer;
    const UserDatabase& database;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    int listening_port = 0;
};
