// What one server tick and one player's snapshot cost on the start-up world.
#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserDatabase.h"
#include "Objects/Object.h"
#include "Objects/ObjectCodes.h"
#include "Snapshot.h"
#include "StartUpWorld.h"
#include "World/ServerWorld.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void BM_TickOfTheStartUpWorld(benchmark::State& state)
{
    StartUpWorld start(int(state.range(0)));
    for (auto _ : state)
        start.world.Tick();
    state.counters["objects"] = 0;
    for (Object* object = start.world.Game().GetFirstObject(); object; object = object->GetNext())
        state.counters["objects"] += 1;
}
// The argument multiplies the start-up world's meteors and creatures.
BENCHMARK(BM_TickOfTheStartUpWorld)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_SnapshotForAShipAtTheOrigin(benchmark::State& state)
{
    StartUpWorld start;
    const unsigned int user_id = start.AddPilot();
    EncodeModule& encode = start.encode;
    int bytes = 0;
    for (auto _ : state)
    {
        encode.StartEncode();
        EncodeAllObjects(start.world.Game(), encode, user_id);
        bytes = encode.GetBufferLength();
        free(encode.GetBuffer());
    }
    state.counters["bytes"] = bytes;
    // The whole reply a flying player gets every tick: clock, record, chat and these objects.
    EncodeFullUpdate(start.world.Game(), encode, user_id);
    state.counters["full_update_bytes"] = encode.GetBufferLength();
    free(encode.GetBuffer());
}
BENCHMARK(BM_SnapshotForAShipAtTheOrigin)->Unit(benchmark::kMicrosecond);

// One round of a busy tick: fifty pilots by the headquarters, each answered with his snapshot, in a world with
// three times the start-up meteors and creatures.
void BM_SnapshotsForFiftyPilots(benchmark::State& state)
{
    StartUpWorld start(3);
    std::vector<unsigned int> pilots;
    for (int pilot = 0; pilot < 50; pilot++)
        pilots.push_back(start.AddPilot());
    start.world.Tick();
    EncodeModule& encode = start.encode;
    int bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (unsigned int user_id : pilots)
        {
            encode.StartEncode();
            EncodeAllObjects(start.world.Game(), encode, user_id);
            bytes += encode.GetBufferLength();
            free(encode.GetBuffer());
        }
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_SnapshotsForFiftyPilots)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
