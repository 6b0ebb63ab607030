#pragma once

#include "GameData/ServerGameData.h"
#include "Physics/PhysicsModule.h"
#include "World/World.h"

#include <memory>

// The server's one world, owned in one place: what it holds (objects, players' records, the chat, the shop), its
// physics and its layout, ticked together. Everything that works on the world is handed this, or a part of it.
class ServerWorld
{
public:
    ServerWorld();
    ServerWorld(const ServerWorld&) = delete;
    ServerWorld& operator=(const ServerWorld&) = delete;

    // The world as the server opens it: the welcome line in the chat, the shop, meteors, creatures and the bases.
    void Open();
    // One tick: players' controls, creatures, physics and collisions, the clock, then the world's upkeep.
    void Tick();

    ServerGameData& Game() { return *game; }
    World& Layout() { return layout; }

private:
    std::unique_ptr<ServerGameData> game; // far too big for the stack
    PhysicsModule physics;
    World layout;
};
