/*
 * Exercises LoginThrottle, which counts wrong passwords per address and per account, delays logins
 * after too many, and lets one login per address run at a time. The timing tests call NoteFailure,
 * NoteSuccess and NextLoginMs directly with explicit millisecond clocks to check the doubling
 * delay, the window and what clears failures. The concurrency tests drive TakeTurn and EndTurn
 * from std::async threads, using AskingOrigin objects whose gone flag ends a wait. They cover the
 * line per address, the line's limit and a wait that ends when the connection goes. The last test
 * checks the counters the metrics read.
 */
#include "LoginThrottle.h"

#include "AskingOrigin.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
uint32_t Address(const char* dotted)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &address), 1);
    // inet_pton yields the address in network byte order, the same form the throttle and its
    // report use.
    return address.s_addr;
}

const uint32_t GUESSER = Address("203.0.113.7");
const uint32_t PLAYER = Address("198.51.100.2");
// Every time here is in milliseconds, so SECOND turns whole seconds into them.
constexpr unsigned long long SECOND = 1000;

void FailFiveTimes(LoginThrottle* throttle, const std::string& account, unsigned long long at_ms)
{
    // All failures share one timestamp, so they fall inside any window and reach the delay
    // threshold together.
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
        throttle->NoteFailure(GUESSER, account, at_ms);
}

bool Finished(std::future<bool>& turn, int within_ms = 0)
{
    // Waits up to within_ms; with the default of 0 it only checks whether the future has already
    // finished.
    return turn.wait_for(std::chrono::milliseconds(within_ms)) == std::future_status::ready;
}
} // namespace

TEST(LoginThrottle, DelaysDoubleFromTheSixthLoginAfterFiveFailuresWithinAMinute)
{
    LoginThrottle throttle;
    unsigned long long now = 100 * SECOND;
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
    {
        EXPECT_EQ(throttle.NextLoginMs(GUESSER, now), now) << "login " << failure + 1;
        throttle.NoteFailure(GUESSER, "bea", now);
        now += SECOND;
    }
    // Each further login waits its delay, counted from the last failure, and then fails again.
    now -= SECOND;
    // Seconds of delay, doubling with each further failure and held at 30: the sixth login asked
    // at 104 s may go at 105 s, and after the failure there the next may go at 107 s.
    const unsigned long long expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (unsigned long long delay : expected)
    {
        EXPECT_EQ(throttle.NextLoginMs(GUESSER, now), now + delay * SECOND);
        EXPECT_EQ(throttle.NextLoginMs(PLAYER, now), now); // another address is never delayed
        now += delay * SECOND;
        throttle.NoteFailure(GUESSER, "bea", now);
    }
}

TEST(LoginThrottle, FailuresSpreadOverMoreThanAMinuteAreNeverDelayed)
{
    LoginThrottle throttle;
    unsigned long long now = 0;
    for (int failure = 0; failure < 20; failure++)
    {
        EXPECT_EQ(throttle.NextLoginMs(GUESSER, now), now) << "login " << failure + 1;
        throttle.NoteFailure(GUESSER, "bea", now);
        // With steps of 15001 ms, five failures in a row span 4 × 15001 = 60004 ms, so the first
        // and fifth of any five are more than a minute apart.
        now += 15 * SECOND + 1; // five failures span just over a minute
    }
}

