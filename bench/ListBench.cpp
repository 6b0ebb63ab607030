// What a player's GET /v1/servers costs korvane-list with a thousand worlds listed: writing the JSON, and the
// whole answer over loopback HTTP.
#include "ListServer.h"
#include "Platform/Clock.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

namespace
{
constexpr int LISTED_SERVERS = 1000;

// A thousand entries, four to an address, with names, descriptions and versions of a plausible length.
void FillList(ServerList& list)
{
    for (int server = 0; server < LISTED_SERVERS; server++)
    {
        Announcement announcement;
        announcement.port = 7000 + server % 4;
        announcement.name = "World " + std::to_string(server) + " of the outer belt";
        announcement.description = "Friendly pilots and hard meteors: a shop that restocks every hour. Come fly!";
        announcement.max_players = 64;
        announcement.players = server % 65;
        announcement.version = "1.4.2";
        announcement.protocol_version = 7;
        announcement.secret = "secret-of-server-" + std::to_string(server);
        const std::string address = "10.0." + std::to_string(server / 4 / 256) + "." + std::to_string(server / 4 % 256);
        list.Add(address, announcement);
    }
}

void BM_ListJsonOfAThousand(benchmark::State& state)
{
    ServerList list(GetTickCountMs);
    FillList(list);
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string json = list.ListedJson();
        bytes = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ListJsonOfAThousand)->Unit(benchmark::kMicrosecond);

void BM_ListOverHttpOfAThousand(benchmark::State& state)
{
    ServerList list(GetTickCountMs);
    FillList(list);
    ListOptions options;
    options.port = 0;
    // One client asks as fast as it can: the pace for list requests is lifted.
    options.lists_per_second = 1e9;
    options.list_burst = 1e9;
    ListServer server(list, options);
    if (!server.Start())
    {
        state.SkipWithError("the list server did not start");
        return;
    }
    httplib::Client client("127.0.0.1", server.Port());
    client.set_keep_alive(true);
    size_t bytes = 0;
    for (auto _ : state)
    {
        const httplib::Result result = client.Get("/v1/servers");
        if (!result || result->status != 200)
        {
            state.SkipWithError("no answer");
            break;
        }
        bytes = result->body.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ListOverHttpOfAThousand)->Unit(benchmark::kMicrosecond);
} // namespace
