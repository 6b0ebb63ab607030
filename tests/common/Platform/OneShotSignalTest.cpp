#include "Platform/OneShotSignal.h"
#include "Platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(OneShotSignal, ReleaseBeforeWaitIsKept)
{
    OneShotSignal signal;
    signal.Release();
    signal.Wait(); // would block for ever if the early release were lost
    EXPECT_FALSE(signal.HasWaiter());
}

TEST(OneShotSignal, WaitBlocksUntilReleasedAndReleasesOnce)
{
    OneShotSignal signal;
    std::atomic<int> woken{0};
    std::thread waiter([&] {
        signal.Wait();
        woken++;
        signal.Wait();
        woken++;
    });
    while (!signal.HasWaiter())
        SleepMs(1);
    EXPECT_EQ(woken, 0);
    signal.Release();
    while (woken < 1)
        SleepMs(1);
    // One release wakes one wait, not the next one too.
    while (!signal.HasWaiter())
        SleepMs(1);
    EXPECT_EQ(woken, 1);
    signal.Release();
    waiter.join();
    EXPECT_EQ(woken, 2);
}
