#include "LoginThrottle.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace
{
uint32_t Address(const char* dotted)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &address), 1);
    return address.s_addr;
}

const uint32_t GUESSER = Address("203.0.113.7");
const uint32_t PLAYER = Address("127.0.0.2");
constexpr unsigned long long SECOND = 1000;
}

TEST(LoginThrottle, DelaysDoubleFromTheSixthLoginAfterFiveFailuresWithinAMinute)
{
    LoginThrottle throttle;
    unsigned long long now = 100 * SECOND;
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
    {
        EXPECT_EQ(throttle.BookDelay(GUESSER, now), 0u) << "login " << failure + 1;
        throttle.NoteFailure(GUESSER, now);
        now += SECOND;
    }
    // Each further login waits its delay and then fails again, one after another.
    const unsigned long long expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (unsigned long long delay : expected)
    {
        EXPECT_EQ(throttle.BookDelay(GUESSER, now), delay * SECOND);
        EXPECT_EQ(throttle.BookDelay(PLAYER, now), 0u); // another address is never delayed
        now += delay * SECOND;
        throttle.NoteFailure(GUESSER, now);
    }
}

TEST(LoginThrottle, FailuresSpreadOverMoreThanAMinuteAreNeverDelayed)
{
    LoginThrottle throttle;
    unsigned long long now = 0;
    for (int failure = 0; failure < 20; failure++)
    {
        EXPECT_EQ(throttle.BookDelay(GUESSER, now), 0u) << "login " << failure + 1;
        throttle.NoteFailure(GUESSER, now);
        now += 15 * SECOND + 1; // five failures span just over a minute
    }
}

TEST(LoginThrottle, LoginsOnManyConnectionsFromOneAddressWaitInTurn)
{
    LoginThrottle throttle;
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
        throttle.NoteFailure(GUESSER, 0);
    // Ten connections ask in the same moment: a second each, one after another, not ten at once.
    for (int connection = 1; connection <= 10; connection++)
        EXPECT_EQ(throttle.BookDelay(GUESSER, SECOND), (unsigned long long)connection * SECOND);
}

TEST(LoginThrottle, ASuccessOrAQuietMinuteForgives)
{
    struct ForgiveCase
    {
        const char* what;
        bool success;
        unsigned long long quiet_ms;
        unsigned long long delay_after;
    };
    const ForgiveCase cases[] = {
        {"a right password", true, 0, 0},
        {"a minute without a failure", false, LoginThrottle::WINDOW_MS, 0},
        {"not quite a minute", false, LoginThrottle::WINDOW_MS - 1, 1 * SECOND},
    };
    for (const ForgiveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoginThrottle throttle;
        for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
            throttle.NoteFailure(GUESSER, 0);
        if (c.success)
            throttle.NoteSuccess(GUESSER);
        EXPECT_EQ(throttle.BookDelay(GUESSER, c.quiet_ms), c.delay_after);
    }
}

TEST(LoginThrottle, DelayedAddressesAreReportedAtMostOnceAMinute)
{
    LoginThrottle throttle;
    EXPECT_EQ(throttle.TakeReport(0), ""); // nothing delayed, nothing to say
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
        throttle.NoteFailure(GUESSER, 0);
    throttle.BookDelay(GUESSER, SECOND);
    EXPECT_EQ(throttle.TakeReport(SECOND),
              "Delayed logins from 1 address after repeated wrong passwords: 203.0.113.7.\n");
    throttle.BookDelay(GUESSER, 2 * SECOND);
    EXPECT_EQ(throttle.TakeReport(2 * SECOND), "");
    EXPECT_EQ(throttle.TakeReport(SECOND + LoginThrottle::WINDOW_MS),
              "Delayed logins from 1 address after repeated wrong passwords: 203.0.113.7.\n");
}
