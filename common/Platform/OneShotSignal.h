#pragma once

#include <condition_variable>
#include <mutex>

// The hand-over between a thread that waits for an answer and the thread that gives it.
// A Release that comes before the Wait is kept, so a wake-up is never lost.
class OneShotSignal
{
public:
    void Wait();
    void Release();
    // True while a thread is blocked in Wait.
    bool HasWaiter();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool waiting = false;
};
