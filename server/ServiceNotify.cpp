/*
 * Wraps libsystemd's notify calls. The constructor decides once whether a watchdog was asked for,
 * then Ticked sends its pings at half that interval and renews the status line every 5 s.
 */
#include "ServiceNotify.h"

#include <systemd/sd-daemon.h>

namespace
{
constexpr unsigned long long STATUS_EVERY_MS = 5000;
} // namespace

ServiceNotify::ServiceNotify()
{
    uint64_t watchdog_usec = 0;
    // Twice within the supervisor's interval, as it asks, so one late tick is not a death.
    if (sd_watchdog_enabled(0, &watchdog_usec) > 0 && watchdog_usec > 0)
        watchdog_every_ms = watchdog_usec / 2000 > 0 ? watchdog_usec / 2000 : 1;
}

void ServiceNotify::Ready(int port) const
{
    sd_notifyf(0, "READY=1\nSTATUS=Listening on port %d", port);
}

void ServiceNotify::Ticked(unsigned long long now_ms, int players_online, double simulation_ms)
{
    // last_watchdog_ms starts at 0, so the first tick after start-up pings at once.
    if (watchdog_every_ms != 0 && now_ms - last_watchdog_ms >= watchdog_every_ms)
    {
        sd_notify(0, "WATCHDOG=1");
        last_watchdog_ms = now_ms;
    }
    if (now_ms - last_status_ms >= STATUS_EVERY_MS)
    {
        sd_notifyf(0, "STATUS=%d player%s online, world step %.1f ms", players_online, players_online == 1 ? "" : "s",
                   simulation_ms);
        last_status_ms = now_ms;
    }
}

void ServiceNotify::Stopping() const
{
    sd_notify(0, "STOPPING=1");
}
