/*
 * Keeps each tick's work and simulation times for the current window in two vectors, with a
 * running request count. CloseWindow turns them into rates and nearest-rank percentiles, then
 * empties everything for the next window.
 */
#include "ServerStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ServerStats::ServerStats(unsigned long long now_ms, unsigned long long window_length_ms)
    : window_start_ms(now_ms), window_ms(window_length_ms)
{}

void ServerStats::AddTick(double work, double simulation, int answered)
{
    work_ms.push_back(work);
    simulation_ms.push_back(simulation);
    requests += answered;
}

StatsReport ServerStats::CloseWindow(unsigned long long now_ms)
{
    StatsReport report;
    // The real length of the window: the line may come a little after its time.
    const double seconds = double(std::max(now_ms - window_start_ms, 1ull)) / 1000.0;
    // std::max(…, 1) keeps a window closed in the same millisecond it opened from dividing by
    // zero; now_ms must not be earlier than window_start_ms.
    report.ticks_per_second = double(work_ms.size()) / seconds;
    report.requests_per_second = double(requests) / seconds;
    report.work_p50_ms = Percentile(&work_ms, 50);
    report.work_p99_ms = Percentile(&work_ms, 99);
    report.simulation_p50_ms = Percentile(&simulation_ms, 50);
    report.simulation_p99_ms = Percentile(&simulation_ms, 99);
    // Cleared only after the percentiles, which sort the vectors in place.
    work_ms.clear();
    simulation_ms.clear();
    requests = 0;
    window_start_ms = now_ms;
    return report;
}

double Percentile(std::vector<double>* values, double percent)
{
    if (values->empty())
        return 0;
    std::sort(values->begin(), values->end());
    // For 200 values at 99 percent: ceil(198) = 198, so index 197; the clamp turns a rank of 0
    // into 1.
    const size_t rank = size_t(std::ceil(percent / 100.0 * double(values->size())));
    return (*values)[std::clamp(rank, size_t(1), values->size()) - 1];
}

void FormatStatsLine(const StatsReport& report, const StatsCounts& counts, char* line, size_t size)
{
    snprintf(line, size,
             "Stats: %.1f ticks/s, tick work p50 %.2f ms p99 %.2f ms (simulation p50 %.2f ms p99 %.2f ms), "
             "%d connections, %d flying, %d objects, %.1f requests/s\n",
             report.ticks_per_second, report.work_p50_ms, report.work_p99_ms, report.simulation_p50_ms,
             report.simulation_p99_ms, counts.connections, counts.flying, counts.objects, report.requests_per_second);
}
