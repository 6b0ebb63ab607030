/*
 * Tests for length-prefixed frames over stream sockets: a four-byte little-endian length followed
 * by the body. The frames are written by NetworkSendData or by raw int and string sends, and read
 * back by NetworkReceiveFrame, its timed form NetworkReceiveFrameWithin, and the plain int and
 * string reads. A UNIX socketpair stands for the two ends of a connection. Reads that block run on
 * their own thread, so the test thread can write, pace, half-close or close the other end. The
 * cases cover round trips, bodies arriving in pieces, refused lengths, peers that close,
 * whole-frame and first-byte deadlines, and a send deadline measured against a small send buffer.
 */
#include "Network/NetworkFrame.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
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
    // b becomes -1 once CloseB has run, so the destructor does not close it a second time.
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
    // Lets a test write to a peer that has gone.
    void CloseB()
    {
        close(b);
        b = -1;
    }
};

// Copies exactly length bytes, embedded zeros included, then frees the buffer the receive call
// returned.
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
    // The count returned includes the prefix: 4 + 5 = 9.
    ASSERT_EQ(NetworkSendData(pair.a, "hello", 5), 9);
    unsigned char raw[9];
    ASSERT_EQ(recv(pair.b, raw, 9, MSG_WAITALL), 9);
    // A 5 in the first byte and zeros in the rest is the little-endian form of the length.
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
    // The reader runs on its own thread so that a 70000-byte send larger than the socket buffer
    // can complete while it drains.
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
        // The literal is split so that "abc" is not read as more hex digits of the \x01 escape.
        const char* pieces[] = {
            "\x01"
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
    // A zero byte follows the body, so the buffer holds length + 1 bytes.
    EXPECT_EQ(received[12], '\0');
    EXPECT_EQ(Received(received, length),
              "\x01"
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
        // MSG_DONTWAIT returns at once; getting all 4 bytes shows the body was still waiting
        // unread.
        EXPECT_EQ(recv(pair.b, rest, 4, MSG_DONTWAIT), 4);
    }
}

TEST(NetworkFrame, PeerClosingEndsEveryRead)
{
    {
        SocketPair pair;
        pair.CloseB();
        // 0 marks the failed send, and the process keeps running rather than being stopped by
        // SIGPIPE.
        EXPECT_EQ(NetworkSendInt(pair.a, 1), 0) << "a send to a closed peer fails without SIGPIPE";
    }
    {
        SocketPair pair;
        // Two of the four length bytes arrive, then end of stream, so the int read fails with -1.
        NetworkSendString(pair.a, "\x02\x00", 2); // half a length prefix
        shutdown(pair.a, SHUT_WR);
        EXPECT_EQ(NetworkReceiveInt(pair.b), -1);
    }
    {
        SocketPair pair;
        NetworkSendInt(pair.a, 10);
        NetworkSendString(pair.a, "short", 5);
        shutdown(pair.a, SHUT_WR);
        // A length of 10 with only 5 bytes before end of stream makes the string read return null.
        EXPECT_EQ(NetworkReceiveString(pair.b, NetworkReceiveInt(pair.b)), nullptr);
    }
}

namespace
{
// A server-side read with a short deadline, on a thread of its own; the test writes the other end.
struct TimedRead
{
    // length and body are declared before reader, so they are initialised before the thread starts
    // and writes them.
    int length = 0;
    char* body = nullptr;
    std::thread reader;
    TimedRead(int sock, int timeout_ms)
        : reader([this, sock, timeout_ms] { body = NetworkReceiveFrameWithin(sock, 64 * 1024, timeout_ms, &length); })
    {}
    // The body, or "<none>" when the read failed.
    std::string Finish()
    {
        reader.join();
        // Joining first means body and length are final before they are read.
        return body == nullptr ? "<none>" : Received(body, length);
    }
};
}

TEST(NetworkFrame, SilenceBetweenFramesIsNeverCut)
{
    SocketPair pair;
    // The 100 ms deadline never starts while nothing arrives, so 300 ms of silence does not end
    // the read.
    TimedRead read(pair.b, 100);
    SleepMs(300); // three deadlines without a byte
    NetworkSendData(pair.a, "\x09late", 5);
    EXPECT_EQ(read.Finish(), "\x09late");
}

