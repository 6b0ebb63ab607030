/*
 * Tests the metrics page and the board that feeds it. SomeTick and SomeLive build fixed
 * TickMetrics and LiveMetrics that FormatMetrics renders as Prometheus-style text. MetricsSamples
 * and SampleOf read that text back into values by sample name, while one test walks the raw lines
 * to check the layout of HELP, TYPE and samples. Other tests cover label escaping, the cumulative
 * tick-work histogram, the two-second health rule, how request headers map to kinds, and how
 * MetricsBoard counts requests and publishes snapshots once started.
 */
#include "Metrics.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "Network/NetworkServer.h"
#include "Objects/ObjectCodes.h"
#include "Objects/StillObject.h"
#include "Request.h"

#include "GameStateTest.h"
#include "MetricsPage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
TickMetrics SomeTick()
{
    TickMetrics tick;
    tick.published_ms = 50000;
    tick.ticks = 1234;
    tick.ticks_over_budget = 3;
    tick.players_online = 7;
    tick.players_max = 40;
    // Nine open connections, seven of them holding players, so the page must derive two without a
    // player.
    tick.connections_open = 9;
    tick.connections_with_player = 7;
    tick.requests[size_t(RequestKindOf(HEADER_UPDATE))] = 900;
    // 99 is not a request header, so it lands in the last kind, the one for unknown requests.
    tick.requests[size_t(RequestKindOf(99))] = 2;
    // Counts per object kind in index order; the family test expects index 0 under ship, 1 under
    // weapon and 4 under creature.
    tick.objects = {7, 120, 300, 15, 40};
    return tick;
}

LiveMetrics SomeLive()
{
    LiveMetrics live;
    live.bytes_received = 123456;
    // Above 2^32, to show that large counters are written in full as whole numbers.
    live.bytes_sent = 9876543210ull;
    live.turned_away_too_many = 5;
    live.guards.sign_ups_refused = 11;
    live.guards.login_failures = 13;
    live.guards.addresses_throttled = 2;
    live.saves_pending = 1;
    live.save_failures = 4;
    return live;
}
} // namespace

TEST(Metrics, LabelValuesEscapeBackslashQuoteAndLineFeedOnly)
{
    // Only backslash, double quote and line feed get a backslash; tab, braces, commas and equals
    // signs pass unchanged, and an empty value stays empty.
    const struct
    {
        std::string value;
        std::string written;
    } cases[] = {
        {"0.1.0", "0.1.0"},
        {"", ""},
        {"a\\b", "a\\\\b"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"two\nlines", "two\\nlines"},
        {"\\\"\n", "\\\\\\\"\\n"},
        {"tab\tand {braces}, commas=", "tab\tand {braces}, commas="},
    };
    for (const auto& test : cases)
        EXPECT_EQ(EscapeLabelValue(test.value), test.written) << test.value;

    // The version is the one label value that comes from outside the code.
    const std::string page = FormatMetrics(SomeTick(), SomeLive(), 50000, "1.2\"beta\\3\n");
    // Searching with a leading newline also checks that build_info starts a line of its own.
    EXPECT_NE(page.find("\nkorvane_build_info{version=\"1.2\\\"beta\\\\3\\n\"} 1\n"), std::string::npos) << page;
}

TEST(Metrics, TheTickWorkHistogramIsCumulativeAndItsInfiniteBucketIsTheCount)
{
    TickWorkHistogram work;
    // One below the first bound, one on it (a bound holds what equals it), one past the budget, one far past all.
    for (double seconds : {0.0004, 0.001, 0.003, 0.034, 2.5})
        work.Add(seconds);
    TickMetrics tick;
    tick.tick_work = work;
    const std::map<std::string, double> samples = MetricsSamples(FormatMetrics(tick, LiveMetrics(), 0, "v"));
    // Cumulative counts: 0.0004 and 0.001 fall in le=0.001 (2), 0.003 joins at 0.005 (3), 0.034 at
    // 0.05 (4), and 2.5 is past every finite bound, so it shows only in +Inf, which equals the
    // count of 5.
    const std::map<std::string, double> expected = {
        {"korvane_tick_work_seconds_bucket{le=\"0.001\"}", 2}, {"korvane_tick_work_seconds_bucket{le=\"0.0025\"}", 2},
        {"korvane_tick_work_seconds_bucket{le=\"0.005\"}", 3}, {"korvane_tick_work_seconds_bucket{le=\"0.033\"}", 3},
        {"korvane_tick_work_seconds_bucket{le=\"0.05\"}", 4},  {"korvane_tick_work_seconds_bucket{le=\"1\"}", 4},
        {"korvane_tick_work_seconds_bucket{le=\"+Inf\"}", 5},  {"korvane_tick_work_seconds_count", 5},
    };
    for (const auto& sample : expected)
        EXPECT_EQ(SampleOf(samples, sample.first), sample.second) << sample.first;
    // 0.0004 + 0.001 + 0.003 + 0.034 + 2.5 = 2.5384, compared within a tolerance because
    // floating-point sums may not be exact.
    EXPECT_NEAR(SampleOf(samples, "korvane_tick_work_seconds_sum"), 2.5384, 1e-12);

    // Every bound has its bucket, and no bucket holds fewer than the one before.
    double previous = 0;
    // The last bucket is +Inf, so only the finite bounds are walked; %g must print each bound as
    // the page does for the name to match.
    for (int bucket = 0; bucket < TICK_WORK_BUCKETS - 1; bucket++)
    {
        char name[96];
        snprintf(name, sizeof(name), "korvane_tick_work_seconds_bucket{le=\"%g\"}", TICK_WORK_BOUNDS[bucket]);
        const double running = SampleOf(samples, name);
        EXPECT_GE(running, previous) << name;
        previous = running;
    }
}

