#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <vector>

// Strangers who open connection after connection, or begin requests and never finish them, cost the server
// only what its limits allow: the world goes on ticking and a real player can still sign up and fly.

namespace
{
using Connections = std::vector<std::unique_ptr<RawConnection>>;

// The server closed it: the peer reads the end of the stream (or a reset).
bool IsClosedByServer(const RawConnection& connection)
{
    pollfd watch{connection.Descriptor(), POLLIN, 0};
    if (poll(&watch, 1, 0) != 1)
        return false;
    char byte;
    return recv(connection.Descriptor(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

int CountClosed(const Connections& connections)
{
    int closed = 0;
    for (const auto& connection : connections)
        closed += IsClosedByServer(*connection);
    return closed;
}

// Waits until at least `expected` are closed; how many are.
int WaitUntilClosed(const Connections& connections, int expected, int timeout_ms = 10000)
{
    const unsigned long long deadline = GetTickCountMs() + unsigned(timeout_ms);
    int closed = CountClosed(connections);
    while (closed < expected && GetTickCountMs() < deadline)
    {
        SleepMs(20);
        closed = CountClosed(connections);
    }
    return closed;
}

std::string Int(int value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++)
        bytes[i] = char(unsigned(value) >> (8 * i));
    return bytes;
}

std::string LoginBody(const std::string& name, const std::string& password)
{
    return std::string(1, HEADER_LOGIN) + Int(int(name.size())) + name + Int(int(password.size())) + password;
}

// Sum of the counts in every "Turned away N connection(s)" line of the console.
int SumTurnedAway(const std::string& console)
{
    std::istringstream lines(console);
    std::string line;
    int total = 0;
    while (std::getline(lines, line))
    {
        int count = 0;
        if (sscanf(line.c_str(), "Turned away %d connection", &count) == 1)
            total += count;
    }
    return total;
}

class FloodTest : public ::testing::Test
{
protected:
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<ProtocolClient> ann;
    unsigned int ann_id = 0;
    unsigned int last_time = 0;
    int chats = 0;
    unsigned long long last_chat_ms = 0;

    void Start(const std::vector<std::string>& flags)
    {
        server.reset(new ServerProcess(true, flags));
        ann.reset(new ProtocolClient(server->Port()));
        ann_id = SignUpAndTakeOff(*ann, "ann");
    }

    // A new pilot with a Cheetah in slot 0, in flight; his user id.
    static unsigned int SignUpAndTakeOff(ProtocolClient& pilot, const std::string& name)
    {
        unsigned int id = 0;
        HangarReply hangar;
        EXPECT_EQ(pilot.Register(name, "secret", &id), HEADER_ACCEPTED);
        EXPECT_EQ(pilot.Hangar(id, &hangar), HEADER_HANGAR);
        EXPECT_EQ(pilot.Buy(id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        Snapshot snapshot;
        EXPECT_EQ(pilot.Spawn(id, hangar.hangar, &snapshot), HEADER_UPDATE);
        EXPECT_NE(snapshot.Find(id), nullptr);
        return id;
    }

    // Ann chats and is answered with a world that has ticked on since her last look, her line in it.
    void ExpectWorldGoesOn()
    {
        // A player posts one line a second at most.
        const unsigned long long chat_allowed_ms = last_chat_ms + 1100;
        if (GetTickCountMs() < chat_allowed_ms)
            SleepMs(unsigned(chat_allowed_ms - GetTickCountMs()));
        last_chat_ms = GetTickCountMs();
        const std::string chat = "still here " + std::to_string(++chats);
        Snapshot snapshot;
        ASSERT_EQ(ann->Update(ann_id, 0, chat, &snapshot), HEADER_UPDATE);
        EXPECT_EQ(snapshot.chats[4], "ann: " + chat);
        // Two requests may fall between the same two ticks: ask until the next one has come.
        const unsigned long long deadline = GetTickCountMs() + 5000;
        while (snapshot.time <= last_time && GetTickCountMs() < deadline)
        {
            SleepMs(10);
            ASSERT_EQ(ann->Update(ann_id, 0, "", &snapshot), HEADER_UPDATE);
        }
        EXPECT_GT(snapshot.time, last_time);
        EXPECT_NE(snapshot.Find(ann_id), nullptr);
        last_time = snapshot.time;
    }

    // Someone who was not there before the flood signs up, takes off and flies a few ticks.
    void ExpectNewcomerFlies(const std::string& name)
    {
        ProtocolClient pilot(server->Port());
        ASSERT_TRUE(pilot.IsConnected());
        const unsigned int id = SignUpAndTakeOff(pilot, name);
        unsigned int time = 0;
        for (int update = 0; update < 5; update++)
        {
            Snapshot snapshot;
            ASSERT_EQ(pilot.Update(id, time, "", &snapshot), HEADER_UPDATE);
            EXPECT_NE(snapshot.Find(id), nullptr);
            time = snapshot.time;
            SleepMs(40);
        }
    }
};
}

TEST_F(FloodTest, ConnectionsBeyondTheLimitsAreTurnedAwayAndPlayersFlyOn)
{
    Start({});
    ExpectWorldGoesOn();

    // 2000 attempts from one address, all held open: only the per-address share may stay.
    RaiseOwnDescriptorLimit(2100);
    Connections flood;
    int connected = 0;
    for (int attempt = 0; attempt < 2000; attempt++)
    {
        flood.emplace_back(new RawConnection(server->Port(), "127.0.0.2"));
        connected += flood.back()->IsConnected();
    }
    ASSERT_EQ(connected, 2000) << "every attempt reaches the server, which then decides";
    EXPECT_EQ(WaitUntilClosed(flood, 2000 - 256), 2000 - 256);
    ExpectWorldGoesOn();
    ExpectNewcomerFlies("bob");
    SleepMs(200);
    EXPECT_EQ(CountClosed(flood), 2000 - 256) << "the 256 that were let in stay open";
    EXPECT_EQ(server->CountInConsole("Accepted client 127.0.0.2:"), 256);

    // Told on the console, but not once per connection: every one is counted in a few lines.
    EXPECT_TRUE(server->WaitForConsole("Turned away "));
    const unsigned long long deadline = GetTickCountMs() + 5000;
    while (SumTurnedAway(server->Console()) < 2000 - 256 && GetTickCountMs() < deadline)
        SleepMs(50);
    EXPECT_EQ(SumTurnedAway(server->Console()), 2000 - 256);
    EXPECT_LE(server->CountInConsole("Turned away "), 15);
    EXPECT_TRUE(server->WaitForConsole("connections: too many open (at most 1024 in all, 256 from one address).\n"));

    // Once the flood lets go, its address has its share back.
    flood.clear();
    bool served = false;
    for (int attempt = 0; attempt < 50 && !served; attempt++)
    {
        RawConnection again(server->Port(), "127.0.0.2");
        std::string reply;
        served = again.SendFrame(LoginBody("nobody", "pw")) && again.ReceiveFrame(&reply, 2000) &&
                 reply == std::string(1, HEADER_REFUSED);
        if (!served)
            SleepMs(100);
    }
    EXPECT_TRUE(served);
    ExpectWorldGoesOn();
    EXPECT_TRUE(server->IsRunning());
}

TEST_F(FloodTest, RequestsLeftHalfSentAreClosedAfterTheFrameTimeout)
{
    Start({"--frame-timeout-ms", "500"});
    RawConnection idle(server->Port());
    ASSERT_TRUE(idle.IsConnected());

    // 500 requests that stop: inside the length, after it, inside the body. Two addresses, each within its
    // share, so that only the timeout can end them.
    const std::string login = Int(int(LoginBody("ann", "secret").size())) + LoginBody("ann", "secret");
    const size_t cuts[] = {1, 2, 3, 4, 5, login.size() - 1};
    Connections stalled;
    for (int i = 0; i < 500; i++)
    {
        stalled.emplace_back(new RawConnection(server->Port(), i % 2 == 0 ? "127.0.0.2" : "127.0.0.3"));
        ASSERT_TRUE(stalled.back()->SendBytes(login.substr(0, cuts[i % 6])));
    }
    ExpectWorldGoesOn();
    EXPECT_EQ(WaitUntilClosed(stalled, 500), 500);
    ExpectWorldGoesOn();
    ExpectNewcomerFlies("bob");

    // Silence between requests is no fault: the idle connection outlived every deadline and is still served.
    EXPECT_FALSE(IsClosedByServer(idle));
    ASSERT_TRUE(idle.SendFrame(LoginBody("ann", "secret")));
    std::string reply;
    ASSERT_TRUE(idle.ReceiveFrame(&reply));
    EXPECT_EQ(reply[0], HEADER_ACCEPTED);
    EXPECT_TRUE(server->IsRunning());
}

TEST_F(FloodTest, StatsPrintsAStatusLineEveryFewSeconds)
{
    Start({"--stats"});
    // The first window is busy: ann signed up, took off, and now flies and chats.
    for (int update = 0; update < 10; update++)
        ExpectWorldGoesOn();
    ASSERT_TRUE(server->WaitForConsole("Stats: ", 1, 12000));

    std::istringstream lines(server->Console());
    std::string line;
    std::vector<std::string> stats;
    while (std::getline(lines, line))
        if (line.rfind("Stats: ", 0) == 0)
            stats.push_back(line);
    ASSERT_GE(stats.size(), 1u);
    float ticks = 0, p50 = 0, p99 = 0, simulation_p50 = 0, simulation_p99 = 0, requests = 0;
    int connections = 0, flying = 0, objects = 0;
    ASSERT_EQ(sscanf(stats[0].c_str(),
                     "Stats: %f ticks/s, tick work p50 %f ms p99 %f ms (simulation p50 %f ms p99 %f ms), "
                     "%d connections, %d flying, %d objects, %f requests/s",
                     &ticks, &p50, &p99, &simulation_p50, &simulation_p99, &connections, &flying, &objects, &requests),
              9)
        << stats[0];
    EXPECT_GT(ticks, 0);
    EXPECT_LE(p50, p99);
    EXPECT_LE(simulation_p50, p50) << "the simulation is a part of the tick's work";
    EXPECT_LE(simulation_p50, simulation_p99);
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(flying, 1);
    EXPECT_GT(objects, 1) << "ann's ship and the world around it";
    // Her sign-up, take-off and ten updates fell in the 5-second window: at least ten requests.
    EXPECT_GE(requests, 10 / 5.0f);
}
