#include "Encode-Decode/MessageHeaders.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <vector>

// Connections end when they should: one that nobody logs in on after a while, one that does not take its reply in
// time, and one that no thread can be started for, at once; the world ticks on through all of it, and a player who
// is logged in keeps his connection however long he is silent.

namespace
{
std::string From(const RawConnection& connection)
{
    return "127.0.0.1:" + std::to_string(connection.LocalPort());
}

// What the server's last "Stats:" line says, once one has come after the `seen` lines before it.
struct Stats
{
    float ticks_per_second = -1;
    int connections = -1;
};

Stats NextStats(const ServerProcess& server, int seen)
{
    Stats stats;
    if (!server.WaitForConsole("Stats: ", seen + 1, 12000))
        return stats;
    std::istringstream lines(server.Console());
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("Stats: ", 0) == 0)
            sscanf(line.c_str(),
                   "Stats: %f ticks/s, tick work p50 %*f ms p99 %*f ms (simulation p50 %*f ms p99 %*f ms), %d",
                   &stats.ticks_per_second, &stats.connections);
    return stats;
}

// The world ticked at close to its 30 ticks a second over the whole window, with `connections` open at its end.
void ExpectTickingWith(const ServerProcess& server, int connections)
{
    const Stats stats = NextStats(server, server.CountInConsole("Stats: "));
    EXPECT_GE(stats.ticks_per_second, 20.0f) << server.Console();
    EXPECT_EQ(stats.connections, connections);
}

// How many connections the console says were turned away for want of a thread: the sum of N over its lines
// "Turned away N connection(s): no thread could be started (...)".
int CountTurnedAwayForThreads(const std::string& console)
{
    const std::string reason = "no thread could be started";
    int total = 0;
    for (size_t at = console.find(reason); at != std::string::npos; at = console.find(reason, at + 1))
    {
        const size_t line = console.rfind('\n', at) + 1; // 0 on the first line
        int count = 0;
        if (sscanf(console.c_str() + line, "Turned away %d connection", &count) == 1)
            total += count;
    }
    return total;
}

// A player who signs up on his own connection; his user id.
unsigned int SignUp(ProtocolClient& player, const std::string& name)
{
    unsigned int id = 0;
    EXPECT_TRUE(player.IsConnected());
    EXPECT_EQ(player.Register(name, "secret", &id), HEADER_ACCEPTED);
    return id;
}
}

TEST(ConnectionLimits, ConnectionsNobodyIsLoggedInOnCloseAfterTheLoginTimeoutWhilePlayersStay)
{
    constexpr unsigned long long LOGIN_TIMEOUT_MS = 3000;
    ServerProcess server(true, {"--login-timeout-seconds", "3"});
    const std::string closed_line = ": nobody logged in on it within 3 s.\n";
    const unsigned long long connected = GetTickCountMs();
    RawConnection idle(server.Port()), guesser(server.Port());
    ProtocolClient ann(server.Port()), bob(server.Port());
    const unsigned int ann_id = SignUp(ann, "ann");
    const unsigned int bob_id = SignUp(bob, "bob");
    // A refused login is no login.
    std::string reply;
    ASSERT_TRUE(guesser.SendCredentials(HEADER_LOGIN, "ann", "wrong"));
    ASSERT_TRUE(guesser.ReceiveFrame(&reply));
    EXPECT_EQ(reply, std::string(1, HEADER_REFUSED));

    // Bob logs out half way: his connection's wait for a login begins again.
    SleepMs(unsigned(LOGIN_TIMEOUT_MS / 2));
    const unsigned long long logging_out = GetTickCountMs();
    ASSERT_EQ(bob.Logout(bob_id), HEADER_LOGOUT_DONE);

    EXPECT_TRUE(idle.WaitUntilClosed(int(LOGIN_TIMEOUT_MS) + 5000));
    EXPECT_TRUE(guesser.WaitUntilClosed(2000));
    EXPECT_GE(GetTickCountMs() - connected, LOGIN_TIMEOUT_MS) << "closed before its time";
    EXPECT_TRUE(server.WaitForConsole("Closed a connection from " + From(idle) + closed_line));
    EXPECT_TRUE(server.WaitForConsole("Closed a connection from " + From(guesser) + closed_line));

    // Bob's connection goes a whole timeout after his logout, and it is the third to go.
    ASSERT_TRUE(server.WaitForConsole(closed_line, 3, int(LOGIN_TIMEOUT_MS) + 5000)) << server.Console();
    EXPECT_GE(GetTickCountMs() - logging_out, LOGIN_TIMEOUT_MS) << "bob's connection went before its time";
    EXPECT_EQ(bob.Hangar(bob_id), 0) << "no reply on a closed connection";

    // Ann has been silent for more than two timeouts, logged in all along: her connection is open and served.
    const unsigned long long two_timeouts = connected + 2 * LOGIN_TIMEOUT_MS + 500;
    if (GetTickCountMs() < two_timeouts)
        SleepMs(unsigned(two_timeouts - GetTickCountMs()));
    HangarReply hangar;
    EXPECT_EQ(ann.Hangar(ann_id, &hangar), HEADER_HANGAR);
    EXPECT_EQ(server.CountInConsole(closed_line), 3);
    EXPECT_TRUE(server.IsRunning());
}

