#pragma once

#include "GameData/ServerGameData.h"
#include "Physics/PhysicsModule.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh game state with a physics world of its own. Objects put into it are freed with it.
struct GameState
{
    std::unique_ptr<ServerGameData> data = std::make_unique<ServerGameData>(); // far too big for the stack
    PhysicsModule physics{data.get()};
    // Where the bodies of the objects made for this state live.
    PhysicsWorld& physics_world = data->GetPhysicsWorld();

    template <class T>
    T* Put(T* object)
    {
        data->PutObject(object);
        return object;
    }
};

class GameStateTest : public ::testing::Test, protected GameState
{};
