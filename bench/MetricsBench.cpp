// What the operator's metrics cost: the main loop's share in every tick (counting the requests and publishing its
// copy of the counts), writing the page, and a whole scrape over loopback as Prometheus makes it.
#include "AccountPreparation.h"
#include "Encode-Decode/MessageHeaders.h"
#include "GameData/UserDatabase.h"
#include "Metrics.h"
#include "MetricsServer.h"
#include "Network/NetworkServer.h"
#include "Platform/Clock.h"
#include "Request.h"
#include "StartUpWorld.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>

namespace
{
constexpr int PILOTS = 50;

// The main loop's added work in one tick of a world with 50 pilots flying: 50 flight updates counted, then the
// tick's counts read (players, connections, objects) and published as a new copy.
void BM_MetricsOfATickWithFiftyPilots(benchmark::State& state)
{
    StartUpWorld start;
    for (int pilot = 0; pilot < PILOTS; pilot++)
        start.AddPilot();
    NetworkServer network(0, "127.0.0.1");
    MetricsBoard board(9999);
    board.StartPublishing(GetTickCountMs());
    const char update[] = {HEADER_UPDATE, 1, 0, 0, 0};
    const Request request(1, update, sizeof(update), nullptr);
    for (auto _ : state)
    {
        for (int pilot = 0; pilot < PILOTS; pilot++)
            board.CountRequest(request);
        board.Publish(3.0, start.world.Game(), network, GetTickCountMs());
    }
    benchmark::DoNotOptimize(board.Latest());
}
BENCHMARK(BM_MetricsOfATickWithFiftyPilots)->Unit(benchmark::kMicrosecond);

// Writing the whole page from the counts, as a scrape's thread does.
void BM_WriteTheMetricsPage(benchmark::State& state)
{
    TickMetrics tick;
    tick.ticks = 123456;
    for (int second = 0; second < 4000; second++)
        tick.tick_work.Add(0.0005 * (second % 40));
    const LiveMetrics live;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string page = FormatMetrics(tick, live, GetTickCountMs(), "0.1.0");
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteTheMetricsPage)->Unit(benchmark::kMicrosecond);

// A whole scrape over loopback: connecting, the request, the page written and sent, the answer read; the page's
// thread answers from what a world of 50 pilots published.
void BM_ScrapeOverLoopback(benchmark::State& state)
{
    StartUpWorld start;
    for (int pilot = 0; pilot < PILOTS; pilot++)
        start.AddPilot();
    NetworkServer network(0, "127.0.0.1");
    UserDatabase database;
    AccountPreparer preparer(database, 3, 20);
    MetricsBoard board(9999);
    MetricsServer page(board, network, preparer, database);
    if (!page.Start("127.0.0.1", 0))
    {
        state.SkipWithError("the page could not listen");
        return;
    }
    board.Publish(3.0, start.world.Game(), network, GetTickCountMs());
    httplib::Client client("127.0.0.1", page.Port());
    for (auto _ : state)
    {
        const httplib::Result result = client.Get("/metrics");
        if (!result || result->status != 200)
        {
            state.SkipWithError("the scrape failed");
            break;
        }
    }
}
BENCHMARK(BM_ScrapeOverLoopback)->Unit(benchmark::kMicrosecond);
} // namespace
