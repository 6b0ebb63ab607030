#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
// Two connected stream sockets standing for the two ends of a connection.
struct SocketPair
{
    int a = -1, b = -1;
    SocketPair()
    {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        a = ends[0];
        b = ends[1];
    }
    ~SocketPair()
    {
        close(a);
        if (b >= 0)
            close(b);
    }
    void CloseB()
    {
        close(b);
        b = -1;
    }
};

std::string Received(char* buffer, int length)
{
    std::string text(buffer, size_t(length));
    free(buffer);
    return text;
}
}

TEST(NetworkFrame, LengthIsFourLittleEndianBytes)
{
    SocketPair pair;
    ASSERT_EQ(NetworkSendData(pair.a, "hello", 5), 9);
    unsigned char raw[9];
    ASSERT_EQ(recv(pair.b, raw, 9, MSG_WAITALL), 9);
    EXPECT_EQ(raw[0], 5);
    EXPECT_EQ(raw[1] | raw[2] | raw[3], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 4), 5), "hello");
}

TEST(NetworkFrame, FrameRoundTrip)
{
    SocketPair pair;
    std::string body(70000, 'x');
    body[0] = 6;
    int length = 0;
    char* received = nullptr;
    std::thread reader([&] { received = NetworkReceiveFrame(pair.b, 1 << 20, &length); });
    EXPECT_EQ(NetworkSendData(pair.a, body.data(), int(body.size())), int(body.size()) + 4);
    reader.join();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(Received(received, length), body);
}

TEST(NetworkFrame, BodyArrivingInPiecesIsAssembledWhole)
{
    SocketPair pair;
    std::thread writer([&] {
        NetworkSendInt(pair.a, 12);
        const char* pieces[] = {"\x01"
                                "abc",
                                "defg", "hijk"};
        for (const char* piece : pieces)
        {
            SleepMs(20);
            NetworkSendString(pair.a, piece, 4);
        }
    });
    int length = 0;
    char* received = NetworkReceiveFrame(pair.b, 100, &length);
    writer.join();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(received[12], '\0');
    EXPECT_EQ(Received(received, length), "\x01"
                                           "abcdefghijk");
}

TEST(NetworkFrame, RefusedLengthsEndTheFrameBeforeAnyBodyIsRead)
{
    struct Case
    {
        const char* what;
        int length;
    } cases[] = {{"zero", 0}, {"negative", -5}, {"over the limit", 65 * 1024}, {"huge", 0x7fffffff}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SocketPair pair;
        NetworkSendInt(pair.a, c.length);
        NetworkSendString(pair.a, "body", 4);
        int length = 0;
        EXPECT_EQ(NetworkReceiveFrame(pair.b, 64 * 1024, &length), nullptr);
        // The body was left unread: nothing was taken on the strength of the length.
        char rest[4];
        EXPECT_EQ(recv(pair.b, rest, 4, MSG_DONTWAIT), 4);
    }
}

TEST(NetworkFrame, PeerClosingEndsEveryRead)
{
    {
        SocketPair pair;
        pair.CloseB();
        EXPECT_EQ(NetworkSendInt(pair.a, 1), 0) << "a send to a closed peer fails without SIGPIPE";
    }
    {
        SocketPair pair;
        NetworkSendString(pair.a, "\x02\x00", 2); // half a length prefix
        shutdown(pair.a, SHUT_WR);
        EXPECT_EQ(NetworkReceiveInt(pair.b), -1);
    }
    {
        SocketPair pair;
        NetworkSendInt(pair.a, 10);
        NetworkSendString(pair.a, "short", 5);
        shutdown(pair.a, SHUT_WR);
        EXPECT_EQ(NetworkReceiveString(pair.b, NetworkReceiveInt(pair.b)), nullptr);
    }
}
