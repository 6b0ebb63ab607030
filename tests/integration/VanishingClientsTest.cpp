#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

// A connection may drop at any moment of an exchange: after the length of a request, inside its body, while the
// reply is on its way, with a reset right behind a whole request, or closed before the answers come. Whatever the
// moment, that connection's thread ends at once, the server lives on, and a pilot in flight sees the world tick on
// without a pause.

namespace
{
enum class Moment
{
    AfterLength,        // the 4-byte length of a request, then nothing
    InsideBody,         // the length and half of the body
    DuringReply,        // while replies far larger than its receive buffer are on their way
    ResetAfterRequest,  // a reset right behind a whole request
    CloseAfterRequests, // two whole requests, then an orderly close before the first answer comes
};

struct VanishCase
{
    const char* name;
    std::vector<Moment> moments;
};

// How many connections drop at each moment in one run, all of them open together.
constexpr int VANISHERS_PER_MOMENT = 20;
// Far smaller than the whole-world reply; the system rounds it up to its minimum (about 2 KiB).
constexpr int TINY_RECEIVE_BUFFER = 1;
// Whole-world requests sent at once: the server answers one a tick, so it still has replies to write (about a
// second's worth) when the connection goes.
constexpr int QUEUED_WORLD_REQUESTS = 30;
// The longest the flying pilot may wait for the world's time to move on.
constexpr unsigned long long LONGEST_STALL_MS = 1500;

std::string CredentialsBody(char header, const std::string& name, const std::string& password)
{
    EncodeModule encode;
    encode.StartEncode();
    encode.PutHeader(header);
    encode.PutString(name.data(), int(name.size()));
    encode.PutString(password.data(), int(password.size()));
    std::string body(encode.GetBuffer(), size_t(encode.GetBufferLength()));
    free(encode.GetBuffer());
    return body;
}

// What the server's side of the connection from `peer_port` still holds, as the system's table of TCP sockets
// tells it: bytes written but not yet taken by the peer, and bytes received but not yet read by the server.
struct ServerQueues
{
    bool found = false;
    unsigned long unsent = 0;
    unsigned long unread = 0;
};

ServerQueues ReadServerQueues(int server_port, int peer_port)
{
    ServerQueues queues;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line))
    {
        unsigned local_address, local_port, remote_address, remote_port, state;
        unsigned long unsent, unread;
        if (sscanf(line.c_str(), " %*d: %x:%x %x:%x %x %lx:%lx", &local_address, &local_port, &remote_address,
                   &remote_port, &state, &unsent, &unread) == 7 &&
            int(local_port) == server_port && int(remote_port) == peer_port)
        {
            queues.found = true;
            queues.unsent = unsent;
            queues.unread = unread;
        }
    }
    return queues;
}

void PrintTo(const VanishCase& vanish_case, std::ostream* out)
{
    *out << vanish_case.name;
}

struct Vanisher
{
    Moment moment;
    int index;
    std::unique_ptr<RawConnection> connection;
    int port = 0;
};

class VanishingClientsTest : public ::testing::TestWithParam<VanishCase>
{
protected:
    // Only the dropped connections can end these threads: no half-sent frame times out during the test.
    ServerProcess server{true, {"--frame-timeout-ms", "60000"}};
    std::unique_ptr<ProtocolClient> ann;
    unsigned int ann_id = 0;
    const std::string ann_login = CredentialsBody(HEADER_LOGIN, "ann", "secret");

    // A sign-up of the vanisher's own, which the server grants (a second one is refused).
    static std::string SignUpBody(const Vanisher& vanisher)
    {
        return CredentialsBody(HEADER_REGISTER, "v" + std::to_string(vanisher.index), "pw");
    }

    // What ann's flight saw, read once its thread has ended.
    std::thread flight;
    std::atomic<bool> flying{false};
    char unexpected_header = 0;
    int time_advances = 0;
    unsigned long long longest_stall_ms = 0;

    void TearDown() override { Land(); }

