/*
 * Installs a SIGUSR2 handler that sets an atomic flag, but only when KORVANE_TEST_HOOKS is exactly
 * "1". The main loop reads and clears the flag once per call.
 */
#include "TestHooks.h"

#include "Platform/Clock.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr unsigned int STALL_MS = 4000;

std::atomic<bool> stall_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only use a lock-free flag");

void OnStallSignal(int)
{
    stall_asked.store(true);
}
} // namespace

void CatchTestStallSignal()
{
    const char* hooks = getenv("KORVANE_TEST_HOOKS");
    if (hooks == nullptr || strcmp(hooks, "1") != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnStallSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
}

void StallIfATestAsked()
{
    // exchange reads and clears in one step, so several signals before a call give a single sleep.
    if (stall_asked.exchange(false))
        SleepMs(STALL_MS);
}
