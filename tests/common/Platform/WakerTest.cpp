#include "Platform/Waker.h"
#include "Platform/Clock.h"
#include "Platform/OneShotSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Threads that each wait for their own signal once, then count themselves woken.
struct Waiters
{
    explicit Waiters(int count) : signals(count)
    {
        for (int i = 0; i < count; i++)
            threads.emplace_back([this, i] {
                signals[i].Wait();
                woken++;
            });
    }
    void AllWaiting()
    {
        for (OneShotSignal& signal : signals)
            while (!signal.HasWaiter())
                SleepMs(1);
    }
    void Join()
    {
        for (std::thread& thread : threads)
            thread.join();
    }

    std::vector<OneShotSignal> signals;
    std::vector<std::thread> threads;
    std::atomic<int> woken{0};
};
}

TEST(Waker, WakesEveryWaiterQueuedInOneBurstAndLater)
{
    Waiters waiters(40);
    waiters.AllWaiting();
    Waker waker;
    // A burst while the waker's thread sleeps, then more while it may be busy with the first ones.
    for (int i = 0; i < 30; i++)
        waker.Release(&waiters.signals[i]);
    for (int waited = 0; waiters.woken < 30 && waited < 5000; waited++)
        SleepMs(1);
    EXPECT_EQ(waiters.woken, 30);
    for (int i = 30; i < 40; i++)
        waker.Release(&waiters.signals[i]);
    waiters.Join(); // would hang if a release were lost
    EXPECT_EQ(waiters.woken, 40);
}

TEST(Waker, ReleasesWhatIsStillQueuedWhenItEnds)
{
    Waiters waiters(20);
    {
        Waker waker;
        for (OneShotSignal& signal : waiters.signals)
            waker.Release(&signal);
    }
    waiters.Join();
    EXPECT_EQ(waiters.woken, 20);
}
