// What one flight frame costs the client to draw: the start-up world seen from a Cheetah near the
// headquarters, under whatever OpenGL the display offers (Mesa's software renderer under Xvfb).
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/WorldRecords.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "GameData/ServerGameData.h"
#include "Graphics/GraphicsModule.h"
#include "Models/GameModels.h"
#include "Objects/Displayable.h"
#include "Objects/Object.h"
#include "Objects/ObjectCodes.h"
#include "Physics/PhysicsModule.h"
#include "World/World.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{
constexpr unsigned int PILOT = 1;

// The start-up world as the server makes it, with the pilot's Cheetah at the starting point, handed to the
// client as one snapshot of every object (more than the server would send: the client culls by distance).
void FillSnapshot(ClientGameData* client)
{
    auto server = std::make_unique<ServerGameData>();
    PhysicsModule physics(server.get());
    World world(server.get());
    world.InitializeWorld();
    HangarData* hangar = server->GetHangarData(PILOT);
    hangar->SetShipType(0, SHIP_CHEETAH);
    hangar->SetShipHealth(0, 1);
    world.SpawnUserShip(PILOT, hangar);

    EncodeModule encode;
    encode.StartEncode();
    for (Object* object = server->GetFirstObject(); object != nullptr; object = object->GetNext())
        encode.PutObjectRecord(RecordOf(*object));
    DecodeModule decode;
    decode.StartDecode(encode.GetBuffer(), encode.GetBufferLength());
    client->SetUserID(PILOT);
    while (Object* object = decode.GetNextObject())
    {
        if (object->GetOwner() == PILOT)
            client->PutMyShip(object);
        else
            client->PutObject(object);
    }
    free(encode.GetBuffer());
}

// One frame as the flight loop makes it, a tick after the last: what moves is advanced, then everything is drawn.
void DrawFlightFrame(GraphicsModule* graphics)
{
    graphics->AdvanceFlight(1);
    graphics->ClearScreen();
    graphics->DrawCamera();
    graphics->DrawUniverse();
    graphics->DrawMyShip();
    graphics->DrawGameData();
    graphics->DrawStarsAndParticles();
    graphics->DrawUI();
    glFinish();
    glutSwapBuffers();
}

ClientGameData* my_game_data_for_bench = nullptr;

int LiveParticles(const Particles& particles)
{
    int alive = 0;
    for (int i = 0; i < PARTICLE_POOL_SIZE; i++)
        alive += particles.GetParticle(i).IsAlive();
    return alive;
}

void BM_FlightFrameNearTheHeadquarters(benchmark::State& state)
{
    ClientGameData*& client = my_game_data_for_bench;
    if (client == nullptr)
    {
        client = new ClientGameData();
        my_graphics_module = new GraphicsModule(client, true);
        my_graphics_module->LoadLowResolution();
        LoadGameModels();
        my_graphics_module->InitGameplayDisplay();
        FillSnapshot(client);
        // The camera flies in from far away on the first frames of a flight.
        for (int frame = 0; frame < 100; frame++)
            DrawFlightFrame(my_graphics_module);
    }
    int objects = 0;
    client->SelectFirstObject();
    while (client->GetNextObject() != nullptr)
        objects++;
    for (auto _ : state)
        DrawFlightFrame(my_graphics_module);
    state.counters["objects"] = objects;
    state.counters["particles"] = LiveParticles(my_graphics_module->GetParticles());
}
BENCHMARK(BM_FlightFrameNearTheHeadquarters)->Unit(benchmark::kMillisecond)->MinTime(5);

// The same in the middle of a battle: a hundred fires of every size burning 6000 to 20000 units around the
// ship keep the whole particle pool alive.
void BM_FlightFrameWithEveryParticleAlive(benchmark::State& state)
{
    ClientGameData* client = my_game_data_for_bench;
    const char codes[] = {EXPLOSION_METEOR,  EXPLOSION_SHIP,  EXPLOSION_THORNBACK, EXPLOSION_HOMING_MISSILE,
                          EXPLOSION_BREEDER, EXPLOSION_BREED, EXPLOSION_DRONE,     EXPLOSION_THORNBACK_KING};
    for (int i = 0; i < 100; i++)
    {
        const float angle = float(i) * 2.4f, distance = 6000 + float(i % 15) * 1000;
        ObjectRecord fire;
        fire.kind = OBJECT_EXPLOSION;
        fire.id = 900000 + unsigned(i);
        fire.subtype = codes[i % 8];
        fire.position = {distance * std::sin(angle), distance * std::cos(angle), float(i % 7) * 500 - 1500};
        fire.normal = {0, 0, 1};
        fire.radius = 200;
        fire.health = 0.3f + float(i % 8) * 0.1f;
        client->PutObject(new Displayable(fire));
    }
    for (int frame = 0; frame < 60; frame++)
        DrawFlightFrame(my_graphics_module);
    for (auto _ : state)
        DrawFlightFrame(my_graphics_module);
    state.counters["particles"] = LiveParticles(my_graphics_module->GetParticles());
}
BENCHMARK(BM_FlightFrameWithEveryParticleAlive)->Unit(benchmark::kMillisecond)->MinTime(5);

// Target selection picks through OpenGL's selection mode once per snapshot.
void BM_TargetSelection(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(my_graphics_module->FindSelectedObject());
}
BENCHMARK(BM_TargetSelection)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    // The game's data is where the build wrote it.
    if (chdir(KORVANE_BUILD_FOLDER) != 0)
    {
        perror(KORVANE_BUILD_FOLDER);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
