/*
 * Exercises NetworkServer and NetworkClient over real loopback sockets, with RawConnection acting
 * as a peer that writes and reads frames directly. The fixture's server listens on 127.0.0.1.
 * Tests wait for requests to show as pending, then select one with ReceiveData or with a
 * BeginRound/NextInRound pass. They reply with SendData, which answers the request selected last.
 * Rounds serve addresses in turn, longest-waiting first, and cover only requests pending when the
 * round began; other tests cover connection numbers and closing, the client's in-flight requests,
 * connection limits, the login timeout and the socket options of accepted connections.
 */
#include "Network/NetworkServer.h"
#include "Network/NetworkClient.h"
#include "Platform/Clock.h"
#include "Platform/Socket.h"
#include "RawConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace
{
// Copies the bytes of text into a fresh malloc'd buffer with no terminator added; the length is
// passed separately to SendData, and the test never frees the buffer itself.
char* CopyToHeap(const std::string& text)
{
    char* buffer = static_cast<char*>(malloc(text.size()));
    memcpy(buffer, text.data(), text.size());
    return buffer;
}

class NetworkServerTest : public ::testing::Test
{
protected:
    // Port 0 lets the system choose a free port, which tests read back with GetPort.
    NetworkServer server{0, "127.0.0.1"};

    void SetUp() override { ASSERT_TRUE(server.IsListening()); }

    bool WaitForPending(int count)
    {
        // Polls every millisecond for up to five seconds, since a request reaches the server's
        // pending count only some time after the peer's send returns.
        unsigned long long deadline = GetTickCountMs() + 5000;
        while (server.CountPendingRequests() != count)
        {
            if (GetTickCountMs() > deadline)
                return false;
            SleepMs(1);
        }
        return true;
    }

    // Selects the next pending request and returns its bytes as a string bounded by the reported
    // length.
    std::string SelectedRequest()
    {
        EXPECT_TRUE(server.ReceiveData());
        return std::string(server.GetReceivedData(), size_t(server.GetReceivedDataLength()));
    }

    // Replies to whichever request was selected last, by ReceiveData or NextInRound.
    void Answer(const std::string& reply) { server.SendData(CopyToHeap(reply), int(reply.size())); }
};
}

TEST_F(NetworkServerTest, ARoundTakesTheAddressesInTurnLongestWaitingFirst)
{
    // Three requests from one address, then one each from two others.
    const std::vector<std::pair<std::string, const char*>> arrivals = {
        {"a1", "127.0.0.2"}, {"a2", "127.0.0.2"}, {"a3", "127.0.0.2"}, {"b1", "127.0.0.3"}, {"c1", "127.0.0.1"}};
    // Each arrival waits until the pending count has grown before the next is sent, so the server
    // sees them in exactly this order.
    std::vector<std::unique_ptr<RawConnection>> peers;
    for (const auto& arrival : arrivals)
    {
        peers.emplace_back(new RawConnection(server.GetPort(), arrival.second));
        ASSERT_TRUE(peers.back()->SendFrame(arrival.first));
        ASSERT_TRUE(WaitForPending(int(peers.size())));
    }
    // BeginRound returns how many requests the round covers: all five pending.
    EXPECT_EQ(server.BeginRound(), 5);
    std::vector<std::string> order;
    while (server.NextInRound())
    {
        order.emplace_back(server.GetReceivedData(), size_t(server.GetReceivedDataLength()));
        Answer("to " + order.back());
        // The first pass takes one per address, oldest first: a1, then b1, then c1; stopping after
        // two leaves a2, a3 and c1 pending.
        if (order.size() == 2)
            break; // the round's time is up
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1"}));

    // What the round left waits longest: the next round takes it first, still one per address per pass.
    RawConnection late(server.GetPort(), "127.0.0.4");
    ASSERT_TRUE(late.SendFrame("d1"));
    ASSERT_TRUE(WaitForPending(4));
    // Four are pending: a2, a3, c1 and d1.
    EXPECT_EQ(server.BeginRound(), 4);
    order.clear();
    while (server.NextInRound())
    {
        order.emplace_back(server.GetReceivedData(), size_t(server.GetReceivedDataLength()));
        Answer("to " + order.back());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "c1", "d1", "a3"}));
    // Every peer, whichever round answered it, gets the reply made from its own request.
    for (size_t i = 0; i < arrivals.size(); i++)
    {
        std::string reply;
        ASSERT_TRUE(peers[i]->ReceiveFrame(&reply));
        EXPECT_EQ(reply, "to " + arrivals[i].first);
    }
}

