#include "Platform/Clock.h"
#include "Platform/Socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace
{
// A listener on a free loopback port that never accepts; `backlog` connections fill its queue.
struct Listener
{
    explicit Listener(int backlog)
    {
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        EXPECT_EQ(bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(socket.Get(), backlog), 0);
        EXPECT_EQ(getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    }

    bool Connect(Socket* client, int timeout_ms) const
    {
        *client = Socket(::socket(AF_INET, SOCK_STREAM, 0));
        return ConnectWithin(client->Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address), timeout_ms);
    }

    Socket socket{::socket(AF_INET, SOCK_STREAM, 0)};
    sockaddr_in address{};
};
} // namespace

TEST(ConnectWithin, ConnectsWhereAServerListens)
{
    Listener listener(4);
    Socket client;
    EXPECT_TRUE(listener.Connect(&client, 1000));
}

TEST(ConnectWithin, GivesUpOnAServerThatNeverAnswers)
{
    // Once its queue is full the listener drops further connection attempts unanswered, as a wrong address
    // on the network would.
    Listener listener(0);
    std::vector<Socket> queued(4);
    bool ignored = false;
    for (Socket& client : queued)
    {
        const unsigned long long start = GetTickCountMs();
        const bool connected = listener.Connect(&client, 300);
        if (!connected)
        {
            EXPECT_EQ(errno, ETIMEDOUT);
            EXPECT_LT(GetTickCountMs() - start, 2000u);
            ignored = true;
            break;
        }
    }
    EXPECT_TRUE(ignored) << "the full listener kept answering";
}

TEST(ConnectWithin, ARefusedConnectionFailsAtOnce)
{
    sockaddr_in nowhere{};
    {
        Listener closed(1); // bound for a moment to find a free port, then gone
        nowhere = closed.address;
    }
    Socket client(::socket(AF_INET, SOCK_STREAM, 0));
    const unsigned long long start = GetTickCountMs();
    EXPECT_FALSE(ConnectWithin(client.Get(), reinterpret_cast<const sockaddr*>(&nowhere), sizeof(nowhere), 5000));
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_LT(GetTickCountMs() - start, 1000u);
}
