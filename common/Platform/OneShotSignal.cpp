#include "Platform/OneShotSignal.h"

void OneShotSignal::Wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    waiting = true;
    changed.wait(lock, [this] { return released; });
    released = false;
    waiting = false;
}

void OneShotSignal::Release()
{
    // Notified under the lock: once the waiter is through, it may free the signal, and nothing here may touch
    // it after that.
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_one();
}

bool OneShotSignal::HasWaiter()
{
    std::lock_guard<std::mutex> lock(mutex);
    return waiting;
}
