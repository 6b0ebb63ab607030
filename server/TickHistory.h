#pragma once

#include <deque>

// The ticks of the last minute, each with when it ended and what its work took: what the operator's status tells.
class TickHistory
{
public:
    static constexpr unsigned long long SPAN_MS = 60 * 1000;

    void Add(unsigned long long now_ms, double work_ms);

    struct Summary
    {
        double ticks_per_second = 0;
        double work_p50_ms = 0;
        double work_p99_ms = 0;
    };
    // Over the last minute, or since the first tick when that is more recent.
    Summary Summarize(unsigned long long now_ms) const;

private:
    struct Tick
    {
        unsigned long long ended_ms;
        double work_ms;
    };
    std::deque<Tick> ticks;
};