    // Ann signs up, takes a Cheetah out and asks for the world every 20 ms on a thread of her own, timing how
    // long the server's time stands still between her replies.
    void TakeOff()
    {
        ann.reset(new ProtocolClient(server.Port()));
        ASSERT_EQ(ann->Register("ann", "secret", &ann_id), HEADER_ACCEPTED);
        HangarReply hangar;
        ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR);
        ASSERT_EQ(ann->Buy(ann_id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        Snapshot snapshot;
        ASSERT_EQ(ann->Spawn(ann_id, hangar.hangar, &snapshot), HEADER_UPDATE);
        ASSERT_NE(snapshot.Find(ann_id), nullptr);

        flying = true;
        flight = std::thread([this, start_time = snapshot.time] {
            // A ship cruises on its own: ann holds the brake, so she is still within docking reach of the
            // headquarters however long the drops take on a busy machine.
            UserData brake;
            brake.SetKeyboardState(8);
            unsigned int last_time = start_time;
            unsigned long long last_advance = GetTickCountMs();
            while (flying)
            {
                Snapshot now;
                const char header = ann->Update(ann_id, 0, "", &now, &brake);
                if (header != HEADER_UPDATE)
                {
                    unexpected_header = header == 0 ? -1 : header;
                    break;
                }
                if (now.time > last_time)
                {
                    longest_stall_ms = std::max(longest_stall_ms, GetTickCountMs() - last_advance);
                    last_advance = GetTickCountMs();
                    last_time = now.time;
                    time_advances++;
                }
                SleepMs(20);
            }
            longest_stall_ms = std::max(longest_stall_ms, GetTickCountMs() - last_advance);
        });
    }

    void Land()
    {
        flying = false;
        if (flight.joinable())
            flight.join();
    }

    // Sends the part of an exchange this connection gets through before it goes.
    void Begin(Vanisher& vanisher)
    {
        RawConnection& connection = *vanisher.connection;
        switch (vanisher.moment)
        {
        case Moment::AfterLength: ASSERT_TRUE(connection.SendLength(int(ann_login.size()))); break;
        case Moment::InsideBody:
            ASSERT_TRUE(connection.SendLength(int(ann_login.size())));
            ASSERT_TRUE(connection.SendBytes(ann_login.substr(0, ann_login.size() / 2)));
            break;
        case Moment::DuringReply:
        {
            // Only a pilot who has logged in may watch the world.
            std::string accepted;
            ASSERT_TRUE(connection.SendFrame(SignUpBody(vanisher)));
            ASSERT_TRUE(connection.ReceiveFrame(&accepted));
            for (int request = 0; request < QUEUED_WORLD_REQUESTS; request++)
                ASSERT_TRUE(connection.SendFrame(std::string(1, HEADER_DEAD)));
            break;
        }
        case Moment::ResetAfterRequest:
            // A sign-up the server grants, reset after 0 to 9 ms: before the server read it, or while the
            // answer waits for the next tick.
            ASSERT_TRUE(connection.SendFrame(SignUpBody(vanisher)));
            SleepMs(unsigned(vanisher.index % 10));
            connection.Reset();
            break;
        case Moment::CloseAfterRequests:
            // The first answer meets a closed connection, which the peer's system resets; the second is
            // written to a connection already reset.
            ASSERT_TRUE(connection.SendFrame(SignUpBody(vanisher)));
            ASSERT_TRUE(connection.SendFrame(SignUpBody(vanisher)));
            connection.Close();
            break;
        }
    }

    // The connection is where its moment says when it goes.
    void ExpectInPlace(const Vanisher& vanisher)
    {
        SCOPED_TRACE(vanisher.port);
        if (vanisher.moment == Moment::AfterLength || vanisher.moment == Moment::InsideBody)
        {
            // The server's thread has read all that came and waits for the rest of the frame.
            const unsigned long long deadline = GetTickCountMs() + 5000;
            ServerQueues queues = ReadServerQueues(server.Port(), vanisher.port);
            while ((!queues.found || queues.unread > 0) && GetTickCountMs() < deadline)
            {
                SleepMs(5);
                queues = ReadServerQueues(server.Port(), vanisher.port);
            }
            EXPECT_TRUE(queues.found);
            EXPECT_EQ(queues.unread, 0u);
        }
        if (vanisher.moment == Moment::DuringReply)
        {
            // The first reply has begun to arrive, does not fit, and the server has more of it to write.
            const int descriptor = vanisher.connection->Descriptor();
            int available = 0;
            const unsigned long long deadline = GetTickCountMs() + 5000;
            while ((ioctl(descriptor, FIONREAD, &available) != 0 || available < 4) && GetTickCountMs() < deadline)
                SleepMs(5);
            ASSERT_GE(available, 4) << "no reply came";
            unsigned char prefix[4];
            ASSERT_EQ(recv(descriptor, prefix, 4, MSG_PEEK), 4);
            const int length = int(prefix[0] | prefix[1] << 8 | prefix[2] << 16 | unsigned(prefix[3]) << 24);
            EXPECT_LT(available, 4 + length) << "the whole-world reply fitted the receive buffer";
            EXPECT_GT(ReadServerQueues(server.Port(), vanisher.port).unsent, 0u);
        }
    }

    // Ends the connection: the even ones close, the odd ones reset.
    static void Vanish(Vanisher& vanisher)
    {
        if (vanisher.index % 2 == 0)
            vanisher.connection->Close();
        else
            vanisher.connection->Reset();
    }

    bool Includes(Moment moment) const
    {
        const std::vector<Moment>& moments = GetParam().moments;
        return std::find(moments.begin(), moments.end(), moment) != moments.end();
    }
};
}

