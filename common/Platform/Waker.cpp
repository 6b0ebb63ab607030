#include "Platform/Waker.h"

#include "Platform/BatchThread.h"

Waker::Waker() : thread(&Waker::Run, this) {}

Waker::~Waker()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    queued.notify_one();
    thread.join();
}

void Waker::Release(OneShotSignal* signal)
{
    bool was_idle;
    {
        std::lock_guard<std::mutex> lock(mutex);
        was_idle = waiting.empty();
        waiting.push_back(signal);
    }
    // While the thread works through a batch it takes the newcomers with the next one: one wake-up a batch.
    if (was_idle)
        queued.notify_one();
}

void Waker::Run()
{
    MakeThisABatchThread();
    std::vector<OneShotSignal*> batch;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        queued.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (waiting.empty())
            return; // stopping, and nothing left to release
        batch.swap(waiting);
        lock.unlock();
        for (OneShotSignal* signal : batch)
            signal->Release();
        batch.clear();
        lock.lock();
    }
}
