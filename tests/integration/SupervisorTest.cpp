// The server tells a supervisor that listens (systemd's notify socket) that it is ready once it listens, that it is
// alive while its world ticks, and that it stops: here the supervisor is a datagram socket of the test's own.
#include "FakeSupervisor.h"
#include "Platform/Clock.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

TEST(Supervisor, HearsReadyThenTheWatchdogWhileTheWorldTicksThenStopping)
{
    TempFolder folder;
    FakeSupervisor supervisor(folder.File("notify"));
    ScopedEnvironment notify_socket("NOTIFY_SOCKET", folder.File("notify"));
    ScopedEnvironment watchdog("WATCHDOG_USEC", "1000000"); // 1 s: the server speaks every half second
    ServerProcess server;
    std::vector<std::string> seen;

    ASSERT_TRUE(supervisor.WaitFor("READY=1", 10000, &seen)) << "no READY=1";
    EXPECT_NE(seen.back().find("STATUS=Listening on port " + std::to_string(server.Port())), std::string::npos)
        << seen.back();
    // The watchdog is fed at every half interval while the world ticks.
    int watchdogs = 0;
    const unsigned long long until = GetTickCountMs() + 2600;
    while (GetTickCountMs() < until)
        watchdogs += supervisor.Next(int(until - GetTickCountMs())).find("WATCHDOG=1") != std::string::npos;
    EXPECT_GE(watchdogs, 4) << "WATCHDOG=1 twice a second";
    EXPECT_LE(watchdogs, 7);

    seen.clear();
    EXPECT_EQ(server.Kill(SIGTERM), 0);
    ASSERT_TRUE(supervisor.WaitFor("STOPPING=1", 1000, &seen)) << "no STOPPING=1 after SIGTERM";
}

TEST(Supervisor, AServerNoSupervisorStartedRunsAsBefore)
{
    unsetenv("NOTIFY_SOCKET");
    ServerProcess server;
    EXPECT_TRUE(server.IsRunning());
    EXPECT_EQ(server.Kill(SIGTERM), 0);
}
