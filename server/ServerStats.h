#pragma once

#include <cstddef>
#include <vector>

// How the server fared over one window of time, for the operator's status line.
struct StatsReport
{
    double ticks_per_second = 0;
    double work_p50_ms = 0; // the tick's simulation and its round of requests, without the sleep
    double work_p99_ms = 0;
    double simulation_p50_ms = 0; // the simulation's part of it
    double simulation_p99_ms = 0;
    double requests_per_second = 0;
};

// What the world looked like when the window closed.
struct StatsCounts
{
    int connections = 0;
    int flying = 0;
    int objects = 0;
};

// Collects each tick's work time (and the simulation's part of it) and the requests answered over a window,
// and sums them up when it closes.
class ServerStats
{
public:
    ServerStats(unsigned long long now_ms, unsigned long long window_length_ms);

    void AddTick(double work_ms, double simulation_ms, int requests);
    bool IsWindowOver(unsigned long long now_ms) const { return now_ms >= window_start_ms + window_ms; }
    // The report of the window ending now; the next window starts.
    StatsReport CloseWindow(unsigned long long now_ms);

private:
    unsigned long long window_start_ms;
    const unsigned long long window_ms;
    std::vector<double> work_ms;
    std::vector<double> simulation_ms;
    long long requests = 0;
};

// The nearest-rank percentile (0 < percent <= 100) of `values`, which it sorts; 0 when there are none.
double Percentile(std::vector<double>* values, double percent);

// "Stats: 30.0 ticks/s, tick work p50 0.31 ms p99 1.20 ms (simulation p50 0.25 ms p99 0.90 ms),
// 12 connections, 3 flying, 290 objects, 91.0 requests/s", one line with its newline, cut to fit `size`.
void FormatStatsLine(const StatsReport& report, const StatsCounts& counts, char* line, size_t size);
