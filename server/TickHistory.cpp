/*
 * Keeps tick end times and work durations in a deque. Add trims it to SPAN_MS, and Summarize
 * derives the tick rate and the percentiles from what remains.
 */
#include "TickHistory.h"

#include "Platform/Clock.h"
#include "ServerStats.h"

#include <vector>

void TickHistory::Add(unsigned long long now_ms, double work_ms)
{
    ticks.push_back({now_ms, work_ms});
    while (MsSince(ticks.front().ended_ms, now_ms) > SPAN_MS)
        ticks.pop_front();
}

TickHistory::Summary TickHistory::Summarize(unsigned long long now_ms) const
{
    Summary summary;
    std::vector<double> work;
    for (const Tick& tick : ticks)
        if (MsSince(tick.ended_ms, now_ms) <= SPAN_MS)
            work.push_back(tick.work_ms);
    if (work.empty())
        return summary;
    const unsigned long long since_first_ms = MsSince(ticks.front().ended_ms, now_ms);
    // The rate divides by the shorter of the oldest tick's age and the span: 30 ticks with the
    // oldest 1000 ms old give 30 per second.
    const unsigned long long span_ms = since_first_ms < SPAN_MS ? since_first_ms : SPAN_MS;
    // A zero span, with every tick ending at now_ms, gives a rate of 0 rather than a division by
    // zero.
    summary.ticks_per_second = span_ms > 0 ? double(work.size()) * 1000.0 / double(span_ms) : 0;
    summary.work_p50_ms = Percentile(&work, 50);
    summary.work_p99_ms = Percentile(&work, 99);
    return summary;
}
