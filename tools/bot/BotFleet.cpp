/*
 * Starts the pilots, one thread each, and reports on them while they fly. RunBots makes each
 * pilot's BotStats before its Bot and hands the Bot a raw pointer to it. Every thread is joined
 * before the two vectors go out of scope, so that pointer outlives every pilot that writes through
 * it. While pilots run, the main thread polls every 100 ms and, unless quiet, prints the
 * difference between two snapshots of all counters every 10 seconds. After the join it prints one
 * line for the whole run and adds up the errors.
 */
#include "BotFleet.h"

#include "Bot.h"
#include "Platform/BatchThread.h"
#include "Platform/Clock.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{
constexpr unsigned long long REPORT_PERIOD_MS = 10000;

// Copies each pilot's counters under that pilot's own lock, one after another, so the snapshot is
// not taken at one instant across all pilots.
std::vector<BotCounters> ReadAll(const std::vector<std::unique_ptr<BotStats>>& stats)
{
    std::vector<BotCounters> counters;
    for (const auto& one : stats)
        counters.push_back(one->Read());
    return counters;
}
} // namespace

FleetResult RunBots(const BotOptions& options)
{
    // Pilots share a machine with the server they load and often with a player's client: woken by a reply,
    // they wait for a free core instead of taking one from either. Every thread made from here on inherits it.
    MakeThisABatchThread();
    std::vector<std::unique_ptr<BotStats>> stats;
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 1; i <= options.bots; i++)
    {
        stats.emplace_back(new BotStats);
        bots.emplace_back(new Bot(options.host, options.port, options.seed, i, stats.back().get(), options.window));
    }
    const unsigned long long start_ms = GetTickCountMs();
    const unsigned long long end_ms = start_ms + (unsigned long long)options.seconds * 1000;
    // Each thread lowers this once its Run returns, and the report loop stops at 0, so a fleet
    // whose pilots all fail early ends before options.seconds.
    std::atomic<int> running{options.bots};
    std::vector<std::thread> threads;
    for (auto& bot : bots)
        threads.emplace_back([&running, &bot, end_ms] {
            bot->Run(end_ms);
            running--;
        });

    std::vector<BotCounters> before = ReadAll(stats);
    unsigned long long report_ms = start_ms;
    while (running > 0)
    {
        SleepMs(100);
        const unsigned long long now = GetTickCountMs();
        // Example: with report_ms starting at start_ms, the first report comes at the first 100 ms
        // poll at least 10000 ms after start, labelled "[10s]".
        if (options.quiet || now - report_ms < REPORT_PERIOD_MS)
            continue;
        std::vector<BotCounters> counters = ReadAll(stats);
        char label[32];
        snprintf(label, sizeof label, "[%llus]", (now - start_ms) / 1000);
        printf("%s\n", FormatSummary(label, counters, before, double(now - report_ms) / 1000.0).c_str());
        fflush(stdout);
        before = std::move(counters);
        report_ms = now;
    }
    for (std::thread& thread : threads)
        thread.join();

    FleetResult result;
    result.counters = ReadAll(stats);
    // All-zero counters on the "before" side make FormatSummary report totals since the start
    // instead of one interval.
    const std::vector<BotCounters> nothing(result.counters.size());
    result.summary = FormatSummary("[total]", result.counters, nothing, double(GetTickCountMs() - start_ms) / 1000.0);
    printf("%s\n", result.summary.c_str());
    fflush(stdout);
    for (const BotCounters& counters : result.counters)
        result.errors += counters.Errors();
    return result;
}