TEST(ConnectionLimits, PeerThatDoesNotTakeItsReplyIsDroppedAfterTheSendDeadlineAndTheWorldTicksOn)
{
    ServerProcess server(true, {"--send-timeout-ms", "1000", "--stats"});
    ProtocolClient ann(server.Port());
    const unsigned int ann_id = SignUp(ann, "ann");

    // A pilot with the smallest receive buffer the system allows asks for the whole world, the largest reply
    // there is, again and again, and reads none of it.
    RawConnection sleeper(server.Port(), nullptr, 1);
    std::string accepted;
    ASSERT_TRUE(sleeper.SendCredentials(HEADER_REGISTER, "sleeper", "secret"));
    ASSERT_TRUE(sleeper.ReceiveFrame(&accepted));
    ASSERT_EQ(accepted[0], HEADER_ACCEPTED);
    const std::string dropped_line = "Closed a connection from " + From(sleeper) + ": a reply of ";
    const unsigned long long deadline = GetTickCountMs() + 30000;
    int asked = 0;
    while (server.CountInConsole(dropped_line) == 0 && GetTickCountMs() < deadline &&
           sleeper.SendFrame(std::string(1, HEADER_DEAD)))
    {
        asked++;
        SleepMs(20);
    }
    ASSERT_TRUE(server.WaitForConsole(dropped_line)) << "after " << asked << " requests:\n" << server.Console();
    EXPECT_TRUE(server.WaitForConsole(" bytes was not taken within 1000 ms.\n"));
    EXPECT_TRUE(server.WaitForConsole("Client " + From(sleeper) + " exited.\n"));

    // The server dropped what the sleeper had not taken instead of keeping it for him: his end was reset, where
    // an orderly close would wait behind the untaken bytes for ever.
    tcp_info state{};
    const unsigned long long reset_deadline = GetTickCountMs() + 5000;
    do
    {
        socklen_t size = sizeof(state);
        ASSERT_EQ(getsockopt(sleeper.Descriptor(), IPPROTO_TCP, TCP_INFO, &state, &size), 0);
        if (state.tcpi_state != TCP_CLOSE)
            SleepMs(10);
    } while (state.tcpi_state != TCP_CLOSE && GetTickCountMs() < reset_deadline);
    EXPECT_EQ(state.tcpi_state, TCP_CLOSE);

    // Ann never waited for him: the world ticked on at its pace, and she is served with only her connection open.
    ExpectTickingWith(server, 1);
    EXPECT_EQ(ann.Hangar(ann_id), HEADER_HANGAR);
    EXPECT_TRUE(server.IsRunning());
}

TEST(ConnectionLimits, ConnectionsNoThreadCanStartForAreTurnedAwayUntilTheSystemAllowsMore)
{
    // The system's limit on one user's processes and threads, which root is exempt from.
    ServerProcess server(true, {"--stats"}, ServerUser::UNPRIVILEGED);
    ASSERT_GT(server.Pid(), 0);
    ProtocolClient ann(server.Port());
    const unsigned int ann_id = SignUp(ann, "ann");

    // No further thread of the server's user may start; ann's is already there.
    ASSERT_TRUE(server.SetSoftLimit(RLIMIT_NPROC, 1));
    constexpr int KNOCKS = 5;
    std::vector<std::unique_ptr<RawConnection>> knocks;
    for (int knock = 0; knock < KNOCKS; knock++)
    {
        knocks.emplace_back(new RawConnection(server.Port()));
        ASSERT_TRUE(knocks.back()->IsConnected());
        EXPECT_TRUE(knocks.back()->WaitUntilClosed()) << "knock " << knock << " was let in without a thread";
    }
    const unsigned long long told_deadline = GetTickCountMs() + 5000;
    while (CountTurnedAwayForThreads(server.Console()) < KNOCKS && GetTickCountMs() < told_deadline)
        SleepMs(50);
    EXPECT_EQ(CountTurnedAwayForThreads(server.Console()), KNOCKS) << server.Console();
    EXPECT_EQ(server.CountInConsole("no thread could be started (Resource temporarily unavailable).\n"),
              server.CountInConsole("no thread could be started"));
    for (const auto& knock : knocks)
        EXPECT_EQ(server.CountInConsole("Accepted client " + From(*knock) + "\n"), 0);

    // The server goes on without them: the world ticks, ann is served, and the knocks are not counted as open.
    ExpectTickingWith(server, 1);
    EXPECT_EQ(ann.Hangar(ann_id), HEADER_HANGAR);

    // Once threads may start again, so may connections.
    ASSERT_TRUE(server.SetSoftLimit(RLIMIT_NPROC, RLIM_INFINITY));
    RawConnection later(server.Port());
    std::string reply;
    ASSERT_TRUE(later.SendCredentials(HEADER_LOGIN, "ann", "wrong"));
    ASSERT_TRUE(later.ReceiveFrame(&reply)) << server.Console();
    EXPECT_EQ(reply, std::string(1, HEADER_REFUSED));
    EXPECT_TRUE(server.WaitForConsole("Accepted client " + From(later) + "\n"));
    EXPECT_TRUE(server.IsRunning());
}