TEST_P(VanishingClientsTest, DroppedConnectionsEndTheirThreadsAndThePilotFliesOn)
{
    ASSERT_NO_FATAL_FAILURE(TakeOff());
    const unsigned long long flight_started = GetTickCountMs();
    SleepMs(300);

    // All of them connect and are let in before the first one goes.
    std::vector<Vanisher> vanishers;
    std::map<int, int> exits_per_port; // the system may hand a port out again once it is free
    for (Moment moment : GetParam().moments)
    {
        for (int index = 0; index < VANISHERS_PER_MOMENT; index++)
        {
            Vanisher vanisher{moment, index, nullptr, 0};
            const int receive_buffer = moment == Moment::DuringReply ? TINY_RECEIVE_BUFFER : 0;
            vanisher.connection.reset(new RawConnection(server.Port(), nullptr, receive_buffer));
            ASSERT_TRUE(vanisher.connection->IsConnected());
            vanisher.port = vanisher.connection->LocalPort();
            ASSERT_TRUE(server.WaitForConsole("Accepted client 127.0.0.1:" + std::to_string(vanisher.port) + "\n",
                                              ++exits_per_port[vanisher.port]));
            vanishers.push_back(std::move(vanisher));
        }
    }
    for (Vanisher& vanisher : vanishers)
        ASSERT_NO_FATAL_FAILURE(Begin(vanisher));
    for (const Vanisher& vanisher : vanishers)
        ExpectInPlace(vanisher);
    for (Vanisher& vanisher : vanishers)
        Vanish(vanisher);

    // Every thread ends on its own connection's end, within seconds and not on a timeout (the frame timeout is a
    // minute). The sign-ups among them are hashed a few at a time first, which takes seconds on a busy machine.
    const unsigned long long exits_deadline = GetTickCountMs() + 20000;
    for (const auto& [port, exits] : exits_per_port)
    {
        if (!server.IsRunning())
            break;
        const int time_left = int(std::max(exits_deadline, GetTickCountMs()) - GetTickCountMs());
        EXPECT_TRUE(server.WaitForConsole("Client 127.0.0.1:" + std::to_string(port) + " exited.\n", exits, time_left))
            << "the thread of the connection from port " << port << " did not end";
    }
    // Writing to a reset connection did not end the server (by SIGPIPE or otherwise).
    if (!server.IsRunning())
    {
        const int status = server.WaitForExit(0);
        FAIL() << "the server ended with status " << status << (status == 128 + SIGPIPE ? " (SIGPIPE)" : "")
               << "; console:\n"
               << server.Console();
    }

    if (Includes(Moment::DuringReply) || Includes(Moment::ResetAfterRequest) || Includes(Moment::CloseAfterRequests))
    {
        EXPECT_GE(server.CountInConsole("Client thread is closing.\n"), 1)
            << "the server wrote replies to connections that were already gone";
    }

    // Ann flies on for a while after the drops; the world never stood still for her.
    SleepMs(1500);
    Land();
    const unsigned long long flight_ms = GetTickCountMs() - flight_started;
    EXPECT_EQ(unexpected_header, 0) << "ann's flight update was answered with header " << int(unexpected_header)
                                    << " (-1: no reply)";
    EXPECT_LT(longest_stall_ms, LONGEST_STALL_MS);
    EXPECT_GE(time_advances, int(flight_ms / 200))
        << "ann saw the time move on only " << time_advances << " times in " << flight_ms << " ms";

    // Ann still has whole exchanges: a chat line in flight, then landing; and a newcomer signs up.
    Snapshot snapshot;
    ASSERT_EQ(ann->Update(ann_id, 0, "still here", &snapshot), HEADER_UPDATE);
    EXPECT_EQ(snapshot.chats[4], "ann: still here");
    const Displayable* ship = snapshot.Find(ann_id);
    ASSERT_NE(ship, nullptr);
    float x, y, z;
    ship->GetPosition(x, y, z);
    HangarReply hangar;
    ASSERT_EQ(ann->Hangar(ann_id, &hangar), HEADER_HANGAR)
        << "ann's ship at (" << x << ", " << y << ", " << z << "), health " << ship->GetHealth();
    EXPECT_EQ(hangar.hangar.GetShipType(0), SHIP_CHEETAH);
    ProtocolClient newcomer(server.Port());
    EXPECT_EQ(newcomer.Register("bob", "pw"), HEADER_ACCEPTED);
    EXPECT_TRUE(server.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(VanishingClients, VanishingClientsTest,
                         ::testing::Values(VanishCase{"AfterTheLength", {Moment::AfterLength}},
                                           VanishCase{"InsideTheBody", {Moment::InsideBody}},
                                           VanishCase{"DuringTheReply", {Moment::DuringReply}},
                                           VanishCase{"ResetAfterTheRequest", {Moment::ResetAfterRequest}},
                                           VanishCase{"ClosedBeforeTheAnswers", {Moment::CloseAfterRequests}},
                                           VanishCase{"AllAtOnce",
                                                      {Moment::AfterLength, Moment::InsideBody, Moment::DuringReply,
                                                       Moment::ResetAfterRequest, Moment::CloseAfterRequests}}),
                         [](const ::testing::TestParamInfo<VanishCase>& param_info) {
                             return std::string(param_info.param.name);
                         });
