// How the world is drawn between the server's snapshots.
#include "SnapshotBlend.h"

#include "GameData/ClientGameData.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include "PlacedRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace
{
// Tick length handed to the blend; the tests draw one tick behind. A snapshot taken at 1033 ms is
// reached at 1066 ms, and 11 ms is a third of the way.
constexpr float TICK_MS = 33;

// A quaternion for a turn of `degrees` about the z axis.
ObjectPose TurnedAboutZ(float degrees, float x = 0)
{
    // Half the angle in radians, as a quaternion about an axis needs. For 90 degrees, half is
    // pi/4, so qw = qz ≈ 0.707.
    const float half = degrees * float(M_PI) / 360.0f;
    ObjectPose pose;
    pose.x = x;
    pose.qw = std::cos(half);
    pose.qz = std::sin(half);
    return pose;
}

// The turn about z a unit quaternion describes, in -180..180 degrees.
float DegreesAboutZ(const ObjectPose& pose)
{
    // atan2 gives the half angle, which is then doubled. A negated quaternion comes out 360
    // degrees off; for example, 30 degrees negated gives -330. So callers compare through Wrapped.
    return 2.0f * std::atan2(pose.qz, pose.qw) * 180.0f / float(M_PI);
}

// Brings an angle into (-180, 180]: 190 becomes -170, and -180 becomes 180. This lets the tests
// compare angles on either side of the half turn.
float Wrapped(float degrees)
{
    while (degrees > 180)
        degrees -= 360;
    while (degrees <= -180)
        degrees += 360;
    return degrees;
}

struct Placed
{
    unsigned int id;
    ObjectPose pose;
    char type = OBJECT_STILL;
};

// A snapshot of the world as the flight loop keeps it.
void Fill(ClientGameData* data, std::initializer_list<Placed> objects)
{
    // Each call starts from an empty list, so it stands for one whole snapshot, and ids left out
    // of it are gone.
    data->EraseAllData();
    for (const Placed& placed : objects)
    {
        const ObjectPose& p = placed.pose;
        ObjectRecord record;
        if (placed.type == OBJECT_EXPLOSION)
        {
            // Explosion records take a normal and a radius instead of the pose's rotation; the
            // explosion test checks that the normal comes through unblended.
            record = PlacedRecord(OBJECT_EXPLOSION, EXPLOSION_FIRST, 0, placed.id, {p.x, p.y, p.z});
            record.normal = {0, 0, 1};
            record.radius = 120;
        }
        else
        {
            record = PlacedRecord(OBJECT_STILL, STILL_SMALL_METEOR, 0, placed.id, {p.x, p.y, p.z});
            record.rotation = {p.qw, p.qx, p.qy, p.qz};
        }
        record.health = 1;
        data->PutObject(new Displayable(record));
    }
}

// Walks the list from its start and returns nullptr when the id is absent. The cast relies on Fill
// putting only Displayables in the list.
Displayable* Find(ClientGameData* data, unsigned int id)
{
    data->SelectFirstObject();
    while (Object* object = data->GetNextObject())
        if (object->GetID() == id)
            return static_cast<Displayable*>(object);
    return nullptr;
}

ObjectPose At(float x, float y = 0, float z = 0)
{
    ObjectPose pose;
    pose.x = x, pose.y = y, pose.z = z;
    return pose;
}
} // namespace

