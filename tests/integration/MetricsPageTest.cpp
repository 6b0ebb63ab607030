// The operator's metrics page (--metrics) of the real server: /healthz tells a stuck world, strangers' requests to
// the page are turned away without touching the world, and a port already taken stops the server at start-up.
// How the page fares under load is MetricsUnderLoadTest's.
#include "MetricsPage.h"
#include "FakeSupervisor.h"
#include "HealthCheck.h"
#include "Platform/Clock.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace
{
// Sends `request` as it is on a connection of its own and returns the status line of what came back, or "" when
// the page closed the connection without answering.
std::string RawRequest(int port, const std::string& request)
{
    RawConnection connection(port);
    EXPECT_TRUE(connection.IsConnected());
    // The page may close before the whole of a request too long for it has been sent: that is its answer too.
    send(connection.Descriptor(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (;;)
    {
        pollfd readable{connection.Descriptor(), POLLIN, 0};
        if (poll(&readable, 1, 5000) != 1)
            break;
        const ssize_t got = recv(connection.Descriptor(), buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        answer.append(buffer, size_t(got));
    }
    return answer.substr(0, answer.find("\r\n"));
}
} // namespace

TEST(MetricsPage, HealthTurnsUnhealthyWhileTheWorldIsStuckAndTheWatchdogFallsSilent)
{
    TempFolder folder;
    FakeSupervisor supervisor(folder.File("notify"));
    ScopedEnvironment notify_socket("NOTIFY_SOCKET", folder.File("notify"));
    ScopedEnvironment watchdog("WATCHDOG_USEC", "1000000"); // WATCHDOG=1 every half second while the world ticks
    ScopedEnvironment hooks("KORVANE_TEST_HOOKS", "1");
    MeteredServer metered;
    const int page = metered.page_port;
    std::vector<std::string> seen;
    ASSERT_TRUE(supervisor.WaitFor("WATCHDOG=1", 3000, &seen));
    const PageAnswer healthy = GetPage(page, "/healthz");
    EXPECT_EQ(healthy.status, 200);
    EXPECT_EQ(healthy.body.rfind("ok: the world ticked ", 0), 0u) << healthy.body;

    // The main loop sleeps 4 s before its next tick; the page's threads and the connections' go on.
    ASSERT_EQ(kill(metered.server.Pid(), SIGUSR2), 0);
    const unsigned long long stalled_at = GetTickCountMs();
    SleepMs(300);
    supervisor.TakeWaiting(); // what was said before the stall began
    PageAnswer stalled;
    EXPECT_TRUE(WaitUntil([&] { return (stalled = GetPage(page, "/healthz")).status == 503; }, 3500, 50))
        << "still " << stalled.status << " " << stalled.body;
    EXPECT_GE(GetTickCountMs() - stalled_at, 2000u) << "unhealthy only once the last tick is 2 s old";
    EXPECT_EQ(stalled.body.rfind("stalled: the world has not ticked for ", 0), 0u) << stalled.body;
    // The metrics are still served, and say the same.
    EXPECT_GT(ScrapeSample(page, "korvane_last_tick_age_seconds"), 2.0);
    for (const std::string& message : supervisor.TakeWaiting())
        EXPECT_EQ(message.find("WATCHDOG=1"), std::string::npos) << "fed while the world was stuck: " << message;

    // The world ticks again: healthy again, and the watchdog is fed again.
    PageAnswer recovered;
    EXPECT_TRUE(WaitUntil([&] { return (recovered = GetPage(page, "/healthz")).status == 200; }, 4000, 50));
    EXPECT_LT(GetTickCountMs() - stalled_at, 6000u);
    EXPECT_TRUE(supervisor.WaitFor("WATCHDOG=1", 1500, &seen)) << "no WATCHDOG=1 after the stall";
    EXPECT_TRUE(metered.server.IsRunning());
}

TEST(MetricsPage, StrangersRequestsAreRefusedAndTheWorldTicksOn)
{
    MeteredServer metered;
    const int page = metered.page_port;
    const unsigned long long started_ms = GetTickCountMs();
    const double ticks_before = ScrapeSample(page, "korvane_ticks_total");

    // Connections that never finish a request hold the page's threads for a second or two each, never the world.
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int connection = 0; connection < 4; connection++)
        silent.emplace_back(new RawConnection(page));
    RawConnection half(page);
    ASSERT_TRUE(half.SendBytes("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    HealthOptions game;
    game.port = metered.server.Port();
    EXPECT_TRUE(CheckServerHealth(game).healthy) << "the game answers while the page is busy";

    // Each asks the page to close the connection after its answer, as a stranger need not.
    const std::string close = "Host: x\r\nConnection: close\r\n";
    const struct
    {
        const char* what;
        std::string request;
        const char* status_line; // "" when the connection may end without one
    } refused[] = {
        {"an unknown path", "GET /admin HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 404 Not Found"},
        {"a POST", "POST /metrics HTTP/1.1\r\n" + close + "Content-Length: 2\r\n\r\n{}",
         "HTTP/1.1 405 Method Not Allowed"},
        {"a DELETE", "DELETE /healthz HTTP/1.1\r\n" + close + "\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"a POST of a large body",
         "POST /metrics HTTP/1.1\r\n" + close + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'b'), ""},
        {"a header over 8 KiB",
         "GET /metrics HTTP/1.1\r\n" + close + "X-Filler: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a huge header", "GET /metrics HTTP/1.1\r\n" + close + "X-Filler: " + std::string(1 << 20, 'a') + "\r\n\r\n",
         ""},
        {"a huge path", "GET /" + std::string(1 << 16, 'p') + " HTTP/1.1\r\n" + close + "\r\n", ""},
        {"no HTTP at all", std::string("\x16\x03\x01\x02\x00", 5) + std::string(600, '\x01') + "\r\n\r\n", ""},
    };
    for (const auto& request : refused)
    {
        const std::string status_line = RawRequest(page, request.request);
        if (*request.status_line != '\0')
        {
            EXPECT_EQ(status_line, request.status_line) << request.what;
        }
        EXPECT_EQ(status_line.find(" 200 "), std::string::npos) << request.what << ": " << status_line;
    }
    const PageAnswer unknown = GetPage(page, "/favicon.ico");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, "not found: try /metrics or /healthz\n");

    // Nothing of that touched the world: it kept ticking (30 a second; at least half that on a busy machine).
    EXPECT_EQ(GetPage(page, "/healthz").status, 200);
    const double ticks_after = ScrapeSample(page, "korvane_ticks_total");
    const double seconds = double(GetTickCountMs() - started_ms) / 1000.0;
    EXPECT_GT(ticks_after - ticks_before, 15 * seconds) << "ticks in " << seconds << " s";
    EXPECT_TRUE(metered.server.IsRunning());
}

TEST(MetricsPage, APortAlreadyTakenStopsTheServerAtStartUpSayingSo)
{
    // Held by a program of the test's own, then by another server's page (which must not share it).
    int held_port = 0;
    const Socket holder = ListenOnLoopback(&held_port);
    ASSERT_TRUE(holder.IsValid());
    MeteredServer first;
    for (const int port : {held_port, first.page_port})
    {
        const std::string address = "127.0.0.1:" + std::to_string(port);
        ServerProcess server(false, {"--metrics", address});
        EXPECT_EQ(server.WaitForExit(), 1) << address;
        EXPECT_NE(server.Console().find("Korvane Server cannot serve metrics on " + address), std::string::npos)
            << server.Console();
        EXPECT_EQ(server.CountInConsole("Waiting for Connections..."), 0) << "a server that will not run says so";
    }
    EXPECT_EQ(GetPage(first.page_port, "/healthz").status, 200) << "the first server's page is its own still";
}
