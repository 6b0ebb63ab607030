/*
 * Reads the steady clock, whose starting point is arbitrary so only differences between readings
 * mean anything, and sleeps the calling thread.
 */
#include "Platform/Clock.h"

#include <chrono>
#include <thread>

unsigned long long GetTickCountMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(unsigned int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