TEST_F(NetworkServerTest, PeerAndAddressOfTheSelectedRequest)
{
    RawConnection peer(server.GetPort());
    ASSERT_TRUE(peer.SendFrame("x"));
    ASSERT_TRUE(WaitForPending(1));
    ASSERT_TRUE(server.ReceiveData());
    EXPECT_STREQ(server.GetReceivedIp(), "127.0.0.1");
    // The reported port is the peer's own local port, which tells apart connections from one
    // address.
    EXPECT_EQ(server.GetReceivedPort(), peer.LocalPort());
    Answer("y");
}

TEST_F(NetworkServerTest, EveryConnectionCanHaveARequestWaitingAndOneRoundAnswersThemAll)
{
    // More than a world's worth of pilots asking at once: none waits to be let in, none is left for later.
    constexpr int PEERS = 120;
    std::vector<std::unique_ptr<RawConnection>> peers;
    // All 120 requests are sent before any is answered, so every connection has one pending at
    // once.
    for (int i = 0; i < PEERS; i++)
    {
        peers.emplace_back(new RawConnection(server.GetPort()));
        ASSERT_TRUE(peers.back()->SendFrame("request " + std::to_string(i)));
    }
    ASSERT_TRUE(WaitForPending(PEERS));
    EXPECT_EQ(server.BeginRound(), PEERS);
    std::set<std::string> answered;
    while (server.NextInRound())
    {
        std::string request(server.GetReceivedData(), size_t(server.GetReceivedDataLength()));
        // insert's second member is false for a request already seen, catching one served twice in
        // the round.
        EXPECT_TRUE(answered.insert(request).second) << request << " twice";
        Answer("reply to " + request);
    }
    EXPECT_EQ(answered.size(), size_t(PEERS));
    // The single round left nothing over.
    EXPECT_EQ(server.CountPendingRequests(), 0);
    std::string reply;
    // The last peer to connect still gets its own reply.
    ASSERT_TRUE(peers[PEERS - 1]->ReceiveFrame(&reply));
    EXPECT_EQ(reply, "reply to request " + std::to_string(PEERS - 1));
}

TEST_F(NetworkServerTest, ClosingOneConnectionLeavesTheOthersServed)
{
    RawConnection doomed(server.GetPort()), other(server.GetPort());
    ASSERT_TRUE(doomed.SendFrame("bad"));
    ASSERT_TRUE(WaitForPending(1));
    ASSERT_TRUE(server.ReceiveData());
    // Closes only the connection whose request was just selected; its peer then sees the close.
    server.CloseReceivedConnection();
    EXPECT_TRUE(doomed.WaitUntilClosed());

    // The other connection, opened before the close, sends only afterwards and is still served.
    ASSERT_TRUE(other.SendFrame("good"));
    ASSERT_TRUE(WaitForPending(1));
    EXPECT_EQ(SelectedRequest(), "good");
    Answer("fine");
    std::string reply;
    ASSERT_TRUE(other.ReceiveFrame(&reply));
    EXPECT_EQ(reply, "fine");
}

TEST_F(NetworkServerTest, EachConnectionKeepsItsOwnNumberAndAnEndedOneIsReportedOnce)
{
    RawConnection first(server.GetPort()), second(server.GetPort());
    std::string reply;
    auto ask = [&](RawConnection& connection) {
        EXPECT_TRUE(connection.SendFrame("hello"));
        EXPECT_TRUE(WaitForPending(1));
        EXPECT_TRUE(server.ReceiveData());
        // Read after ReceiveData and before Answer, while this connection's request is still the
        // selected one.
        const unsigned long long number = server.GetReceivedConnection();
        Answer("hi");
        EXPECT_TRUE(connection.ReceiveFrame(&reply));
        return number;
    };
    const unsigned long long first_number = ask(first);
    const unsigned long long second_number = ask(second);
    // Numbers are nonzero, differ between connections and stay the same across requests on one
    // connection.
    EXPECT_NE(first_number, 0u);
    EXPECT_NE(first_number, second_number);
    EXPECT_EQ(ask(first), first_number);

    // Another connection may be ended from the main loop, whatever it is doing: here, waiting to send.
    server.CloseConnection(first_number);
    // The peer's read fails once the server has closed its end.
    EXPECT_FALSE(first.ReceiveFrame(&reply));
    std::vector<unsigned long long> ended;
    // The ended connection is reported some time after the close, so this polls for up to about a
    // second: 500 tries, 2 ms apart.
    for (int tries = 0; tries < 500 && ended.empty(); tries++)
    {
        ended = server.TakeEndedConnections();
        SleepMs(2);
    }
    EXPECT_EQ(ended, std::vector<unsigned long long>{first_number});
    // A second take is empty: each ended connection is reported once.
    EXPECT_TRUE(server.TakeEndedConnections().empty());
    // The remaining connection keeps its number after the other one ended.
    EXPECT_EQ(ask(second), second_number);
}

