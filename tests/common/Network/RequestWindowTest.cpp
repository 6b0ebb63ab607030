#include "Network/RequestWindow.h"

#include <gtest/gtest.h>

TEST(RequestWindow, CoversTheRoundTripInTicksPlusOne)
{
    struct Case
    {
        double round_trip_ms;
        int window;
    };
    const Case cases[] = {
        {0, 1},     // nothing measured yet: one at a time
        {0.4, 2},   // on the same machine: one waits at the server while the other comes back
        {33, 2},    // exactly a tick
        {33.5, 3},  // a little more: rounded up
        {100, 5},   // 50 ms each way
        {210, 8},   // 100 ms each way and the wait for the tick
        {300, 11},  // 150 ms each way
        {1000, 12}, // a satellite link: no more than twelve
        {-5, 1},    // nonsense measures nothing
    };
    for (const Case& test : cases)
        EXPECT_EQ(WindowForRoundTrip(test.round_trip_ms), test.window) << test.round_trip_ms << " ms";
}

TEST(RequestWindow, OneHiccupNeitherGrowsNorShrinksIt)
{
    RequestWindow window;
    EXPECT_EQ(window.Size(), 1);
    for (double sample : {210.0, 205.0, 215.0, 900.0, 208.0, 1.0, 212.0})
        window.AddRoundTrip(sample);
    EXPECT_DOUBLE_EQ(window.RoundTripMs(), 210.0);
    EXPECT_EQ(window.Size(), 8);
}

TEST(RequestWindow, FollowsAPathThatChanges)
{
    RequestWindow window;
    for (int i = 0; i < 20; i++)
        window.AddRoundTrip(20);
    EXPECT_EQ(window.Size(), 2);
    // The player's connection now takes a longer way: the recent measures decide.
    for (int i = 0; i < 10; i++)
        window.AddRoundTrip(200);
    EXPECT_EQ(window.Size(), 8);
}

TEST(RequestWindow, AFixedSizeIgnoresTheRoundTripButKeepsTheCap)
{
    RequestWindow fixed(3);
    fixed.AddRoundTrip(500);
    EXPECT_EQ(fixed.Size(), 3);
    EXPECT_EQ(RequestWindow(40).Size(), MAX_REQUEST_WINDOW);
}
