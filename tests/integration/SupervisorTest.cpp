// The server tells a supervisor that listens (systemd's notify socket) that it is ready once it listens, that it is
// alive while its world ticks, and that it stops: here the supervisor is a datagram socket of the test's own.
#include "Platform/Clock.h"
#include "ServerProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{
// A notify socket the server's environment names; what it was told, message by message.
class FakeSupervisor
{
public:
    explicit FakeSupervisor(const std::string& path)
    {
        descriptor = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    ~FakeSupervisor() { close(descriptor); }

    // The next message within `timeout_ms`, or "" when none came.
    std::string Next(int timeout_ms)
    {
        pollfd watched{descriptor, POLLIN, 0};
        if (poll(&watched, 1, timeout_ms) <= 0)
            return "";
        char message[1024];
        const ssize_t length = recv(descriptor, message, sizeof(message), 0);
        return length > 0 ? std::string(message, size_t(length)) : "";
    }

    // Messages until one holds `text`; false when `timeout_ms` went by first.
    bool WaitFor(const std::string& text, int timeout_ms, std::vector<std::string>* seen)
    {
        const unsigned long long deadline = GetTickCountMs() + timeout_ms;
        while (GetTickCountMs() < deadline)
        {
            const std::string message = Next(int(deadline - GetTickCountMs()));
            if (!message.empty())
                seen->push_back(message);
            if (message.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    int descriptor = -1;
};

// Sets an environment variable for the servers this test starts, and takes it away after.
struct ScopedEnvironment
{
    ScopedEnvironment(const char* variable_name, const std::string& value) : name(variable_name)
    {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { unsetenv(name); }
    const char* name;
};
} // namespace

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