TEST(BlendPoses, PositionsGoInAStraightLineAndOrientationsTheShortWay)
{
    struct Case
    {
        float from_degrees, to_degrees, part, expected_degrees;
    };
    // 170 to -170 goes 20 degrees through 180. -170 to 170 at a quarter moves 5 degrees the
    // negative way, to -175. A part of 1.5 is clamped to the newest pose.
    const Case cases[] = {
        {0, 90, 0.5f, 45},        {0, 90, 0, 0},      {0, 90, 1, 90},
        {170, -170, 0.5f, 180},                                          // across the half turn: 20 degrees, not 340
        {-170, 170, 0.25f, -175}, {10, 10, 0.5f, 10}, {0, 90, 1.5f, 90}, // past the end: held at the newest
    };
    for (const Case& test : cases)
    {
        const ObjectPose blended =
            BlendPoses(TurnedAboutZ(test.from_degrees, 0), TurnedAboutZ(test.to_degrees, 100), test.part);
        // Wrapping the difference makes 180 and -180 count as equal.
        EXPECT_NEAR(Wrapped(DegreesAboutZ(blended) - test.expected_degrees), 0, 0.01f)
            << test.from_degrees << " -> " << test.to_degrees << " at " << test.part;
        EXPECT_NEAR(blended.x, 100 * std::clamp(test.part, 0.0f, 1.0f), 1e-3f);
        // Nested hypot gives the length of the four-component quaternion, which must stay 1 after
        // blending.
        EXPECT_NEAR(std::hypot(std::hypot(blended.qw, blended.qx), std::hypot(blended.qy, blended.qz)), 1, 1e-5f);
    }
}

TEST(BlendPoses, TheSameOrientationWrittenNegatedDoesNotTurn)
{
    ObjectPose from = TurnedAboutZ(30);
    ObjectPose to = from;
    // Negating all components leaves the rotation unchanged, so blending halfway must still read
    // 30 degrees and not swing through a turn.
    to.qw = -to.qw, to.qz = -to.qz;
    EXPECT_NEAR(Wrapped(DegreesAboutZ(BlendPoses(from, to, 0.5f)) - 30), 0, 0.01f);
}

class SnapshotBlendTest : public ::testing::Test
{
protected:
    ClientGameData data;
    SnapshotBlend blend{TICK_MS};

    // Apply writes the blended poses into the listed objects; the position is read afterwards.
    float DrawnX(unsigned int id, unsigned long long now_ms)
    {
        blend.Apply(&data, now_ms);
        return Find(&data, id)->GetX();
    }
};

TEST_F(SnapshotBlendTest, AnObjectMovesFromSnapshotToSnapshotOneTickBehind)
{
    Fill(&data, {{1, At(0)}});
    blend.TakeSnapshot(&data, 1000);
    EXPECT_FLOAT_EQ(DrawnX(1, 1000), 0); // the first snapshot: nothing earlier, drawn where it is
    EXPECT_FLOAT_EQ(DrawnX(1, 1033), 0);

    Fill(&data, {{1, At(30)}});
    blend.TakeSnapshot(&data, 1033);
    // At the moment of the new snapshot, the object is still drawn at the older one (0), then
    // covers 0 to 30 over one tick: 11 ms gives 10, 22 ms gives 20.
    EXPECT_FLOAT_EQ(DrawnX(1, 1033), 0);
    EXPECT_NEAR(DrawnX(1, 1044), 10, 1e-3f);
    EXPECT_NEAR(DrawnX(1, 1055), 20, 1e-3f);
    EXPECT_FLOAT_EQ(DrawnX(1, 1066), 30);
}

TEST_F(SnapshotBlendTest, ALateSnapshotHoldsTheNewestThenGoesOnFromThere)
{
    Fill(&data, {{1, At(0)}});
    blend.TakeSnapshot(&data, 0);
    Fill(&data, {{1, At(30)}});
    blend.TakeSnapshot(&data, 33);
    // The next snapshot is two ticks late: no guess beyond the newest.
    EXPECT_FLOAT_EQ(DrawnX(1, 80), 30);
    // Past one tick after the newest snapshot (33 + 33 = 66 ms), the object stays at 30.
    EXPECT_FLOAT_EQ(DrawnX(1, 120), 30);
    Fill(&data, {{1, At(90)}});
    blend.TakeSnapshot(&data, 132);
    EXPECT_FLOAT_EQ(DrawnX(1, 132), 30);
    // The new way starts where it was drawn (30) and runs toward 90: 30 + 11/33 × 60 = 50.
    EXPECT_NEAR(DrawnX(1, 143), 50, 1e-3f);
}

