#include "Snapshot.h"
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "Network/NetworkConstants.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"

#include "GameStateTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr unsigned int PILOT = 3;

// A pilot at the origin in a world the server's snapshot code works on.
class Snapshot : public GameStateTest
{
protected:
    void SetUp() override
    {
        Put(new Spaceship(physics_world, data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
    }
    StillObject* Meteor(float x)
    {
        return Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, {x, 0, 0}));
    }

    // The bytes of the pilot's snapshot: each object in sight adds one record.
    int SnapshotBytes() { return SnapshotBytes(*data); }
    int SnapshotBytes(ServerGameData& game)
    {
        encode.StartEncode();
        EncodeAllObjects(game, encode, PILOT);
        const int bytes = encode.GetBufferLength();
        free(encode.GetBuffer());
        return bytes;
    }

    // The ids of the records the snapshot adds to a message that already holds `filled` bytes.
    std::vector<unsigned int> RecordsAfter(int filled, unsigned int user_id)
    {
        encode.StartEncode();
        encode.Allocate(unsigned(filled));
        EncodeAllObjects(*data, encode, user_id);
        DecodeModule decode;
        decode.StartDecode(encode.GetBuffer() + filled, encode.GetBufferLength() - filled);
        std::vector<unsigned int> ids;
        while (Object* record = decode.GetNextObject())
        {
            ids.push_back(record->GetID());
            Displayable::Destroy(record);
        }
        free(encode.GetBuffer());
        return ids;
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
    other.Put(new Spaceship(other.physics_world, other.data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, {}, 1, 1,
                            0, 0, 0, 0));
    EXPECT_LT(SnapshotBytes(*other.data), with_meteor) << "the other world has only the pilot";
}

// A world too crowded for one reply: the records stop once the message holds half of the largest reply a client
// takes, but a pilot's own ship is always among them.
TEST_F(Snapshot, RecordsStopAtHalfTheLargestReplyButThePilotsOwnShipIsAlwaysIn)
{
    constexpr int BUDGET = MAX_REPLY_LENGTH / 2;
    constexpr unsigned int LATE_PILOT = 4, WATCHER = 5; // the watcher has no ship: he sees the whole list
    const unsigned int meteor = Meteor(1000)->GetID();
    Put(new Spaceship(physics_world, data->GetUserData(LATE_PILOT), LATE_PILOT, LATE_PILOT, SHIP_MAMMOTH, {}, 1, 1, 0,
                      0, 0, 0));
    using Ids = std::vector<unsigned int>;
    EXPECT_EQ(RecordsAfter(0, PILOT), Ids({PILOT, meteor, LATE_PILOT}));
    EXPECT_EQ(RecordsAfter(BUDGET - 1, PILOT), Ids({PILOT})) << "the first record fills the budget";
    EXPECT_EQ(RecordsAfter(BUDGET - 1, LATE_PILOT), Ids({PILOT, LATE_PILOT}));
    EXPECT_EQ(RecordsAfter(BUDGET, LATE_PILOT), Ids({LATE_PILOT}));
    EXPECT_EQ(RecordsAfter(BUDGET - 1, WATCHER), Ids({PILOT}));
    EXPECT_EQ(RecordsAfter(BUDGET, WATCHER), Ids());
}
