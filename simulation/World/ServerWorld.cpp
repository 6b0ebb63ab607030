/*
 * Owns the game data and builds it before the physics and layout that are handed its pointer; Open
 * seeds the world once, and Tick advances it one step.
 */
#include "World/ServerWorld.h"

#include <cstring>

ServerWorld::ServerWorld() : game(std::make_unique<ServerGameData>()), physics(game.get()), layout(game.get()) {}

void ServerWorld::Open()
{
    // The chat starts empty but for the welcome.
    strcpy(game->GetChat(0), "-- Welcome to Korvane --");
    layout.InitializeWorld();
}

void ServerWorld::Tick()
{
    game->HandleUserData();
    game->HandleNpcs();
    physics.UpdateTheWorld();
    game->IncrementTime();
    layout.HandleTheWorld();
}
