// Kept apart from the main loop so that tools driving the world themselves (benchmarks, the request fuzzer)
// run exactly the server's tick without linking its loop and transport.
#include "Server.h"

#include "GameData/ServerGameData.h"
#include "Physics/PhysicsModule.h"
#include "World/World.h"

void SimulateOneTick()
{
    my_game_data->HandleUserData();
    my_game_data->HandleNpcs();
    my_physics->UpdateTheWorld();
    my_game_data->IncrementTime();
    my_world->HandleTheWorld();
}
