#pragma once

#include "AccountPreparation.h"

#include <array>
#include <memory>
#include <string>

class NetworkServer;
class ServerGameData;
class UserDatabase;
struct Request;

// The numbers an operator's monitoring reads of a running world (see MetricsServer for the page that serves them):
// what the main loop counts and publishes once a tick, what the other threads keep in atomics, and their text in
// Prometheus' exposition format.

// The tick's period: a tick whose work takes longer makes the world late.
constexpr double TICK_BUDGET_SECONDS = 0.033;
// The upper bounds of the tick work histogram's buckets, in seconds: fine below the budget, where a healthy world
// is, and a few beyond it to tell a late tick from a stalled world. A last bucket, +Inf, takes the rest.
constexpr double TICK_WORK_BOUNDS[] = {0.001, 0.0025, 0.005, 0.01, 0.02, 0.033, 0.05, 0.1, 0.25, 1.0};
constexpr int TICK_WORK_BUCKETS = int(sizeof(TICK_WORK_BOUNDS) / sizeof(TICK_WORK_BOUNDS[0])) + 1;
// Requests counted by the name of their header, and one kind for any other first byte.
constexpr int REQUEST_KINDS = 9;
// Objects of the world counted by kind: ships, weapons in flight, still objects, explosions, creatures.
constexpr int OBJECT_KINDS = 5;
// A world whose last tick is older than this is not healthy: the main loop is stuck.
constexpr unsigned long long HEALTHY_TICK_AGE_MS = 2000;

// How long the ticks' work took (the world's step and the round of requests after it, without the sleep), in
// buckets of TICK_WORK_BOUNDS; each tick is counted in the first bucket whose bound it does not pass.
struct TickWorkHistogram
{
    void Add(double seconds);

    std::array<unsigned long long, TICK_WORK_BUCKETS> buckets{}; // each bucket's own ticks, not the running sum
    double sum_seconds = 0;
    unsigned long long count = 0;
};

// What the main loop counts itself and reads from the world it owns; published whole once a tick.
struct TickMetrics
{
    unsigned long long published_ms = 0; // GetTickCountMs when published
    unsigned long long ticks = 0;
    unsigned long long ticks_over_budget = 0;
    TickWorkHistogram tick_work;
    int players_online = 0;
    int players_max = 0;
    int connections_open = 0;
    int connections_with_player = 0;
    std::array<unsigned long long, REQUEST_KINDS> requests{}; // answered or ended, by RequestKindOf
    std::array<int, OBJECT_KINDS> objects{};                  // in the order of OBJECT_KINDS
};

// What the connection threads, the accept thread and the account saves count, read as they are when asked.
struct LiveMetrics
{
    unsigned long long bytes_received = 0;
    unsigned long long bytes_sent = 0;
    unsigned long long turned_away_too_many = 0; // connections beyond the limits
    unsigned long long turned_away_no_thread = 0;
    unsigned long long turned_away_banned = 0; // connections from banned addresses
    GuardCounts guards;
    int saves_pending = 0;
    unsigned long long save_failures = 0;
};

// Reads the live counts; waits for no lock.
LiveMetrics ReadLiveMetrics(const NetworkServer& network, const AccountPreparer& preparer,
                            const UserDatabase& database);

// Where a request with `header` as its first byte is counted in TickMetrics::requests.
int RequestKindOf(char header);

// The whole page of metrics in the Prometheus text format (version 0.0.4), every name starting "korvane_".
// `now_ms` dates the last tick's age; `version` is the server's, for korvane_build_info.
std::string FormatMetrics(const TickMetrics& tick, const LiveMetrics& live, unsigned long long now_ms,
                          const std::string& version);
// A label's value as the text format writes it between its quotes: backslash, double quote and line feed escaped.
std::string EscapeLabelValue(const std::string& value);
// Whether the world has ticked within HEALTHY_TICK_AGE_MS before `now_ms`.
bool WorldIsTicking(const TickMetrics& tick, unsigned long long now_ms);

// The main loop's counts, and the last copy of them it published for the metrics page's threads. Counts nothing
// until StartPublishing: a server without --metrics does no work for it.
class MetricsBoard
{
public:
    explicit MetricsBoard(int players_max);
    MetricsBoard(const MetricsBoard&) = delete;
    MetricsBoard& operator=(const MetricsBoard&) = delete;

    // Main loop only.
    void StartPublishing(unsigned long long now_ms);
    void CountRequest(const Request& request);
    // After each tick and its round of requests: counts the tick and its work, reads the players, connections and
    // objects, and publishes the whole as the latest.
    void Publish(double work_ms, ServerGameData& game, NetworkServer& network, unsigned long long now_ms);

    // Any thread: what was published last (never null once publishing has started). The copy stays good for as long
    // as the caller holds it.
    std::shared_ptr<const TickMetrics> Latest() const;

private:
    bool publishing = false;
    TickMetrics counting;                         // the main loop's own
    std::shared_ptr<const TickMetrics> published; // swapped whole with std::atomic_store, read with std::atomic_load
};
