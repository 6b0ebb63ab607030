#pragma once

#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserDatabase.h"
#include "Objects/ObjectCodes.h"
#include "World/ServerWorld.h"

// The server's world as start-up makes it, and the encoder its replies are written with.
// `crowding` times as many meteors and creatures as start-up makes.
struct StartUpWorld
{
    explicit StartUpWorld(int crowding = 1)
    {
        world.Open();
        world.Layout().GenerateMeteors(0, 0, 0, 100000, 200 * (crowding - 1));
        world.Layout().GenerateNpcs(0, 0, 0, 100000, 80 * (crowding - 1));
    }

    // A pilot in a Cheetah, taken off from the hangar.
    unsigned int AddPilot()
    {
        ServerGameData& game = world.Game();
        const unsigned int user_id = game.GetNextUserID();
        HangarData* hangar = game.GetHangarData(user_id);
        UserDatabase::InitUser(game.GetUserData(user_id), hangar);
        hangar->SetShipType(0, SHIP_CHEETAH);
        world.Layout().SpawnUserShip(user_id, hangar);
        return user_id;
    }

    ServerWorld world;
    EncodeModule encode;
};