TEST(Metrics, EveryFamilyIsDeclaredOnceNamedAfterItsUnitAndHoldsItsValues)
{
    const std::string page = FormatMetrics(SomeTick(), SomeLive(), 50500, "0.1.0");
    std::istringstream lines(page);
    std::set<std::string> families;
    std::string family, type;
    bool helped = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("# HELP ", 0) == 0)
        {
            // A HELP line starts a new family: its name runs from column 7 to the next space, must
            // not have been seen before and must carry the korvane_ prefix.
            family = line.substr(7, line.find(' ', 7) - 7);
            EXPECT_TRUE(families.insert(family).second) << family << " declared twice";
            EXPECT_EQ(family.rfind("korvane_", 0), 0u) << family;
            // There is help text only if the line is longer than "# HELP " (7 characters), the
            // name and one space.
            helped = line.size() > 8 + family.size();
            continue;
        }
        if (line.rfind("# TYPE ", 0) == 0)
        {
            // The TYPE line must name the family declared just before it.
            EXPECT_EQ(line.substr(7, family.size() + 1), family + " ") << "TYPE follows its own HELP";
            EXPECT_TRUE(helped) << family << " has no help";
            type = line.substr(8 + family.size());
            // A family is a counter exactly when its name ends in _total, and every _total family
            // is a counter.
            EXPECT_EQ(type == "counter", family.size() > 6 && family.substr(family.size() - 6) == "_total") << family;
            continue;
        }
        // A sample of the family declared last: its name, or for a histogram its name with a suffix.
        const std::string name = line.substr(0, line.find_first_of("{ "));
        const bool own =
            name == family || (type == "histogram" &&
                               (name == family + "_bucket" || name == family + "_sum" || name == family + "_count"));
        EXPECT_TRUE(own) << line << " is not of " << family;
    }
    // The text format needs a line feed after the last sample too.
    EXPECT_EQ(page.back(), '\n');

    // Whole numbers are written without a fraction.
    EXPECT_NE(page.find("\nkorvane_sent_bytes_total 9876543210\n"), std::string::npos) << page;
    const std::map<std::string, double> samples = MetricsSamples(page);
    // Derived values: 9 open minus 7 with a player gives 2 without; the last tick is (50500 -
    // 50000) ms = 0.5 s old; kinds and reasons that were never counted still appear, with 0.
    const std::map<std::string, double> expected = {
        {"korvane_build_info{version=\"0.1.0\"}", 1},
        {"korvane_players_online", 7},
        {"korvane_players_max", 40},
        {"korvane_connections{state=\"with_player\"}", 7},
        {"korvane_connections{state=\"without_player\"}", 2},
        {"korvane_ticks_total", 1234},
        {"korvane_ticks_over_budget_total", 3},
        {"korvane_last_tick_age_seconds", 0.5},
        {"korvane_requests_total{kind=\"update\"}", 900},
        {"korvane_requests_total{kind=\"unknown\"}", 2},
        {"korvane_requests_total{kind=\"login\"}", 0},
        {"korvane_refusals_total{reason=\"too_many_connections\"}", 5},
        {"korvane_refusals_total{reason=\"sign_up_limit\"}", 11},
        {"korvane_refusals_total{reason=\"login_line_full\"}", 0},
        {"korvane_received_bytes_total", 123456},
        {"korvane_sent_bytes_total", 9876543210.0},
        {"korvane_login_failures_total", 13},
        {"korvane_throttled_addresses_total", 2},
        {"korvane_account_saves_pending", 1},
        {"korvane_account_save_failures_total", 4},
        {"korvane_objects{kind=\"ship\"}", 7},
        {"korvane_objects{kind=\"weapon\"}", 120},
        {"korvane_objects{kind=\"creature\"}", 40},
    };
    for (const auto& sample : expected)
        EXPECT_EQ(SampleOf(samples, sample.first), sample.second) << sample.first;
}