TEST(NetworkFrame, FrameThatStopsHalfwayIsCutAtTheDeadline)
{
    // Where the peer stops: inside the length, right after it, inside the body.
    const std::string stops[] = {std::string("\x05", 1), std::string("\x05\x00\x00", 3),
                                 std::string("\x05\x00\x00\x00", 4), std::string("\x05\x00\x00\x00\x01xy", 7)};
    // Inside the length (1 or 3 bytes), right after it (4 bytes), or with 3 of 5 body bytes sent:
    // each read ends with no frame at its 100 ms deadline.
    for (const std::string& sent : stops)
    {
        SCOPED_TRACE(sent.size());
        SocketPair pair;
        TimedRead read(pair.b, 100);
        NetworkSendString(pair.a, sent.data(), int(sent.size()));
        // The reader gives up by itself; the peer is still connected and silent.
        EXPECT_EQ(read.Finish(), "<none>");
    }
}

TEST(NetworkFrame, FrameTricklingInWithinTheDeadlineIsWhole)
{
    SocketPair pair;
    TimedRead read(pair.b, 2000);
    // Eight bytes at about 10 ms each take roughly 80 ms, well inside 2000 ms.
    const std::string frame(
        "\x04\x00\x00\x00\x06"
        "abc",
        8);
    for (char byte : frame)
    {
        NetworkSendString(pair.a, &byte, 1);
        SleepMs(10);
    }
    EXPECT_EQ(read.Finish(),
              "\x06"
              "abc");
}

TEST(NetworkFrame, DeadlineCountsFromTheFirstByteNotFromTheLastOne)
{
    // One byte every 60 ms keeps the line busy, but the whole frame takes longer than its 200 ms.
    SocketPair pair;
    TimedRead read(pair.b, 200);
    // Eight bytes at 60 ms each span about 480 ms, more than twice the 200 ms allowed.
    const std::string frame(
        "\x04\x00\x00\x00\x06"
        "abc",
        8);
    for (char byte : frame)
    {
        if (NetworkSendString(pair.a, &byte, 1) != 1)
            break;
        SleepMs(60);
    }
    EXPECT_EQ(read.Finish(), "<none>");
}

TEST(NetworkFrame, TimedReadRefusesLengthsAndClosedPeersLikeTheOther)
{
    for (int bad_length : {0, -1, 64 * 1024 + 1})
    {
        SocketPair pair;
        NetworkSendInt(pair.a, bad_length);
        int length = 0;
        // A refused length ends the timed read too, without waiting out its 1000 ms.
        EXPECT_EQ(NetworkReceiveFrameWithin(pair.b, 64 * 1024, 1000, &length), nullptr) << bad_length;
    }
    SocketPair pair;
    NetworkSendString(pair.a, "\x07\x00", 2);
    shutdown(pair.a, SHUT_WR);
    int length = 0;
    EXPECT_EQ(NetworkReceiveFrameWithin(pair.b, 64 * 1024, 5000, &length), nullptr);
}

