// The delay proxy plays a distant server: every byte each way arrives whole, in order, and no sooner than its delay.
#include "DelayProxy.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Platform/Clock.h"
#include "Platform/Socket.h"
#include "ProtocolClient.h"
#include "RawConnection.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <thread>

namespace
{
// Sends back whatever one connection sends, until it ends; then ends its side too.
class EchoServer
{
public:
    EchoServer() : listening(ListenOnLoopback(&port))
    {
        EXPECT_TRUE(listening.IsValid());
        echo = std::thread([this] {
            Socket peer(accept(listening.Get(), nullptr, nullptr));
            char buffer[4096];
            ssize_t got;
            while ((got = recv(peer.Get(), buffer, sizeof(buffer), 0)) > 0)
                send(peer.Get(), buffer, size_t(got), MSG_NOSIGNAL);
            ended_ms = GetTickCountMs();
        });
    }
    ~EchoServer() { echo.join(); }

    int port = 0;
    std::atomic<unsigned long long> ended_ms{0};

private:
    Socket listening;
    std::thread echo;
};
} // namespace

TEST(DelayProxy, BytesComeBackWholeAndInOrderNoSoonerThanTheDelayEachWay)
{
    EchoServer echo;
    DelayProxy proxy(echo.port, {50, 30});
    ASSERT_TRUE(proxy.IsListening());
    RawConnection program(proxy.Port());
    ASSERT_TRUE(program.IsConnected());

    // Many small sends, each held for its own random jitter: none may overtake another.
    std::string sent;
    const unsigned long long start = GetTickCountMs();
    for (int chunk = 0; chunk < 200; chunk++)
    {
        const std::string bytes = std::to_string(chunk) + ",";
        ASSERT_TRUE(program.SendBytes(bytes));
        sent += bytes;
        if (chunk % 20 == 0)
            SleepMs(2);
    }
    std::string received;
    char buffer[4096];
    unsigned long long first_ms = 0;
    while (received.size() < sent.size())
    {
        const ssize_t got = recv(program.Descriptor(), buffer, sizeof(buffer), 0);
        ASSERT_GT(got, 0) << "the connection ended after " << received.size() << " bytes";
        if (first_ms == 0)
            first_ms = GetTickCountMs();
        received.append(buffer, size_t(got));
    }
    EXPECT_EQ(received, sent);
    EXPECT_GE(first_ms - start, 100u) << "50 ms each way";

    // The program's end closing reaches the server only after the delay too.
    const unsigned long long closed = GetTickCountMs();
    program.Close();
    while (echo.ended_ms == 0 && GetTickCountMs() - closed < 5000)
        SleepMs(1);
    ASSERT_NE(echo.ended_ms, 0u);
    EXPECT_GE(echo.ended_ms - closed, 50u);
}

TEST(DelayProxy, APlayerLogsInThroughItAtADistance)
{
    ServerProcess server;
    DelayProxy proxy(server.Port(), {100, 10});
    ProtocolClient far(proxy.Port());
    const unsigned long long asked = GetTickCountMs();
    ASSERT_EQ(far.Register("faraway", "pw"), HEADER_ACCEPTED);
    EXPECT_GE(GetTickCountMs() - asked, 200u) << "a round trip of 100 ms each way";
    unsigned int id = 0;
    ProtocolClient again(proxy.Port());
    ASSERT_EQ(again.Login("faraway", "pw", &id), HEADER_ACCEPTED);
    EXPECT_EQ(again.Hangar(id), HEADER_HANGAR);
}
