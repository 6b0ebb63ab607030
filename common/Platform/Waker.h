#pragma once

#include "Platform/OneShotSignal.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Releases signals on a thread of its own. Waking a sleeping thread can cost tens of microseconds (on a
// virtual machine it means waking another processor); whoever hands over work to many threads queues the
// releases here and goes on at the cost of a queue entry.
class Waker
{
public:
    Waker();
    // Releases whatever is still queued, then ends the thread.
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // `signal` is released soon, in the order queued. It must live until its waiter has been woken.
    void Release(OneShotSignal* signal);

private:
    void Run();

    std::mutex mutex;
    std::condition_variable queued;
    std::vector<OneShotSignal*> waiting;
    bool stopping = false;
    std::thread thread;
};
