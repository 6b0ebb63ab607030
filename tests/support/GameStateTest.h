#pragma once

#include "GameData/ServerGameData.h"
#include "Physics/PhysicsModule.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh game state working in the process's one physics world. Objects put into it are freed with it.
struct GameState
{
    std::unique_ptr<ServerGameData> data = std::make_unique<ServerGameData>(); // far too big for the stack
    PhysicsModule physics{data.get()};

    template <class T>
    T* Put(T* object)
    {
        data->PutObject(object);
        return object;
    }
};

class GameStateTest : public ::testing::Test, protected GameState
{};