TEST_F(NetworkServerTest, ClientGetsEachReplyExactlyOnce)
{
    NetworkClient client("127.0.0.1", server.GetPort());
    // Status 1 means the connection was made; NoServerMeansNotConnected shows 0 for a failed one.
    ASSERT_EQ(client.GetConnectionStatus(), 1);
    for (int round = 0; round < 3; round++)
    {
        std::string request = "request " + std::to_string(round);
        client.SendData(CopyToHeap(request), int(request.size()));
        ASSERT_TRUE(WaitForPending(1));
        EXPECT_EQ(SelectedRequest(), request);
        // Before the server answers, the client has nothing; after it takes the reply once, it has
        // nothing again.
        EXPECT_FALSE(client.ReceiveData());
        Answer("reply " + std::to_string(round));
        unsigned long long deadline = GetTickCountMs() + 5000;
        while (!client.ReceiveData())
        {
            ASSERT_LT(GetTickCountMs(), deadline);
            SleepMs(1);
        }
        EXPECT_EQ(std::string(client.GetReceivedData(), size_t(client.GetReceivedDataLength())),
                  "reply " + std::to_string(round));
        EXPECT_FALSE(client.ReceiveData());
    }
}

TEST_F(NetworkServerTest, ClientKeepsRequestsInFlightAndTakesTheRepliesInOrder)
{
    NetworkClient client("127.0.0.1", server.GetPort());
    ASSERT_EQ(client.GetConnectionStatus(), 1);
    // Three requests go out at once; the server reads the next only once it has answered the last.
    for (int i = 0; i < 3; i++)
        client.SendData(CopyToHeap("request " + std::to_string(i)), 9);
    // All three count as in flight while unanswered.
    EXPECT_EQ(client.RequestsInFlight(), 3);
    for (int i = 0; i < 3; i++)
    {
        // The pending count is 1 each time because the server holds the client's later requests
        // until the earlier one is answered.
        ASSERT_TRUE(WaitForPending(1));
        EXPECT_EQ(SelectedRequest(), "request " + std::to_string(i));
        Answer("reply " + std::to_string(i));
    }
    for (int i = 0; i < 3; i++)
    {
        unsigned long long deadline = GetTickCountMs() + 5000;
        while (!client.ReceiveData())
        {
            ASSERT_LT(GetTickCountMs(), deadline);
            SleepMs(1);
        }
        EXPECT_EQ(std::string(client.GetReceivedData(), size_t(client.GetReceivedDataLength())),
                  "reply " + std::to_string(i));
        // Each reply taken lowers the count by one: 2, then 1, then 0.
        EXPECT_EQ(client.RequestsInFlight(), 2 - i);
        // Only the first went with nothing before it: the others' times include the wait behind it.
        EXPECT_EQ(client.ReplyWasAlone(), i == 0) << "reply " << i;
        // A round-trip time is given for every reply, alone or not.
        EXPECT_GE(client.ReplyRoundTripMs(), 0);
    }
    // No fourth reply is waiting.
    EXPECT_FALSE(client.ReceiveData());
}

TEST(NetworkClient, AReplyToNoRequestEndsTheConnection)
{
    // A stranger's server that speaks first.
    int port = 0;
    // Listens on a system-chosen loopback port, written to port, with no NetworkServer behind it.
    Socket listening = ListenOnLoopback(&port);
    ASSERT_TRUE(listening.IsValid());
    NetworkClient client("127.0.0.1", port);
    ASSERT_EQ(client.GetConnectionStatus(), 1);
    // Accepts the client's connection so the test can write to it directly.
    Socket peer(accept(listening.Get(), nullptr, nullptr));
    // Seven bytes sent before the client has sent any request.
    const char unasked[] = {3, 0, 0, 0, 'h', 'i', '!'};
    ASSERT_EQ(send(peer.Get(), unasked, sizeof unasked, MSG_NOSIGNAL), ssize_t(sizeof unasked));
    unsigned long long deadline = GetTickCountMs() + 5000;
    // The client drops the connection by itself; this waits up to five seconds for IsConnected to
    // turn false.
    while (client.IsConnected())
    {
        ASSERT_LT(GetTickCountMs(), deadline);
        SleepMs(1);
    }
    EXPECT_FALSE(client.ReceiveData());
    // Nothing more goes out either.
    EXPECT_FALSE(client.SendData(CopyToHeap("late"), 4));
}

