/*
 * Tests the server's statistics pieces. Percentile picks the nearest-rank value from a list.
 * ServerStats collects per-tick timings and request counts over a window: AddTick records each
 * tick, IsWindowOver says when the window's length has passed, and CloseWindow turns the collected
 * ticks into rates over the time that actually passed and then starts the next window where that
 * one closed. FormatStatsLine writes a report and the current counts as one status line.
 */
#include "ServerStats.h"

#include <gtest/gtest.h>

#include <string>

// The nearest rank is ceil(percent/100 × count) in sorted order. For example, {4,1,3,2} at 50%
// gives rank ceil(2) = 2, which is the value 2; at 99% it gives ceil(3.96) = 4, which is the value
// 4. An empty list gives 0.
TEST(ServerStats, PercentilesTakeTheNearestRank)
{
    struct Case
    {
        std::vector<double> values;
        double percent;
        double expected;
    } cases[] = {
        {{}, 50, 0},
        {{7}, 50, 7},
        {{7}, 99, 7},
        {{4, 1, 3, 2}, 50, 2},    // rank 2 of 4
        {{4, 1, 3, 2}, 99, 4},    // rank 4
        {{5, 1, 4, 2, 3}, 50, 3}, // rank 3 of 5
        {{5, 1, 4, 2, 3}, 1, 1},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.values.size());
        EXPECT_EQ(Percentile(&c.values, c.percent), c.expected);
    }

    // One slow tick in a hundred is the p99 but leaves the median alone.
    std::vector<double> ticks(99, 0.5);
    ticks.push_back(40);
    EXPECT_EQ(Percentile(&ticks, 50), 0.5);
    EXPECT_EQ(Percentile(&ticks, 99), 0.5);
    ticks.push_back(41);
    EXPECT_EQ(Percentile(&ticks, 99), 40);
}

TEST(ServerStats, RatesAreOverTheWindowsRealLength)
{
    // The window starts at 10000 ms and lasts 5000 ms, so it is over from 15000 on. Closed at
    // 16000, it covers 6 s: 150 ticks / 6 = 25 per second, and 150 × 3 requests / 6 = 75 per
    // second. For p99, the rank is ceil(148.5) = 149, which lands on the first of the two slow
    // ticks.
    ServerStats stats(10000, 5000);
    for (int tick = 0; tick < 150; tick++)
        stats.AddTick(tick < 148 ? 1.0 : 9.0, tick < 148 ? 0.5 : 8.0, 3); // two slow ticks in 150 make the p99
    EXPECT_FALSE(stats.IsWindowOver(14999));
    EXPECT_TRUE(stats.IsWindowOver(15000));

    // Closed late, at 6 s: the rates are per second of the 6.
    StatsReport report = stats.CloseWindow(16000);
    EXPECT_DOUBLE_EQ(report.ticks_per_second, 25.0);
    EXPECT_DOUBLE_EQ(report.requests_per_second, 75.0);
    EXPECT_EQ(report.work_p50_ms, 1.0);
    EXPECT_EQ(report.work_p99_ms, 9.0);
    EXPECT_EQ(report.simulation_p50_ms, 0.5);
    EXPECT_EQ(report.simulation_p99_ms, 8.0);

    // The next window starts empty where the last one closed.
    EXPECT_FALSE(stats.IsWindowOver(20999));
    stats.AddTick(2.0, 1.5, 0);
    report = stats.CloseWindow(21000);
    EXPECT_DOUBLE_EQ(report.ticks_per_second, 0.2);
    EXPECT_DOUBLE_EQ(report.requests_per_second, 0.0);
    EXPECT_EQ(report.work_p50_ms, 2.0);
    EXPECT_EQ(report.simulation_p50_ms, 1.5);
}

TEST(ServerStats, EmptyWindowReportsNothing)
{
    // The window starts at 0 and closes at 0, so no time has passed; the report comes back all
    // zero.
    ServerStats stats(0, 5000);
    StatsReport report = stats.CloseWindow(0); // not even a millisecond: no division by zero
    EXPECT_EQ(report.ticks_per_second, 0);
    EXPECT_EQ(report.work_p50_ms, 0);
    EXPECT_EQ(report.work_p99_ms, 0);
}

TEST(ServerStats, LineReadsForPeopleAndScripts)
{
    StatsReport report;
    report.ticks_per_second = 30.04;
    report.work_p50_ms = 0.314;
    report.work_p99_ms = 1.2;
    report.simulation_p50_ms = 0.25;
    report.simulation_p99_ms = 0.9;
    report.requests_per_second = 91;
    StatsCounts counts;
    counts.connections = 12;
    counts.flying = 3;
    counts.objects = 290;
    char line[256];
    // Rates are printed with one decimal and times with two, and the line ends with a newline.
    FormatStatsLine(report, counts, line, sizeof(line));
    EXPECT_STREQ(line,
                 "Stats: 30.0 ticks/s, tick work p50 0.31 ms p99 1.20 ms (simulation p50 0.25 ms p99 0.90 ms), "
                 "12 connections, 3 flying, 290 objects, 91.0 requests/s\n");
    char short_line[16];
    // A 16-byte buffer keeps the first 15 characters and the terminator.
    FormatStatsLine(report, counts, short_line, sizeof(short_line));
    EXPECT_EQ(std::string(short_line), "Stats: 30.0 tic");
}
