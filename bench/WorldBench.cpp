// What one server tick and one player's snapshot cost on the start-up world.
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Objects/Object.h"
#include "Physics/PhysicsModule.h"
#include "RequestHandlers.h"
#include "Server.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The server's modules as start-up makes them, with the world filled.
// `crowding` times as many meteors and creatures as start-up makes.
struct StartUpWorld
{
    explicit StartUpWorld(int crowding = 1)
    {
        my_game_data = new ServerGameData;
        my_encode = new EncodeModule;
        my_physics = new PhysicsModule(my_game_data);
        my_world = new World(my_game_data);
        my_world->InitializeWorld();
        my_world->GenerateMeteors(0, 0, 0, 100000, 200 * (crowding - 1));
        my_world->GenerateNpcs(0, 0, 0, 100000, 80 * (crowding - 1));
    }
    ~StartUpWorld()
    {
        delete my_world;
        delete my_physics;
        delete my_encode;
        delete my_game_data;
    }
};

void BM_TickOfTheStartUpWorld(benchmark::State& state)
{
    StartUpWorld world(int(state.range(0)));
    for (auto _ : state)
        SimulateOneTick();
    state.counters["objects"] = 0;
    for (Object* object = my_game_data->GetFirstObject(); object; object = object->GetNext())
        state.counters["objects"] += 1;
}
// The argument multiplies the start-up world's meteors and creatures.
BENCHMARK(BM_TickOfTheStartUpWorld)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_SnapshotForAShipAtTheOrigin(benchmark::State& state)
{
    StartUpWorld world;
    unsigned int user_id = my_game_data->GetNextUserID();
    HangarData* hangar = my_game_data->GetHangarData(user_id);
    UserDatabase::InitUser(my_game_data->GetUserData(user_id), hangar);
    hangar->SetShipType(0, 11);
    my_world->SpawnUserShip(user_id, hangar);
    int bytes = 0;
    for (auto _ : state)
    {
        my_encode->StartEncode();
        EncodeAllObjects(user_id);
        bytes = my_encode->GetBufferLength();
        free(my_encode->GetBuffer());
    }
    state.counters["bytes"] = bytes;
    // The whole reply a flying player gets every tick: clock, record, chat and these objects.
    EncodeFullUpdate(user_id);
    state.counters["full_update_bytes"] = my_encode->GetBufferLength();
    free(my_encode->GetBuffer());
}
BENCHMARK(BM_SnapshotForAShipAtTheOrigin)->Unit(benchmark::kMicrosecond);

// One round of a busy tick: fifty pilots by the headquarters, each answered with his snapshot, in a world with
// three times the start-up meteors and creatures.
void BM_SnapshotsForFiftyPilots(benchmark::State& state)
{
    StartUpWorld world(3);
    std::vector<unsigned int> pilots;
    for (int pilot = 0; pilot < 50; pilot++)
    {
        unsigned int user_id = my_game_data->GetNextUserID();
        HangarData* hangar = my_game_data->GetHangarData(user_id);
        UserDatabase::InitUser(my_game_data->GetUserData(user_id), hangar);
        hangar->SetShipType(0, 11);
        my_world->SpawnUserShip(user_id, hangar);
        pilots.push_back(user_id);
    }
    SimulateOneTick();
    int bytes = 0;
    for (auto _ : state)
    {
        bytes = 0;
        for (unsigned int user_id : pilots)
        {
            my_encode->StartEncode();
            EncodeAllObjects(user_id);
            bytes += my_encode->GetBufferLength();
            free(my_encode->GetBuffer());
        }
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_SnapshotsForFiftyPilots)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
