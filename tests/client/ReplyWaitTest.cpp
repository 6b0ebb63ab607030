// How long the client waits for a server's reply before it gives up on the server.
#include "ReplyWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One look for the reply: at `at_ms` a reply came, or nothing did and the client `gives_up` or waits on.
struct Poll
{
    unsigned long long at_ms;
    bool reply;
    bool gives_up;
};

void Play(const std::vector<Poll>& polls)
{
    ReplyWait wait;
    for (const Poll& poll : polls)
    {
        SCOPED_TRACE("at " + std::to_string(poll.at_ms) + " ms");
        if (poll.reply)
            wait.Answered();
        else
            EXPECT_EQ(wait.NothingYet(poll.at_ms), poll.gives_up);
    }
}
} // namespace

TEST(ReplyWait, TheClientGivesUpTenSecondsAfterTheFirstPollThatFoundNothing)
{
    Play({{5000, false, false},
          {5001, false, false},
          {14999, false, false},
          {15000, false, true},
          {15001, false, true}});
}

TEST(ReplyWait, AReplyStartsTheNextWaitAfresh)
{
    Play({{0, false, false},
          {9999, false, false},
          {9999, true, false},
          {12000, false, false},
          {21999, false, false},
          {22000, false, true}});
}

// A wait that began long ago but was answered says nothing about the time before the next request.
TEST(ReplyWait, TimeBetweenAReplyAndTheNextWaitDoesNotCount)
{
    Play({{100, false, false}, {200, true, false}, {60000, false, false}, {69999, false, false}, {70000, false, true}});
}

// A login may be slowed on purpose by the server: its wait has a deadline of its own.
TEST(ReplyWait, ALoginWaitsLongerThanOtherRequests)
{
    ReplyWait wait;
    EXPECT_FALSE(wait.NothingYet(1000, CREDENTIALS_REPLY_DEADLINE_MS));
    EXPECT_FALSE(wait.NothingYet(1000 + REPLY_DEADLINE_MS, CREDENTIALS_REPLY_DEADLINE_MS));
    EXPECT_FALSE(wait.NothingYet(1000 + 30000, CREDENTIALS_REPLY_DEADLINE_MS)) << "one of the longest login delays";
    EXPECT_TRUE(wait.NothingYet(1000 + CREDENTIALS_REPLY_DEADLINE_MS, CREDENTIALS_REPLY_DEADLINE_MS));
}
