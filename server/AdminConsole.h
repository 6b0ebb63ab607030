#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BanList;
class MainLoopMailbox;
class TickHistory;
struct ServerContext;

// What the operator's commands read and act on. All of it is the main loop's but the bans.
struct AdminTargets
{
    ServerContext& server;
    std::function<int()> count_connections; // open now
    BanList& bans;
    const TickHistory& ticks;
    MainLoopMailbox& mailbox;
    int max_players;
    unsigned long long started_ms; // GetTickCountMs at start-up
};

// The operator's commands, one line each (see Help() for the list), answered with "ok" and what was asked for, or
// with "error: " and why. Run on the admin socket's thread; what touches the world is handed to the main loop and
// done between ticks. Every action is told on the console.
class AdminConsole
{
public:
    explicit AdminConsole(const AdminTargets& admin_targets) : targets(admin_targets) {}

    std::string Run(const std::string& line);
    // The main loop's, once a tick: the warnings of a stop the operator ordered. True once it is due.
    bool StopIsDue(unsigned long long now_ms);
    static const char* Help();

private:
    // Has the main loop run `work`; the answer, or an error when it did not in time.
    std::string OnMainLoop(std::function<std::string()> work);

    std::string Status();
    std::string Players();
    std::string Kick(const std::string& name, const std::string& reason);
    std::string Ban(const std::string& arguments);
    std::string Unban(const std::string& target);
    std::string Bans();
    std::string Mute(const std::string& arguments);
    std::string Unmute(const std::string& name);
    std::string Say(const std::string& text);
    std::string Stop(const std::string& seconds);

    // The main loop's: ends the sessions `matches` picks, as at logout, and closes their connections; how many.
    int EndSessionsWhere(const std::function<bool(const std::string& account, uint32_t address)>& matches);
    void Announce(const std::string& text);

    const AdminTargets targets;
    // The stop the operator ordered: the main loop's own.
    bool stop_ordered = false;
    unsigned long long stop_at_ms = 0;
    unsigned long long last_warning_left_s = 0;
};
