#pragma once

// What the server tells the supervisor that started it (systemd's notify protocol, the unit's Type=notify): that
// it is ready once its port listens, that it is alive while the world keeps ticking (the watchdog), what it is
// doing, and that it is stopping. Says nothing when no supervisor listens (no NOTIFY_SOCKET).
class ServiceNotify
{
public:
    ServiceNotify();

    void Ready(int port) const;
    // Called by the main loop after every tick, never from another thread: a world that stops ticking stops the
    // watchdog's messages, and the supervisor restarts the server. The status line is renewed every few seconds.
    void Ticked(unsigned long long now_ms, int players_online, double simulation_ms);
    void Stopping() const;

private:
    unsigned long long watchdog_every_ms = 0; // 0: no watchdog asked for
    unsigned long long last_watchdog_ms = 0;
    unsigned long long last_status_ms = 0;
};