TEST_F(SnapshotBlendTest, AnEarlySnapshotGoesOnFromWhereTheObjectWasDrawn)
{
    Fill(&data, {{1, At(0)}});
    blend.TakeSnapshot(&data, 0);
    Fill(&data, {{1, At(30)}});
    blend.TakeSnapshot(&data, 33);
    EXPECT_NEAR(DrawnX(1, 44), 10, 1e-3f);
    // The next one comes after a third of a tick: no jump forward, the way starts at 10.
    Fill(&data, {{1, At(60)}});
    blend.TakeSnapshot(&data, 44);
    EXPECT_NEAR(DrawnX(1, 44), 10, 1e-3f);
    // From the drawn 10 toward 60 over a whole tick: at 44 + 33 = 77 ms it reaches 60.
    EXPECT_NEAR(DrawnX(1, 77), 60, 1e-3f);
}

TEST_F(SnapshotBlendTest, NewObjectsAppearWhereTheyAreAndGoneOnesAreGone)
{
    Fill(&data, {{1, At(0)}, {2, At(500)}});
    blend.TakeSnapshot(&data, 0);
    blend.Apply(&data, 0);
    Fill(&data, {{1, At(30)}, {3, At(-700, 5, 6)}});
    blend.TakeSnapshot(&data, 33);
    blend.Apply(&data, 33);
    // Id 2 is absent from the second snapshot, so it is missing after Apply.
    EXPECT_EQ(Find(&data, 2), nullptr);
    const Displayable* newcomer = Find(&data, 3);
    ASSERT_NE(newcomer, nullptr);
    EXPECT_FLOAT_EQ(newcomer->GetX(), -700);
    EXPECT_FLOAT_EQ(newcomer->GetZ(), 6);
    // An id that comes back after a snapshot without it starts afresh too.
    Fill(&data, {{1, At(60)}, {2, At(900)}});
    blend.TakeSnapshot(&data, 66);
    // Id 2 was absent from the previous snapshot, so it is drawn at 900 at once, not slid from
    // 500.
    EXPECT_FLOAT_EQ(DrawnX(2, 66), 900);
}

TEST_F(SnapshotBlendTest, AJumpIsNotSlidThrough)
{
    Fill(&data, {{1, At(0)}});
    blend.TakeSnapshot(&data, 0);
    blend.Apply(&data, 0);
    Fill(&data, {{1, At(0, 60000)}});
    blend.TakeSnapshot(&data, 33);
    blend.Apply(&data, 40);
    // After 7 ms of a 33 ms tick, a normal blend would be far from 60000. Reading exactly 60000
    // shows that the move was taken as a jump.
    EXPECT_FLOAT_EQ(Find(&data, 1)->GetY(), 60000);
}

TEST_F(SnapshotBlendTest, AnExplosionMovesButKeepsItsNormalAsSent)
{
    Fill(&data, {{4, At(0), OBJECT_EXPLOSION}});
    blend.TakeSnapshot(&data, 0);
    blend.Apply(&data, 0);
    Fill(&data, {{4, At(40), OBJECT_EXPLOSION}});
    blend.TakeSnapshot(&data, 33);
    blend.Apply(&data, 44);
    const Displayable* explosion = Find(&data, 4);
    // 11 ms of a 33 ms tick over a 40-unit move: 40 / 3.
    EXPECT_NEAR(explosion->GetX(), 40.0f / 3, 1e-3f);
    EXPECT_FLOAT_EQ(explosion->GetNz(), 1);
    // The rotation's w stays 0, so no orientation is blended into an explosion.
    EXPECT_FLOAT_EQ(explosion->GetRotationW(), 0);
}