TEST(NetworkFrame, FirstByteDeadlineEndsOnlyTheWaitForAFrameToBegin)
{
    // What the peer sends and when (ms after the wait starts; -1: never), against a first-byte deadline.
    struct Case
    {
        const char* what;
        int first_part_at_ms;
        int rest_at_ms;
        bool peer_closes;
        int deadline_in_ms;
        const char* expected; // the body, or "<none>"
        bool silent;
    } cases[] = {
        {"nothing comes", -1, -1, false, 100, "<none>", true},
        {"a frame before the deadline", 30, 30, false, 1000, "\x06late", false},
        {"a frame begun before the deadline and finished after it", 30, 250, false, 100, "\x06late", false},
        {"the peer closes before the deadline", -1, -1, true, 1000, "<none>", false},
        {"a frame already waiting when the deadline is past", 0, 0, false, -1, "<none>", true},
    };
    const std::string frame("\x05\x00\x00\x00\x06late", 9);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SocketPair pair;
        // A first part at 0 ms means the whole frame is written before the reader starts.
        if (c.first_part_at_ms == 0)
            NetworkSendString(pair.a, frame.data(), int(frame.size()));
        int length = 0;
        // silent starts as the opposite of the expected value, so a call that never sets it fails
        // the check.
        bool silent = !c.silent;
        char* body = nullptr;
        std::atomic<bool> finished{false};
        std::thread reader([&] {
            // The extra arguments are an absolute first-byte deadline and a flag the call sets.
            // The table expects the flag set when nothing arrived, or when the deadline had
            // already passed.
            body = NetworkReceiveFrameWithin(pair.b, 64 * 1024, 2000, &length, GetTickCountMs() + c.deadline_in_ms,
                                             &silent);
            finished = true;
        });
        if (c.first_part_at_ms > 0)
        {
            SleepMs(unsigned(c.first_part_at_ms));
            // Two bytes of the length go at the first time, and the rest of the frame at the
            // second.
            NetworkSendString(pair.a, frame.data(), 2);
            SleepMs(unsigned(c.rest_at_ms - c.first_part_at_ms));
            NetworkSendString(pair.a, frame.data() + 2, int(frame.size()) - 2);
        }
        if (c.peer_closes)
        {
            SleepMs(30);
            shutdown(pair.a, SHUT_WR);
        }
        // A reader that does not keep its deadline is let go after a few seconds, and fails the case.
        const unsigned long long give_up = GetTickCountMs() + 3000;
        while (!finished && GetTickCountMs() < give_up)
            SleepMs(5);
        // Shutting down the writing end unblocks a reader that missed its deadline, so join can
        // return.
        shutdown(pair.a, SHUT_RDWR);
        reader.join();
        EXPECT_EQ(body == nullptr ? "<none>" : Received(body, length), c.expected);
        EXPECT_EQ(silent, c.silent);
    }
}

namespace
{
// Makes the socket's own buffer small, so that a reply of a few hundred KiB cannot hide in it.
void ShrinkSendBuffer(int sock)
{
    int bytes = 4096;
    setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
}
}

TEST(NetworkFrame, ReplyMustBeTakenWholeWithinTheSendDeadline)
{
    // 512 KiB is 524288, or 0x80000, which is sent as length bytes 00 00 08 00.
    const std::string reply(512 * 1024, 'r');
    {
        SCOPED_TRACE("a peer that never reads");
        SocketPair pair;
        ShrinkSendBuffer(pair.a);
        bool timed_out = false;
        const unsigned long long started = GetTickCountMs();
        // A peer that never reads makes the send return 0 and set timed_out after at least 200 ms.
        // The whole reply gets one deadline, not one per chunk.
        EXPECT_EQ(NetworkSendDataWithin(pair.a, reply.data(), int(reply.size()), 200, &timed_out), 0);
        const unsigned long long took = GetTickCountMs() - started;
        EXPECT_TRUE(timed_out);
        EXPECT_GE(took, 200u);
        EXPECT_LT(took, 3000u) << "the deadline is for the whole reply, not for each send";
    }
    {
        SCOPED_TRACE("a peer that reads slowly but in time");
        SocketPair pair;
        ShrinkSendBuffer(pair.a);
        std::string taken;
        // Reads until recv returns 0 or an error, pausing 2 ms per chunk so the sender must wait
        // for room.
        std::thread reader([&] {
            char chunk[64 * 1024];
            for (;;)
            {
                const ssize_t got = recv(pair.b, chunk, sizeof(chunk), 0);
                if (got <= 0)
                    break;
                taken.append(chunk, size_t(got));
                SleepMs(2);
            }
        });
        // timed_out starts true so that the check sees whether the call cleared it.
        bool timed_out = true;
        EXPECT_EQ(NetworkSendDataWithin(pair.a, reply.data(), int(reply.size()), 10000, &timed_out),
                  int(reply.size()) + 4);
        EXPECT_FALSE(timed_out);
        // Half-closing lets the reader's recv return 0 once everything has been taken.
        shutdown(pair.a, SHUT_WR);
        reader.join();
        ASSERT_EQ(taken.size(), reply.size() + 4);
        EXPECT_EQ(taken.substr(0, 4), std::string("\x00\x00\x08\x00", 4));
        EXPECT_EQ(taken.substr(4), reply);
    }
    {
        SCOPED_TRACE("a peer that is gone");
        SocketPair pair;
        // With the peer closed, the send returns 0 and does not set timed_out.
        pair.CloseB();
        bool timed_out = true;
        EXPECT_EQ(NetworkSendDataWithin(pair.a, reply.data(), int(reply.size()), 10000, &timed_out), 0)
            << "fails at once, without SIGPIPE";
        EXPECT_FALSE(timed_out);
    }
}