TEST_F(NetworkServerTest, ClientNoticesTheServerEndingTheConnection)
{
    NetworkClient client("127.0.0.1", server.GetPort());
    ASSERT_EQ(client.GetConnectionStatus(), 1);
    // The server closes the connection while this request is still unanswered.
    client.SendData(CopyToHeap("bad"), 3);
    ASSERT_TRUE(WaitForPending(1));
    ASSERT_TRUE(server.ReceiveData());
    server.CloseReceivedConnection();
    unsigned long long deadline = GetTickCountMs() + 5000;
    while (client.IsConnected())
    {
        ASSERT_LT(GetTickCountMs(), deadline);
        SleepMs(1);
    }
    // A closed connection yields no reply.
    EXPECT_FALSE(client.ReceiveData());
}

TEST(NetworkClient, NoServerMeansNotConnected)
{
    int port;
    {
        // The server is destroyed at the block's end, so nothing listens on its port when the
        // client tries it.
        NetworkServer closed(0, "127.0.0.1");
        port = closed.GetPort();
    }
    NetworkClient client("127.0.0.1", port);
    EXPECT_EQ(client.GetConnectionStatus(), 0);
    // An unparsable host also leaves the client unconnected, with status 0.
    NetworkClient nonsense("not an address", port);
    EXPECT_EQ(nonsense.GetConnectionStatus(), 0);
}

namespace
{
// True when the server took the connection in: it answers a request rather than closing. The main loop tells
// `logged_in`, when given, while it handles the request.
bool IsServed(NetworkServer& server, RawConnection& peer, std::optional<bool> logged_in = std::nullopt)
{
    // A connection the server closed on accept fails here or while waiting below.
    if (!peer.IsConnected() || !peer.SendFrame("hello"))
        return false;
    unsigned long long deadline = GetTickCountMs() + 5000;
    while (!server.ReceiveData())
    {
        // WaitUntilClosed(1) serves as the one-millisecond pause and also catches a peer the
        // server closed instead of serving.
        if (GetTickCountMs() > deadline || peer.WaitUntilClosed(1))
            return false;
    }
    // Has to happen while this connection's request is the selected one, before the reply is sent.
    if (logged_in.has_value())
        server.SetReceivedConnectionLoggedIn(*logged_in);
    server.SendData(CopyToHeap("welcome"), 7);
    std::string reply;
    return peer.ReceiveFrame(&reply) && reply == "welcome";
}
}

