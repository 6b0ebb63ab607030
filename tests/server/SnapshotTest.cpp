#include "Encode-Decode/EncodeModule.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Server.h"

#include "GameStateTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr unsigned int PILOT = 3;

// A pilot at the origin in a world the server's snapshot code works on.
class Snapshot : public GameStateTest
{
protected:
    void SetUp() override
    {
        my_game_data = data.get();
        my_encode = &encode;
        Put(new Spaceship(data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, 0, 0, 0, 1, 1, 0, 0, 0, 0));
    }
    void TearDown() override
    {
        my_game_data = nullptr;
        my_encode = nullptr;
    }

    StillObject* Meteor(float x)
    {
        return Put(new StillObject(0, data->GetNextID(), STILL_SMALL_METEOR, x, 0, 0, 0, 0, 0, 0, 0, 0));
    }

    // The bytes of the pilot's snapshot: each object in sight adds one record.
    int SnapshotBytes()
    {
        encode.StartEncode();
        EncodeAllObjects(PILOT);
        const int bytes = encode.GetBufferLength();
        free(encode.GetBuffer());
        return bytes;
    }

    EncodeModule encode;
};
} // namespace

// The snapshot reads where things are once for all the players of a round; whatever moves, comes or goes in
// between must show in the next snapshot.
TEST_F(Snapshot, WhatMovesComesOrGoesShowsInTheNextSnapshot)
{
    const int alone = SnapshotBytes();
    StillObject* near = Meteor(20000);
    const int with_one = SnapshotBytes();
    ASSERT_GT(with_one, alone);
    const int record = with_one - alone;

    near->physics.SetPosition(40000, 0, 0);
    EXPECT_EQ(SnapshotBytes(), alone) << "placed out of sight";
    near->physics.SetPosition(-29000, 0, 0);
    EXPECT_EQ(SnapshotBytes(), with_one) << "placed back in sight";

    StillObject* second = Meteor(5000);
    EXPECT_EQ(SnapshotBytes(), with_one + record) << "a newcomer";
    data->DestroyObject(second);
    EXPECT_EQ(SnapshotBytes(), with_one) << "one gone";

    // A step of the world carries the meteor over the edge of sight.
    near->physics.SetPosition(29990, 0, 0);
    near->physics.SetLinearVelocity(20000, 0, 0);
    ASSERT_EQ(SnapshotBytes(), with_one);
    physics.UpdateTheWorld();
    EXPECT_EQ(SnapshotBytes(), alone) << "stepped out of sight";
}

TEST_F(Snapshot, AFreshWorldIsNotSeenThroughTheLastOne)
{
    Meteor(1000);
    const int with_meteor = SnapshotBytes();
    GameState other;
    my_game_data = other.data.get();
    other.Put(new Spaceship(other.data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, 0, 0, 0, 1, 1, 0, 0, 0, 0));
    EXPECT_LT(SnapshotBytes(), with_meteor) << "the other world has only the pilot";
    my_game_data = data.get();
}
