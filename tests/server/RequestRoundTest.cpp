/*
 * Tests AnswerWaitingRequests against a real NetworkServer on the loopback address, with two raw
 * client connections. SetUp sends one frame from each client and waits for the server to count it
 * as pending, so the eager client's request is always taken first. Echo answers the selected
 * request with its own bytes. EchoAndLetTheEagerAskAgain also makes the eager client post a new
 * request while the round is still running. With these, the tests check that a round answers only
 * the requests it started with, ends at once on an empty table, and leaves the rest for the next
 * round when its time runs out.
 */
#include "RequestRound.h"

#include "Network/NetworkServer.h"
#include "Platform/Clock.h"
#include "RawConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Polls every millisecond for up to 5 seconds and returns false on timeout, so a stuck condition
// fails an assertion instead of hanging the test.
bool WaitUntil(const std::function<bool()>& condition)
{
    const unsigned long long deadline = GetTickCountMs() + 5000;
    while (!condition())
    {
        if (GetTickCountMs() > deadline)
            return false;
        SleepMs(1);
    }
    return true;
}

// Two players waiting; the first, once answered, asks again at once, as a flying client does.
class RequestRoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsListening());
        ASSERT_TRUE(eager.SendFrame("eager"));
        // Waiting for the first request to be counted before the second is sent fixes their order:
        // eager, then patient.
        ASSERT_TRUE(WaitUntil([this] { return server.CountPendingRequests() == 1; }));
        ASSERT_TRUE(patient.SendFrame("patient"));
        ASSERT_TRUE(WaitUntil([this] { return server.CountPendingRequests() == 2; }));
    }

    // Answers the selected request with its own text and returns it.
    std::string Echo()
    {
        // The text is recorded in `answered`, so each test can check which requests a round
        // handled and in what order.
        const std::string request(server.GetReceivedData(), size_t(server.GetReceivedDataLength()));
        answered.push_back(request);
        char* reply = static_cast<char*>(malloc(request.size()));
        memcpy(reply, request.data(), request.size());
        server.SendData(reply, int(request.size()));
        return request;
    }

    void EchoAndLetTheEagerAskAgain()
    {
        // Only the eager player's request leads to a second one; the patient player's request is
        // simply answered.
        if (Echo() != "eager")
            return;
        std::string reply;
        // The client reads its answer before asking again, as a real client would.
        ASSERT_TRUE(eager.ReceiveFrame(&reply));
        // The received count is taken before sending, and the wait lasts until it rises, so the
        // new request is known to the server before the round goes on.
        const unsigned long long posted = server.CountRequestsReceived();
        ASSERT_TRUE(eager.SendFrame("again"));
        ASSERT_TRUE(WaitUntil([&] { return server.CountRequestsReceived() > posted; }));
    }

    // Port 0 lets the server take any port it is given, and GetPort hands that port to both
    // clients.
    NetworkServer server{0, "127.0.0.1"};
    RawConnection eager{server.GetPort()}, patient{server.GetPort()};
    std::vector<std::string> answered;
};
} // namespace

TEST_F(RequestRoundTest, ARequestArrivingDuringTheRoundWaitsForTheNextRound)
{
    // The round answers 2 requests, not 3: the request that arrived during the round is left
    // pending.
    EXPECT_EQ(AnswerWaitingRequests(&server, [this] { EchoAndLetTheEagerAskAgain(); }), 2);
    EXPECT_EQ(answered, (std::vector<std::string>{"eager", "patient"}));
    EXPECT_EQ(server.CountPendingRequests(), 1) << "the eager player's second request waits";

    answered.clear();
    // The next round picks up the leftover request, and the eager client receives its echo.
    EXPECT_EQ(AnswerWaitingRequests(&server, [this] { Echo(); }), 1);
    EXPECT_EQ(answered, (std::vector<std::string>{"again"}));
    std::string reply;
    EXPECT_TRUE(eager.ReceiveFrame(&reply));
    EXPECT_EQ(reply, "again");
}

TEST_F(RequestRoundTest, AnEmptyTableEndsTheRoundAtOnce)
{
    EXPECT_EQ(AnswerWaitingRequests(&server, [this] { Echo(); }), 2);
    // The first round empties the table, so the second answers nothing and returns 0.
    EXPECT_EQ(AnswerWaitingRequests(&server, [this] { Echo(); }), 0);
}

TEST_F(RequestRoundTest, ARoundOutOfTimeLeavesTheRestForTheNextRound)
{
    // No time at all: one request is answered, so that a round always moves on.
    EXPECT_EQ(AnswerWaitingRequests(
                  &server, [this] { Echo(); }, 0.0),
              1);
    // With no time budget, only the first request is answered and the patient one stays pending
    // until the next round.
    EXPECT_EQ(server.CountPendingRequests(), 1);
    EXPECT_EQ(AnswerWaitingRequests(&server, [this] { Echo(); }), 1);
    EXPECT_EQ(answered, (std::vector<std::string>{"eager", "patient"}));
}