TEST(NetworkServerLimits, ConnectionsBeyondEitherLimitAreClosedAtOnceButThisMachineHasPlacesKept)
{
    ConnectionLimits limits;
    limits.max_connections = 3;
    limits.max_per_address = 2;
    NetworkServer server(0, "127.0.0.1", limits);
    ASSERT_TRUE(server.IsListening());
    // Held by unique_ptr so it can be closed part-way through with reset.
    std::unique_ptr<RawConnection> first(new RawConnection(server.GetPort(), "127.0.0.2"));
    RawConnection second(server.GetPort(), "127.0.0.2");
    ASSERT_TRUE(IsServed(server, *first));
    ASSERT_TRUE(IsServed(server, second));

    RawConnection third_from_same(server.GetPort(), "127.0.0.2");
    EXPECT_TRUE(third_from_same.WaitUntilClosed()) << "the per-address limit";
    RawConnection other_address(server.GetPort(), "127.0.0.3");
    // A third connection in all, still within max_connections of 3.
    EXPECT_TRUE(IsServed(server, other_address));
    RawConnection fourth(server.GetPort(), "127.0.0.4");
    EXPECT_TRUE(fourth.WaitUntilClosed()) << "the limit in all";
    EXPECT_EQ(server.CountOpenConnections(), 3);

    // The server's own machine (its health check) still gets in, a few connections at most.
    std::vector<std::unique_ptr<RawConnection>> local;
    for (int i = 0; i < RESERVED_FOR_THIS_MACHINE; i++)
    {
        local.emplace_back(new RawConnection(server.GetPort(), "127.0.0.1"));
        EXPECT_TRUE(IsServed(server, *local.back())) << "kept place " << i;
    }
    // Past the kept places, this machine is refused too.
    RawConnection one_too_many(server.GetPort(), "127.0.0.1");
    EXPECT_TRUE(one_too_many.WaitUntilClosed());
    EXPECT_EQ(server.CountOpenConnections(), 3 + RESERVED_FOR_THIS_MACHINE);

    // A connection that ends gives its place back to its address; a kept place goes back to this machine.
    first.reset();
    local.pop_back();
    unsigned long long deadline = GetTickCountMs() + 5000;
    // Waits up to five seconds for both closes to count: from 3 + RESERVED_FOR_THIS_MACHINE open,
    // two fewer is 1 + RESERVED_FOR_THIS_MACHINE. A timeout here fails nothing by itself; the
    // IsServed checks below do.
    while (server.CountOpenConnections() != 2 + RESERVED_FOR_THIS_MACHINE - 1 && GetTickCountMs() < deadline)
        SleepMs(1);
    RawConnection again(server.GetPort(), "127.0.0.2");
    EXPECT_TRUE(IsServed(server, again));
    RawConnection local_again(server.GetPort(), "127.0.0.1");
    // The freed kept place lets this machine in again.
    EXPECT_TRUE(IsServed(server, local_again));
}

TEST_F(NetworkServerTest, ARequestPostedDuringTheRoundIsNotInIt)
{
    RawConnection early(server.GetPort()), late(server.GetPort());
    ASSERT_TRUE(early.SendFrame("early"));
    ASSERT_TRUE(WaitForPending(1));
    // The round covers only the one request pending at this moment.
    EXPECT_EQ(server.BeginRound(), 1);
    ASSERT_TRUE(late.SendFrame("late"));
    ASSERT_TRUE(WaitForPending(2));
    ASSERT_TRUE(server.NextInRound());
    EXPECT_EQ(std::string(server.GetReceivedData(), size_t(server.GetReceivedDataLength())), "early");
    Answer("to early");
    // late arrived after BeginRound, so the round ends without it, yet it stays pending for
    // ReceiveData.
    EXPECT_FALSE(server.NextInRound());
    EXPECT_EQ(SelectedRequest(), "late");
    Answer("to late");
}

TEST_F(NetworkServerTest, WorkBeforeSendingIsDoneByTheConnectionBeforeItsReplyAndTheMainLoopGoesOn)
{
    RawConnection saver(server.GetPort()), other(server.GetPort());
    ASSERT_TRUE(saver.SendFrame("save me"));
    ASSERT_TRUE(WaitForPending(1));
    ASSERT_TRUE(other.SendFrame("just asking"));
    ASSERT_TRUE(WaitForPending(2));

    // The work stands for an account save on a slow disk: it waits until the test lets it finish.
    std::atomic<bool> may_finish{false}, finished{false};
    EXPECT_EQ(SelectedRequest(), "save me");
    // The third argument runs on the connection's side before its reply goes out, while this call
    // returns to the main loop; here it spins until may_finish is set.
    server.SendData(CopyToHeap("saved"), 5, [&] {
        while (!may_finish)
            SleepMs(1);
        finished = true;
    });
    // The main loop answers the next request meanwhile, and that answer is not held up by the work.
    EXPECT_EQ(SelectedRequest(), "just asking");
    Answer("answered");
    std::string reply;
    ASSERT_TRUE(other.ReceiveFrame(&reply));
    EXPECT_EQ(reply, "answered");
    // For 100 ms the saver gets nothing, since its work is still waiting.
    EXPECT_FALSE(saver.ReceiveFrame(&reply, 100)); // not before the work is done

    may_finish = true;
    ASSERT_TRUE(saver.ReceiveFrame(&reply));
    // The reply came only after the work had set finished.
    EXPECT_TRUE(finished);
    EXPECT_EQ(reply, "saved");
}

