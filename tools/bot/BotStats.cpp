/*
 * Keeps each pilot's counters behind a mutex and turns snapshots of them into one summary line.
 * Each Count or Add call locks for a single change. Read copies the whole BotCounters, round-trip
 * histogram included, under the same lock, so a reader never sees half an update. Round trips are
 * binned rather than stored. FormatSummary adds up the per-pilot differences between two
 * snapshots, then reads the median and the 99th percentile off the summed histogram as the top of
 * the bucket where each falls.
 */
#include "BotStats.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Buckets 0–999 are 0.1 ms wide, below 100 ms; from 1000 on they are 10 ms wide. Example: 2345 µs
// goes to bucket 23 and 150000 µs to 1005. From 10 s up, everything goes to the last bucket, 1990.
int BucketOf(unsigned long long microseconds)
{
    if (microseconds < 100000)
        return int(microseconds / 100);
    const unsigned long long above = (microseconds - 100000) / 10000;
    return int(std::min<unsigned long long>(1000 + above, ROUND_TRIP_BUCKETS - 1));
}

// The top of a bucket in milliseconds; the last bucket holds everything from 10 s up.
double BucketTopMs(int bucket)
{
    // Example: bucket 23 tops out at 2.4 ms and bucket 1005 at 160 ms.
    if (bucket < 1000)
        return (bucket + 1) * 0.1;
    return 100.0 + (bucket - 1000 + 1) * 10.0;
}

// The round trip below which `fraction` of them lie, in milliseconds; 0 without any.
double Percentile(const std::vector<uint32_t>& buckets, double fraction)
{
    unsigned long long total = 0;
    for (uint32_t count : buckets)
        total += count;
    if (total == 0)
        return 0;
    // fraction * total is rounded to the nearest count, and the max with 1 below keeps a small
    // sample on a filled bucket. Example: with 3 samples in buckets 10, 20 and 30, p50 wants 2 and
    // stops at bucket 20, which is 2.1 ms.
    const unsigned long long wanted = (unsigned long long)(fraction * double(total) + 0.5);
    unsigned long long seen = 0;
    for (int i = 0; i < ROUND_TRIP_BUCKETS; i++)
    {
        seen += buckets[i];
        if (seen >= std::max(wanted, 1ull))
            return BucketTopMs(i);
    }
    return BucketTopMs(ROUND_TRIP_BUCKETS - 1);
}
} // namespace

long long BotCounters::Errors() const
{
    long long total = 0;
    for (long long count : errors)
        total += count;
    return total;
}

void BotStats::CountUpdate()
{
    std::lock_guard<std::mutex> hold(lock);
    counters.updates++;
}

void BotStats::CountUpToDate()
{
    std::lock_guard<std::mutex> hold(lock);
    counters.up_to_date++;
}

void BotStats::CountReward(int experience, int credits)
{
    std::lock_guard<std::mutex> hold(lock);
    // Any rise in experience between two updates counts as one kill, however large it is; credits
    // alone never do.
    if (experience > 0)
        counters.kills++;
    counters.experience += experience;
    counters.credits += credits;
}

void BotStats::CountDeath()
{
    std::lock_guard<std::mutex> hold(lock);
    counters.deaths++;
}

void BotStats::CountDock(bool at_headquarters)
{
    std::lock_guard<std::mutex> hold(lock);
    counters.docks++;
    // The bool adds 1 or 0.
    counters.docks_at_headquarters += at_headquarters;
}

void BotStats::CountError(BotError error)
{
    std::lock_guard<std::mutex> hold(lock);
    counters.errors[int(error)]++;
}

void BotStats::AddRoundTrip(unsigned long long microseconds)
{
    std::lock_guard<std::mutex> hold(lock);
    // BucketOf caps at the last bucket, so every round trip lands inside the vector.
    counters.round_trips[BucketOf(microseconds)]++;
}

void BotStats::AddFlightTime(unsigned long long milliseconds)
{
    std::lock_guard<std::mutex> hold(lock);
    counters.flight_ms += (long long)milliseconds;
}

BotCounters BotStats::Read() const
{
    std::lock_guard<std::mutex> hold(lock);
    return counters;
}

std::string FormatSummary(const char* label, const std::vector<BotCounters>& now,
                          const std::vector<BotCounters>& before, double seconds)
{
    BotCounters total;
    // rate_min takes the first pilot's rate, then the lowest of the rest.
    double rate_sum = 0, rate_min = 0;
    // `before` must have at least as many entries as `now`, since it is indexed by the same pilot
    // number.
    for (size_t bot = 0; bot < now.size(); bot++)
    {
        const BotCounters& a = now[bot];
        const BotCounters& b = before[bot];
        // Counts the whole interval, hangar time included, so a pilot shopping or between sorties
        // pulls its rate down.
        const double rate = seconds > 0 ? double(a.updates - b.updates) / seconds : 0;
        rate_sum += rate;
        rate_min = bot == 0 ? rate : std::min(rate_min, rate);
        total.updates += a.updates - b.updates;
        total.flight_ms += a.flight_ms - b.flight_ms;
        total.up_to_date += a.up_to_date - b.up_to_date;
        total.kills += a.kills - b.kills;
        total.experience += a.experience - b.experience;
        total.credits += a.credits - b.credits;
        total.deaths += a.deaths - b.deaths;
        total.docks += a.docks - b.docks;
        total.docks_at_headquarters += a.docks_at_headquarters - b.docks_at_headquarters;
        for (int e = 0; e < int(BotError::COUNT); e++)
            total.errors[e] += a.errors[e] - b.errors[e];
        for (int i = 0; i < ROUND_TRIP_BUCKETS; i++)
            total.round_trips[i] += a.round_trips[i] - b.round_trips[i];
    }
    const double rate_mean = now.empty() ? 0 : rate_sum / double(now.size());
    // What a pilot sees while flying, whatever the time spent in the hangar.
    const double flight_rate = total.flight_ms > 0 ? double(total.updates) * 1000.0 / double(total.flight_ms) : 0;
    const long long* e = total.errors;
    char line[512];
    snprintf(line, sizeof line,
             "%s %zu bots: updates/s per bot mean %.1f min %.1f | in flight %.1f | up-to-date %lld | round trip "
             "p50 %.1f ms "
             "p99 %.1f ms | kills %lld (experience +%lld, credits +%lld) | deaths %lld | docks %lld "
             "(%lld at headquarters) | errors %lld (no connection %lld, refused %lld, lost %lld, unexpected header "
             "%lld, undecodable %lld)",
             label, now.size(), rate_mean, rate_min, flight_rate, total.up_to_date, Percentile(total.round_trips, 0.5),
             Percentile(total.round_trips, 0.99), total.kills, total.experience, total.credits, total.deaths,
             total.docks, total.docks_at_headquarters, total.Errors(), e[int(BotError::NO_CONNECTION)],
             e[int(BotError::REFUSED)], e[int(BotError::CONNECTION_LOST)], e[int(BotError::UNEXPECTED_HEADER)],
             e[int(BotError::UNDECODABLE)]);
    // snprintf cuts the line at 511 characters if the numbers grow long.
    return line;
}
