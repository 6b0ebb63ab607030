#include "StopSignals.h"

#include "ConsoleTimestamps.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace
{
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only use a lock-free flag");

void OnStopSignal(int signal)
{
    int none = 0;
    if (stop_signal.compare_exchange_strong(none, signal))
        return;
    // The operator does not want to wait: saves still under way are cut short (an account file is replaced
    // whole or not at all, so each keeps its last save).
    WriteConsoleLineNow("Stopping at once: a second stop signal came.\n");
    _exit(0);
}

sigset_t StopSignalSet()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}
} // namespace

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void BlockStopSignals(bool blocked)
{
    const sigset_t signals = StopSignalSet();
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

int GetStopSignal()
{
    return stop_signal.load();
}

const char* GetSignalName(int signal)
{
    switch (signal)
    {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
    }
}