// Connection threads read the clock before they take the table's lock, so a failure may be noted a moment
// "after" the time another thread asks with.
TEST(LoginThrottle, FailuresNotedOutOfOrderStillDelayAndAreNotForgiven)
{
    LoginThrottle throttle;
    const unsigned long long now = 100 * SECOND;
    // One failure is stamped 2 ms after now and four at 1 ms after, so all five lie later than the
    // first time asked with.
    throttle.NoteFailure(GUESSER, "bea", now + 2);
    for (int failure = 1; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
        throttle.NoteFailure(GUESSER, "bea", now + 1);
    EXPECT_GT(throttle.NextLoginMs(GUESSER, now), now) << "asked a moment before the last failure";
    EXPECT_GT(throttle.NextLoginMs(GUESSER, now + 3), now + 3) << "the failures are still remembered";
}

TEST(LoginThrottle, OnlyTimeForgivesAnAddressARightPasswordOnlyItsOwnAccount)
{
    struct ForgiveCase
    {
        const char* what;
        const char* right_password_on; // or null
        unsigned long long quiet_ms;
        unsigned long long delay_after_one_more_failure;
    };
    // delay_after_one_more_failure is the wait NextLoginMs gives after a sixth failure: 0 means
    // the earlier five no longer count, 2 s means all six count (five give 1 s, six give 2 s). A
    // failure exactly WINDOW_MS after the five drops them; one a millisecond earlier keeps them.
    const ForgiveCase cases[] = {
        {"the right password of the account guessed at", "bea", 0, 0},
        {"the right password of the guesser's own account", "mallory", 0, 2 * SECOND},
        {"a minute without a failure", nullptr, LoginThrottle::WINDOW_MS, 0},
        {"not quite a minute", nullptr, LoginThrottle::WINDOW_MS - 1, 2 * SECOND},
    };
    for (const ForgiveCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoginThrottle throttle;
        FailFiveTimes(&throttle, "bea", 0);
        // A right password clears only the failures noted against that account, so one for mallory
        // leaves the five on bea in place.
        if (c.right_password_on != nullptr)
            throttle.NoteSuccess(GUESSER, c.right_password_on);
        throttle.NoteFailure(GUESSER, "bea", c.quiet_ms);
        EXPECT_EQ(throttle.NextLoginMs(GUESSER, c.quiet_ms), c.quiet_ms + c.delay_after_one_more_failure);
    }
}

TEST(LoginThrottle, GuessesAtSeveralAccountsStayDelayedWhenOneOfThemLogsIn)
{
    LoginThrottle throttle;
    // Four guesses at one account and two at another, then the guesser logs in to the second.
    for (int guess = 0; guess < 4; guess++)
        throttle.NoteFailure(GUESSER, "bea", guess * SECOND);
    throttle.NoteFailure(GUESSER, "mallory", 4 * SECOND);
    throttle.NoteFailure(GUESSER, "mallory", 5 * SECOND);
    throttle.NoteSuccess(GUESSER, "mallory");
    // The login to mallory removed its two failures, leaving bea's four, one short of a delay.
    EXPECT_EQ(throttle.NextLoginMs(GUESSER, 5 * SECOND), 5 * SECOND) << "four failures left: not yet delayed";
    throttle.NoteFailure(GUESSER, "bea", 6 * SECOND);
    // bea's fifth failure within the minute starts a 1 s delay, counted from 6 s.
    EXPECT_EQ(throttle.NextLoginMs(GUESSER, 6 * SECOND), 7 * SECOND);
}

TEST(LoginThrottle, LoginsFromOneAddressTakeTurnsOneAtATimeFirstComeFirstServed)
{
    LoginThrottle throttle;
    AskingOrigin first(GUESSER);
    // This turn is held until near the end, so every asker below has to wait in line.
    ASSERT_TRUE(throttle.TakeTurn(first.origin));

    std::vector<std::unique_ptr<AskingOrigin>> askers;
    std::vector<std::future<bool>> turns;
    std::vector<int> served;
    std::mutex served_mutex;
    for (int i = 0; i < LoginThrottle::WAITING_PER_ADDRESS; i++)
    {
        askers.emplace_back(new AskingOrigin(GUESSER));
        AskingOrigin* asker = askers.back().get();
        // Each asker ends its turn with RIGHT, which adds no failure, so later turns are only
        // queued, never delayed.
        turns.push_back(std::async(std::launch::async, [&, asker, i] {
            if (!throttle.TakeTurn(asker->origin))
                return false;
            {
                std::lock_guard<std::mutex> lock(served_mutex);
                served.push_back(i);
            }
            throttle.EndTurn(asker->origin, "mallory", LoginThrottle::RIGHT);
            return true;
        }));
        // The 20 ms gap fixes the order of arrival that the served order is checked against.
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // in this order
    }
    EXPECT_FALSE(Finished(turns.front(), 100)) << "one login from an address at a time";

    AskingOrigin one_too_many(GUESSER);
    EXPECT_FALSE(throttle.TakeTurn(one_too_many.origin)) << "the line is full";
    EXPECT_EQ(throttle.CountTurnedAway(), 1u);
    AskingOrigin player(PLAYER);
    ASSERT_TRUE(throttle.TakeTurn(player.origin)) << "another address has its own line";
    throttle.EndTurn(player.origin, "bea", LoginThrottle::RIGHT);
    AskingOrigin bot(GUESSER, true);
    // The second constructor argument marks the server's own machine, which gets a turn although
    // this address's line is full.
    ASSERT_TRUE(throttle.TakeTurn(bot.origin)) << "the server's own machine skips the line";
    throttle.EndTurn(bot.origin, "bot1", LoginThrottle::RIGHT);

    // The third in line hangs up: it leaves, and its place is free for another.
    askers[2]->gone = true;
    // The asker that hung up finishes while first still holds the turn, so leaving the line does
    // not wait for a turn to come free.
    EXPECT_TRUE(Finished(turns[2], 1000));
    EXPECT_FALSE(turns[2].get());
    AskingOrigin latecomer(GUESSER);
    latecomer.gone = true; // joins and leaves at once: the line had room
    EXPECT_FALSE(throttle.TakeTurn(latecomer.origin));
    EXPECT_EQ(throttle.CountTurnedAway(), 1u) << "hanging up is not being turned away";

    // Freeing the first turn lets the line drain one asker at a time; the expected order skips 2,
    // which left.
    throttle.EndTurn(first.origin, "mallory", LoginThrottle::RIGHT);
    // turns[2] was already read, and a std::future can be read only once.
    for (size_t i = 0; i < turns.size(); i++)
    {
        if (i == 2)
            continue;
        EXPECT_TRUE(turns[i].get()) << i;
    }
    const std::vector<int> in_order = {0, 1, 3, 4, 5, 6, 7};
    EXPECT_EQ(served, in_order);
}

TEST(LoginThrottle, AWaitForADelayEndsWhenTheConnectionGoes)
{
    LoginThrottle throttle;
    AskingOrigin guesser(GUESSER);
    for (int failure = 0; failure < LoginThrottle::FAILURES_BEFORE_DELAY; failure++)
    {
        ASSERT_TRUE(throttle.TakeTurn(guesser.origin));
        // Each turn ends WRONG, so five failures build up within the minute.
        throttle.EndTurn(guesser.origin, "bea", LoginThrottle::WRONG);
    }
    // The sixth login waits a second; its connection goes meanwhile.
    std::future<bool> turn = std::async(std::launch::async, [&] { return throttle.TakeTurn(guesser.origin); });
    EXPECT_FALSE(Finished(turn, 300));
    guesser.gone = true;
    // 300 ms and then 200 ms more stay under that second, so finishing here shows the wait ended
    // because gone was set, not because the delay ran out.
    EXPECT_TRUE(Finished(turn, 200));
    EXPECT_FALSE(turn.get());
    EXPECT_EQ(throttle.TakeReport(0), "Delayed logins from 1 address after repeated wrong passwords: 203.0.113.7.\n");
    // The login that waited counts as delayed even though it gave up.
    EXPECT_EQ(throttle.CountDelayed(), 1u);
    EXPECT_EQ(throttle.CountFailures(), unsigned(LoginThrottle::FAILURES_BEFORE_DELAY));
}

// For the metrics: every wrong password counts, and an address counts each time its logins begin to be delayed.
TEST(LoginThrottle, CountsFailuresAndEachTimeAnAddressBeginsToBeDelayed)
{
    struct Step
    {
        const char* what;
        uint32_t address;
        int failures;
        unsigned long long at_ms;
        unsigned long long throttled_after;
    };
    // Trace: four failures at 0 do not throttle; the fifth at 1 s does, counted once; three more
    // at 2 s and PLAYER's four add nothing; at 2 s + WINDOW_MS the failures from 2 s are a full
    // window old and no longer count, so four do not throttle; the fifth at 3 s + WINDOW_MS starts
    // a second delay.
    const Step steps[] = {
        {"four failures", GUESSER, 4, 0, 0},
        {"the fifth within the minute", GUESSER, 1, SECOND, 1},
        {"more while delayed", GUESSER, 3, 2 * SECOND, 1},
        {"another address's four", PLAYER, 4, 2 * SECOND, 1},
        {"after a quiet minute, four", GUESSER, 4, 2 * SECOND + LoginThrottle::WINDOW_MS, 1},
        {"and the fifth again", GUESSER, 1, 3 * SECOND + LoginThrottle::WINDOW_MS, 2},
    };
    LoginThrottle throttle;
    unsigned long long failures = 0;
    for (const Step& step : steps)
    {
        for (int failure = 0; failure < step.failures; failure++)
            throttle.NoteFailure(step.address, "bea", step.at_ms);
        // The expected total of failures runs across all the steps, since every wrong password
        // counts.
        failures += unsigned(step.failures);
        EXPECT_EQ(throttle.CountFailures(), failures) << step.what;
        EXPECT_EQ(throttle.CountAddressesThrottled(), step.throttled_after) << step.what;
    }
    // Waiting out a delay is counted by the login that waits, not by the failures.
    EXPECT_EQ(throttle.CountDelayed(), 0u);
}