TEST(Metrics, AWorldIsHealthyUntilItsLastTickIsMoreThanTwoSecondsOld)
{
    TickMetrics tick;
    // The world counts as ticking while now is at most 2000 ms past published_ms: 12000 is exactly
    // 2 s after and still ticking, 12001 is not.
    tick.published_ms = 10000;
    const struct
    {
        unsigned long long now_ms;
        bool ticking;
    } cases[] = {
        {10000, true},  {11999, true}, {12000, true}, {12001, false},
        {60000, false}, {9990, true}, // a clock read on another thread a moment before the tick was published
    };
    for (const auto& test : cases)
        EXPECT_EQ(WorldIsTicking(tick, test.now_ms), test.ticking) << test.now_ms;
}

TEST(Metrics, RequestsAreCountedByTheirHeaderAndAnyOtherByteAsUnknown)
{
    // Every request header must map to its own kind below REQUEST_KINDS - 1, the last kind being
    // kept for unknown requests.
    const char headers[] = {HEADER_LOGIN,  HEADER_REGISTER, HEADER_HANGAR, HEADER_HANGAR_UPDATE,
                            HEADER_LOGOUT, HEADER_SPAWN,    HEADER_UPDATE, HEADER_DEAD};
    std::set<int> kinds;
    for (char header : headers)
    {
        const int kind = RequestKindOf(header);
        EXPECT_GE(kind, 0);
        EXPECT_LT(kind, REQUEST_KINDS - 1) << int(header);
        kinds.insert(kind);
    }
    // Eight distinct kinds for eight headers show that no two headers share a counter.
    EXPECT_EQ(kinds.size(), sizeof(headers)) << "each header its own kind";
    // Replies' headers and bytes no message starts with are unknown as requests.
    for (char other : {char(0), HEADER_REFUSED, HEADER_ACCEPTED, HEADER_UP_TO_DATE, char(99), char(-1)})
        EXPECT_EQ(RequestKindOf(other), REQUEST_KINDS - 1) << int(other);
}

TEST(Metrics, TheBoardPublishesWholeCopiesOnlyOnceStarted)
{
    GameState world;
    ServerGameData& game = *world.data;
    // No player is in the world or connected, so the players and connections published stay 0.
    NetworkServer network(0, "127.0.0.1");
    MetricsBoard board(25);
    const char update[] = {HEADER_UPDATE, 1, 0, 0, 0};
    // Counted before StartPublishing; the first snapshot shows it was not kept.
    board.CountRequest(Request(1, update, sizeof(update), nullptr));
    board.Publish(1.0, game, network, 500);
    EXPECT_EQ(board.Latest(), nullptr) << "a server without --metrics publishes nothing";

    // Starting publishes a first snapshot at the time given, with ticks at 0 and players_max taken
    // from the board's 25.
    board.StartPublishing(1000);
    const std::shared_ptr<const TickMetrics> first = board.Latest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->published_ms, 1000u);
    EXPECT_EQ(first->ticks, 0u);
    EXPECT_EQ(first->players_max, 25);
    EXPECT_EQ(first->requests[size_t(RequestKindOf(HEADER_UPDATE))], 0u) << "counted before it started";

    const char unknown[] = {99};
    board.CountRequest(Request(1, update, sizeof(update), nullptr));
    board.CountRequest(Request(2, unknown, sizeof(unknown), nullptr));
    // A body of length 0 has no header byte and counts as unknown, making two unknowns with the 99
    // above.
    board.CountRequest(Request(3, unknown, 0, nullptr));
    world.Put(new StillObject(world.physics_world, 0, game.GetNextID(), STILL_SMALL_METEOR, {}));
    // The first argument is the tick's work in milliseconds: 40 and 33 sum to 0.073 s, and only 40
    // is over the 33 ms budget, since equal is not over.
    board.Publish(40.0, game, network, 1033); // over the 33 ms budget
    board.Publish(33.0, game, network, 1066); // on it
    const std::shared_ptr<const TickMetrics> latest = board.Latest();
    EXPECT_EQ(latest->ticks, 2u);
    EXPECT_EQ(latest->ticks_over_budget, 1u);
    EXPECT_EQ(latest->tick_work.count, 2u);
    EXPECT_NEAR(latest->tick_work.sum_seconds, 0.073, 1e-12);
    EXPECT_EQ(latest->published_ms, 1066u);
    EXPECT_EQ(latest->requests[size_t(RequestKindOf(HEADER_UPDATE))], 1u);
    EXPECT_EQ(latest->requests[size_t(RequestKindOf(99))], 2u) << "an empty body counts as unknown";
    // The meteor put into the world is counted under kind index 2.
    EXPECT_EQ(latest->objects, (std::array<int, OBJECT_KINDS>{0, 0, 1, 0, 0}));
    EXPECT_EQ(latest->players_online, 0);
    EXPECT_EQ(latest->connections_open, 0);
    // A copy a page's thread still holds is never changed under it.
    EXPECT_EQ(first->ticks, 0u);
    EXPECT_EQ(first->published_ms, 1000u);
}