TEST(NetworkServerLimits, ConnectionsNobodyIsLoggedInOnAreClosedAfterTheLoginTimeout)
{
    ConnectionLimits limits;
    // One second allowed to a connection on which nobody is logged in.
    limits.login_timeout_seconds = 1;
    NetworkServer server(0, "127.0.0.1", limits);
    ASSERT_TRUE(server.IsListening());
    // Taken before the connections open, so each elapsed time measured later is at least the
    // connection's real age.
    const unsigned long long connected = GetTickCountMs();
    RawConnection idle(server.GetPort()), asking(server.GetPort()), player(server.GetPort()), leaver(server.GetPort());
    // Requests alone do not keep a connection open; a login does, until the logout that leaves it empty.
    ASSERT_TRUE(IsServed(server, asking));
    // true marks the connection logged in while its request is selected.
    ASSERT_TRUE(IsServed(server, player, true));
    ASSERT_TRUE(IsServed(server, leaver, true));
    SleepMs(500);
    // At about 500 ms the leaver logs out, which starts its one-second wait again.
    ASSERT_TRUE(IsServed(server, leaver, false));
    const unsigned long long logged_out = GetTickCountMs();

    EXPECT_TRUE(idle.WaitUntilClosed(5000));
    // Allows 10 ms of timer slack below the one-second timeout.
    EXPECT_GE(GetTickCountMs() - connected, 990u) << "closed before its time";
    // Being served did not keep asking open; it ends at about the same time as idle.
    EXPECT_TRUE(asking.WaitUntilClosed(1000));
    // About one second after connecting, leaver is still open, since its deadline is about 1.5 s.
    EXPECT_FALSE(leaver.WaitUntilClosed(0)) << "its wait began again at the logout";
    EXPECT_TRUE(leaver.WaitUntilClosed(5000));
    EXPECT_GE(GetTickCountMs() - logged_out, 990u);

    // The player outlived both deadlines in silence, and is served.
    EXPECT_FALSE(player.WaitUntilClosed(200));
    EXPECT_TRUE(IsServed(server, player));
    // Only player remains of the four.
    EXPECT_EQ(server.CountOpenConnections(), 1);
}

namespace
{
// The server's end of `peer`'s connection, found among the test's own descriptors (the server runs in the test).
int ServerEndOf(const NetworkServer& server, const RawConnection& peer)
{
    // Lists this process's open descriptors; each entry's name is its number.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        const int descriptor = std::stoi(entry.path().filename().string());
        sockaddr_in local{}, remote{};
        socklen_t local_size = sizeof(local), remote_size = sizeof(remote);
        // Connected sockets pass both calls, and the listening socket fails getpeername. The
        // peer's own end has the two ports the other way round, so only the server's end matches.
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &local_size) == 0 &&
            getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &remote_size) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == server.GetPort() &&
            ntohs(remote.sin_port) == peer.LocalPort())
            return descriptor;
    }
    // -1 when no descriptor matches.
    return -1;
}
}

TEST_F(NetworkServerTest, AcceptedConnectionsAreProbedSoThatAVanishedPeerEndsThemWithinTwoMinutes)
{
    RawConnection peer(server.GetPort());
    ASSERT_TRUE(IsServed(server, peer));
    const int descriptor = ServerEndOf(server, peer);
    ASSERT_GE(descriptor, 0);
    // Each row gives the option, its level and name, and the value the server must have set. 60 s
    // of silence plus 6 unanswered probes 10 s apart makes 120 s, the same two minutes that
    // TCP_USER_TIMEOUT sets for unacknowledged data.
    const struct
    {
        const char* what;
        int level, option, expected;
    } options[] = {
        {"probes", SOL_SOCKET, SO_KEEPALIVE, 1},
        {"silence before the first probe, s", IPPROTO_TCP, TCP_KEEPIDLE, 60},
        {"between probes, s", IPPROTO_TCP, TCP_KEEPINTVL, 10},
        {"probes unanswered before giving up", IPPROTO_TCP, TCP_KEEPCNT, 6},
        {"unacknowledged data or probes before giving up, ms", IPPROTO_TCP, TCP_USER_TIMEOUT, 120000},
        {"no waiting to gather small replies", IPPROTO_TCP, TCP_NODELAY, 1},
    };
    for (const auto& option : options)
    {
        int value = -1;
        socklen_t size = sizeof(value);
        // getsockopt writes the option's int value; the -1 start only makes a failed read visible.
        ASSERT_EQ(getsockopt(descriptor, option.level, option.option, &value, &size), 0) << option.what;
        EXPECT_EQ(value, option.expected) << option.what;
    }
}
