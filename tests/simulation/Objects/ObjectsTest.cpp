/*
 * Checks that each server-side object kind (spaceship, creature, weapon, still object, explosion)
 * starts out with the fields and physics body its constructor was given, or the fixed defaults of
 * its kind. Every object goes through the fixture's Put, so the game state owns it and frees it.
 * The client-side Displayable is then checked against whole expected records: Fills builds one
 * ObjectRecord per kind, with the matching Shown values, and ExpectShown compares every getter
 * against those values. This is done both for a record made from an ObjectRecord and for one
 * refilled from it. A death test ends the file: destroying a plain Object whose type code has no
 * kind must exit the process with code 1 and a message.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Displayable.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Objects/WorldObjects.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"
#include "PlacedRecords.h"
#include "VectorChecks.h"

#include "FatalOnStderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Server objects need the physics world; the game state frees whatever is left in its list.
class ServerObjects : public GameStateTest
{
protected:
};

TEST_F(ServerObjects, NewSpaceshipStartsIdleWhateverItsCreatorHolds)
{
    // The user's keyboard and mouse states are set to nonzero values before the ship is made, so
    // the state and frame checks below show that a new ship does not take them over.
    UserData* user = data->GetUserData(3);
    user->SetKeyboardState(4);
    user->SetMouseState(3);
    // As the checks below bear out, the arguments are, in order: owner 3, id 3, ship type,
    // position, health 0.75, shield 0.5, primary weapon type and count, then secondary weapon type
    // and count.
    Spaceship* ship = Put(new Spaceship(physics_world, user, 3, 3, SHIP_BLACKBIRD, {0.1f, -2.5f, 40000}, 0.75f, 0.5f,
                                        WEAPON_FLARE, 120, WEAPON_HOMING_MISSILE, 6));

    EXPECT_EQ(ship->GetObjectType(), OBJECT_SPACESHIP);
    EXPECT_EQ(ship->GetOwner(), 3u);
    EXPECT_EQ(ship->GetID(), 3u);
    EXPECT_EQ(ship->GetUserData(), user);
    EXPECT_EQ(ship->GetShipType(), SHIP_BLACKBIRD);
    // The speed starts at zero whatever the ship type's top speed is.
    EXPECT_EQ(ship->GetSpeed(), 0.0f);
    EXPECT_EQ(ship->GetShipState(), 0);
    EXPECT_EQ(ship->GetShipFrame(), 0);
    // Health and shield are kept exactly as passed, not reset to full.
    EXPECT_EQ(ship->GetHealth(), 0.75f);
    EXPECT_EQ(ship->GetShield(), 0.5f);
    EXPECT_EQ(ship->GetPriWeaponType(), WEAPON_FLARE);
    EXPECT_EQ(ship->GetPriWeaponCount(), 120);
    EXPECT_EQ(ship->GetSecWeaponType(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(ship->GetSecWeaponCount(), 6);
    EXPECT_TRUE(ship->IsAlive());

    // The coordinates arrive in single precision and are widened.
    EXPECT_TRUE(VectorEq(ship->physics.GetPosition(), {double(0.1f), -2.5, 40000}));
    // A new ship is unrotated (identity quaternion, w first) and has no motion and no pending
    // force or torque.
    EXPECT_TRUE(QuaternionEq(ship->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetLinearVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetAngularVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetForce(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetTorque(), {0, 0, 0}));

    // Kill alone is enough to make IsAlive false on the same object.
    ship->Kill();
    EXPECT_FALSE(ship->IsAlive());
}

TEST_F(ServerObjects, NewNpcGuardsWhereItWasMadeWithTheCourageOfItsKind)
{
    // The courage each creature kind is expected to have; courage depends only on the kind, so two
    // kinds may share a value.
    const struct
    {
        char type;
        float courage;
    } kinds[] = {
        {NPC_THORNBACK, 0.5f}, {NPC_DRONE, 1.0f}, {NPC_BREEDER, 0.4f}, {NPC_BREED, 0.9f}, {NPC_THORNBACK_KING, 1.0f},
    };
    // Each kind is placed 5000 further along x, so the first creature stands at 6000.25 and the
    // next at 11000.25.
    float x = 1000.25f;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(int(kind.type));
        x += 5000;
        // Owner 0 and a fresh id from the game data; the position becomes both the body position
        // and the guard point.
        Npc* npc = Put(new Npc(physics_world, 0, data->GetNextID(), kind.type, {x, -0.3f, 7.5f}));
        EXPECT_EQ(npc->GetObjectType(), OBJECT_NPC);
        EXPECT_EQ(npc->GetType(), kind.type);
        EXPECT_EQ(npc->GetGuardX(), x);
        EXPECT_EQ(npc->GetGuardY(), -0.3f);
        EXPECT_EQ(npc->GetGuardZ(), 7.5f);
        EXPECT_EQ(npc->GetCourageLevel(), kind.courage);
        // For a new creature, the computed Courage() agrees with the stored courage level.
        EXPECT_EQ(npc->Courage(), kind.courage);
        // A new creature's state starts at 1, while a new ship's starts at 0.
        EXPECT_EQ(npc->GetNpcState(), 1);
        EXPECT_EQ(npc->GetNpcFrame(), 0);
        EXPECT_EQ(npc->GetHealth(), 1.0f);
        EXPECT_EQ(npc->GetSpeed(), 0.0f);
        EXPECT_TRUE(npc->IsAlive());
        EXPECT_EQ(npc->GetTarget(), nullptr);
        // Only y is widened from float; x is compared as it was stored, and 7.5 is exact in both
        // precisions.
        EXPECT_TRUE(VectorEq(npc->physics.GetPosition(), {x, double(-0.3f), 7.5}));
        EXPECT_TRUE(QuaternionEq(npc->physics.GetRotation(), {1, 0, 0, 0}));
        EXPECT_TRUE(VectorEq(npc->physics.GetLinearVelocity(), {0, 0, 0}));
        EXPECT_TRUE(VectorEq(npc->physics.GetAngularVelocity(), {0, 0, 0}));
    }
}

TEST_F(ServerObjects, NewWeaponFliesWithFullHealthAsLaunched)
{
    // The target exists only so the homing missile has something to lock on to.
    Npc* target = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {9000, 0, 0}));
    // Arguments as checked below: owner 4, id, weapon type, position, rotation, linear velocity
    // and the locked target.
    Weapon* homing = Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_HOMING_MISSILE, {10, 20, 30},
                                    {0, 0, 0, 1}, {1.5f, -250, 0.25f}, target));
    // An empty rotation and a null target give an unguided shot.
    Weapon* unguided =
        Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_FLARE, {-10, 0, 0}, {}, {0, 600, 0}, nullptr));

    EXPECT_EQ(homing->GetObjectType(), OBJECT_WEAPON);
    EXPECT_EQ(homing->GetOwner(), 4u);
    EXPECT_EQ(homing->GetWeaponType(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(homing->GetHealth(), 1.0f);
    EXPECT_TRUE(homing->IsAlive());
    EXPECT_EQ(homing->GetLocked(), target);
    EXPECT_TRUE(VectorEq(homing->physics.GetPosition(), {10, 20, 30}));
    // A rotation that is passed in is kept unchanged, unlike the empty one, which becomes the
    // identity.
    EXPECT_TRUE(QuaternionEq(homing->physics.GetRotation(), {0, 0, 0, 1}));
    EXPECT_TRUE(VectorEq(homing->physics.GetLinearVelocity(), {1.5, -250, 0.25}));
    EXPECT_TRUE(VectorEq(homing->physics.GetAngularVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(homing->physics.GetForce(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(homing->physics.GetTorque(), {0, 0, 0}));

    EXPECT_EQ(unguided->GetLocked(), nullptr);
    EXPECT_EQ(unguided->GetHealth(), 1.0f);
    // The empty rotation given to the unguided shot comes out as the identity.
    EXPECT_TRUE(QuaternionEq(unguided->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(unguided->physics.GetLinearVelocity(), {0, 600, 0}));
}

TEST_F(ServerObjects, NewStillObjectDriftsAndSpinsAsMade)
{
    // After the type come the position, the linear velocity and the angular velocity, and all of
    // them are set on the body.
    StillObject* meteor = Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_LARGE_METEOR,
                                              {-500, 250, 0.5f}, {3, -4, 5}, {0.25f, 0, -0.5f}));
    EXPECT_EQ(meteor->GetObjectType(), OBJECT_STILL);
    EXPECT_EQ(meteor->GetType(), STILL_LARGE_METEOR);
    EXPECT_EQ(meteor->GetHealth(), 1.0f);
    EXPECT_TRUE(meteor->IsAlive());
    // A new still object's value starts at zero.
    EXPECT_EQ(meteor->GetValue(), 0.0f);
    EXPECT_TRUE(VectorEq(meteor->physics.GetPosition(), {-500, 250, 0.5}));
    EXPECT_TRUE(QuaternionEq(meteor->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(meteor->physics.GetLinearVelocity(), {3, -4, 5}));
    EXPECT_TRUE(VectorEq(meteor->physics.GetAngularVelocity(), {0.25, 0, -0.5}));
    EXPECT_TRUE(VectorEq(meteor->physics.GetForce(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(meteor->physics.GetTorque(), {0, 0, 0}));
}

TEST_F(ServerObjects, NewExplosionHasUnitRadiusAndHealthAndItsNormal)
{
    // With only a position given, the meteor serves as the explosion's parent and nothing more.
    StillObject* meteor = Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, {}));
    // After the type come the parent, the position and the surface normal.
    Explosion* explosion = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_METEOR, meteor,
                                             {100, -200, 300.5f}, {0.6f, -0.8f, 0}));
    EXPECT_EQ(explosion->GetObjectType(), OBJECT_EXPLOSION);
    EXPECT_EQ(explosion->GetExplosionType(), EXPLOSION_METEOR);
    // Radius and health both start at 1 whatever the explosion type.
    EXPECT_EQ(explosion->GetRadius(), 1.0f);
    EXPECT_EQ(explosion->GetHealth(), 1.0f);
    EXPECT_EQ(explosion->GetFrame(), 0);
    EXPECT_EQ(explosion->GetParent(), meteor);
    // The normal is stored as given and returned through a pointer, so it is checked component by
    // component.
    EXPECT_EQ(explosion->GetNormal()->x, 0.6f);
    EXPECT_EQ(explosion->GetNormal()->y, -0.8f);
    EXPECT_EQ(explosion->GetNormal()->z, 0.0f);
    EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), {100, -200, 300.5}));
    EXPECT_TRUE(QuaternionEq(explosion->physics.GetRotation(), {1, 0, 0, 0}));
    // An explosion gets no velocity of its own.
    EXPECT_TRUE(VectorEq(explosion->physics.GetLinearVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(explosion->physics.GetAngularVelocity(), {0, 0, 0}));
}

// ---- Displayable ----

// Everything a client record shows, for comparing whole records.
struct Shown
{
    char type = 0, sub_type = 0;
    // Ra through Rz are the rotation, w first; Nx through Nz are the normal that only explosions
    // carry.
    float x = 0, y = 0, z = 0, Ra = 0, Rx = 0, Ry = 0, Rz = 0, Nx = 0, Ny = 0, Nz = 0;
    float health = 0, shield = 0, speed = 0, radius = 0;
    char state = 0, frame = 0;
    // A null name means the record must show no name at all, not an empty one.
    const char* name = nullptr;
    char pri_type = 0;
    int pri_count = 0;
    char sec_type = 0;
    int sec_count = 0;
};

// Checks every getter of the record against the expected values, so a field that leaks from
// another kind or from an earlier fill shows up as a failure.
void ExpectShown(const Displayable& record, const Shown& expected)
{
    EXPECT_EQ(record.GetObjectType(), OBJECT_DISPLAYABLE);
    EXPECT_EQ(record.GetType(), expected.type);
    EXPECT_EQ(record.GetSubType(), expected.sub_type);
    EXPECT_EQ(record.GetX(), expected.x);
    EXPECT_EQ(record.GetY(), expected.y);
    EXPECT_EQ(record.GetZ(), expected.z);
    EXPECT_EQ(record.GetRotationW(), expected.Ra);
    EXPECT_EQ(record.GetRotationX(), expected.Rx);
    EXPECT_EQ(record.GetRotationY(), expected.Ry);
    EXPECT_EQ(record.GetRotationZ(), expected.Rz);
    EXPECT_EQ(record.GetNx(), expected.Nx);
    EXPECT_EQ(record.GetNy(), expected.Ny);
    EXPECT_EQ(record.GetNz(), expected.Nz);
    EXPECT_EQ(record.GetHealth(), expected.health);
    EXPECT_EQ(record.GetShield(), expected.shield);
    EXPECT_EQ(record.GetSpeed(), expected.speed);
    EXPECT_EQ(record.GetRadius(), expected.radius);
    EXPECT_EQ(record.GetState(), expected.state);
    EXPECT_EQ(record.GetFrame(), expected.frame);
    // The name is compared by pointer when none is expected, and by its text otherwise.
    if (expected.name == nullptr)
        EXPECT_EQ(record.GetName(), nullptr);
    else
        EXPECT_STREQ(record.GetName(), expected.name);
    EXPECT_EQ(record.GetPriWeaponType(), expected.pri_type);
    EXPECT_EQ(record.GetPriWeaponCount(), expected.pri_count);
    EXPECT_EQ(record.GetSecWeaponType(), expected.sec_type);
    EXPECT_EQ(record.GetSecWeaponCount(), expected.sec_count);
    // Both a newly made record and a refilled one must come out unselected and not locked on
    // anything.
    EXPECT_FALSE(record.IsSelected());
    EXPECT_EQ(record.GetLocked(), 0u);
}

// One table row: a label for the trace, the record to feed in, and what the Displayable must then
// show.
struct Fill
{
    const char* kind;
    ObjectRecord record;
    Shown expected;
};

// Builds one record per kind, each setting every field that kind shows to a distinct nonzero
// value, so a dropped or swapped field is caught.
std::vector<Fill> Fills()
{
    std::vector<Fill> fills;
    {
        ObjectRecord record;
        // Only the ship record gets a pilot, since only ships show a name.
        record.kind = OBJECT_SPACESHIP, record.subtype = SHIP_MAMMOTH, record.pilot = "ann";
        record.position = {1.5, -2.5, 3.25}, record.rotation = {0.5, -0.5, 0.25, -0.75};
        record.speed = 42, record.health = 0.8f, record.shield = 0.3f, record.state = 4, record.frame = 9;
        record.pri_weapon_type = WEAPON_FLARE, record.pri_weapon_count = 300;
        record.sec_weapon_type = WEAPON_LIGHTBEAMS, record.sec_weapon_count = 12;
        Shown ship;
        // The type is written as the raw code the record shows for this kind, next to the subtype
        // the record was given.
        ship.type = 1, ship.sub_type = SHIP_MAMMOTH;
        ship.x = 1.5f, ship.y = -2.5f, ship.z = 3.25f;
        ship.Ra = 0.5f, ship.Rx = -0.5f, ship.Ry = 0.25f, ship.Rz = -0.75f;
        ship.speed = 42, ship.health = 0.8f, ship.shield = 0.3f, ship.state = 4, ship.frame = 9;
        ship.name = "ann";
        ship.pri_type = WEAPON_FLARE, ship.pri_count = 300, ship.sec_type = WEAPON_LIGHTBEAMS, ship.sec_count = 12;
        fills.push_back({"ship", record, ship});
    }
    {
        ObjectRecord record;
        // A weapon record shows only its place and orientation, so health, speed and the other
        // fields are expected to stay zero.
        record.kind = OBJECT_WEAPON, record.subtype = WEAPON_BREED_SHOT;
        record.position = {-7, 8, -9}, record.rotation = {0.1f, 0.2f, 0.3f, 0.4f};
        Shown weapon;
        weapon.type = 2, weapon.sub_type = WEAPON_BREED_SHOT;
        weapon.x = -7, weapon.y = 8, weapon.z = -9;
        weapon.Ra = 0.1f, weapon.Rx = 0.2f, weapon.Ry = 0.3f, weapon.Rz = 0.4f;
        fills.push_back({"weapon", record, weapon});
    }
    {
        ObjectRecord record;
        record.kind = OBJECT_STILL, record.subtype = STILL_LAIR;
        record.position = {11, 12, 13}, record.rotation = {-0.1f, -0.2f, -0.3f, -0.4f};
        // A still object shows its health as well, but no speed, state or frame.
        record.health = 0.6f;
        Shown still;
        still.type = 4, still.sub_type = STILL_LAIR;
        still.x = 11, still.y = 12, still.z = 13;
        still.Ra = -0.1f, still.Rx = -0.2f, still.Ry = -0.3f, still.Rz = -0.4f;
        still.health = 0.6f;
        fills.push_back({"still object", record, still});
    }
    {
        ObjectRecord record;
        record.kind = OBJECT_EXPLOSION, record.subtype = EXPLOSION_LAIR;
        // An explosion shows a normal, a radius, health and frame but no rotation; the negative
        // health is expected to come through as it is.
        record.position = {21, 22, 23}, record.normal = {0.6f, 0, -0.8f};
        record.radius = 100, record.health = -0.25f, record.frame = 17;
        Shown explosion;
        explosion.type = 6, explosion.sub_type = EXPLOSION_LAIR;
        explosion.x = 21, explosion.y = 22, explosion.z = 23;
        explosion.Nx = 0.6f, explosion.Ny = 0, explosion.Nz = -0.8f;
        explosion.radius = 100, explosion.health = -0.25f, explosion.frame = 17;
        fills.push_back({"explosion", record, explosion});
    }
    {
        ObjectRecord record;
        record.kind = OBJECT_NPC, record.subtype = NPC_BREEDER;
        record.position = {31, -32, 33}, record.rotation = {1, 0, -1, 0.5};
        // A creature shows speed, health, state and frame, but no shield, name or weapons.
        record.speed = 18, record.health = 0.45f, record.state = 2, record.frame = 6;
        Shown npc;
        npc.type = 7, npc.sub_type = NPC_BREEDER;
        npc.x = 31, npc.y = -32, npc.z = 33;
        npc.Ra = 1, npc.Rx = 0, npc.Ry = -1, npc.Rz = 0.5f;
        npc.speed = 18, npc.health = 0.45f, npc.state = 2, npc.frame = 6;
        fills.push_back({"npc", record, npc});
    }
    return fills;
}

// A record of each kind shows exactly the fields that kind carries (the others stay 0, an explosion's turn
// too), whether the client's object is made from it or refilled with it. Either way nothing is selected or
// locked on; a refill keeps the object's owner and id.
TEST(Displayable, EachRecordShowsExactlyTheFieldsOfItsKind)
{
    for (const Fill& fill : Fills())
    {
        SCOPED_TRACE(fill.kind);
        // The identity is set on a copy, so the table's own record keeps owner and id unset for
        // the refill below.
        ObjectRecord identified = fill.record;
        identified.owner = 9, identified.id = 10042;
        const Displayable made(identified);
        EXPECT_EQ(made.GetOwner(), 9u);
        EXPECT_EQ(made.GetID(), 10042u);
        ExpectShown(made, fill.expected);

        // The object to be refilled first holds a meteor with health 0.5, so kinds that show no
        // health prove the fill clears it rather than leaving it.
        ObjectRecord first = PlacedRecord(OBJECT_STILL, STILL_LARGE_METEOR, 9, 10042, {5, 6, 7});
        first.health = 0.5f;
        Displayable refilled(first);
        // Selecting and locking first makes the refill's duty to clear both of them visible.
        refilled.Select(true);
        refilled.Locked(25);
        // The refill record carries another owner and id (3 and 77), which Fill must ignore.
        ObjectRecord other_identity = fill.record;
        other_identity.owner = 3, other_identity.id = 77;
        refilled.Fill(other_identity);
        EXPECT_EQ(refilled.GetOwner(), 9u);
        EXPECT_EQ(refilled.GetID(), 10042u);
        // The identity is kept in the stored record too, not only in the getters.
        EXPECT_EQ(refilled.GetRecord().owner, 9u);
        EXPECT_EQ(refilled.GetRecord().id, 10042u);
        ExpectShown(refilled, fill.expected);
    }
}

TEST(Displayable, RecordsOtherThanShipsShowNoPilotName)
{
    for (const Fill& fill : Fills())
    {
        // Ships are skipped, since they are the one kind whose name is shown.
        if (fill.expected.type == OBJECT_SPACESHIP)
            continue;
        SCOPED_TRACE(fill.kind);
        ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 9, 10042);
        ship.pilot = "bob";
        Displayable record(ship);
        ASSERT_STREQ(record.GetName(), "bob");
        // Refilling a named ship with a record of another kind must drop the old name.
        record.Fill(fill.record);
        EXPECT_EQ(record.GetName(), nullptr);
        // A name left in the record of another kind is not shown either.
        ObjectRecord named = fill.record;
        named.pilot = "bob";
        // A temporary built straight from a record that holds a pilot still shows no name for that
        // kind.
        EXPECT_EQ(Displayable(named).GetName(), nullptr);
    }
}

TEST(Displayable, ExplosionHasNoStateWhateverTheFieldHolds)
{
    ObjectRecord breed = PlacedRecord(OBJECT_NPC, NPC_BREED, 0, 10001);
    breed.state = 2, breed.frame = 3;
    Displayable record(breed);
    // The creature's state must really show as 2 first, or the explosion check below would prove
    // nothing.
    ASSERT_EQ(record.GetState(), 2);
    ObjectRecord explosion = PlacedRecord(OBJECT_EXPLOSION, EXPLOSION_BREED, 0, 10001);
    explosion.state = 2, explosion.frame = 4;
    // The explosion record holds state 2, yet only its frame 4 comes through.
    record.Fill(explosion);
    EXPECT_EQ(record.GetState(), 0);
    EXPECT_EQ(record.GetFrame(), 4);
}

// Under AddressSanitizer these also show that the object keeps a name of its own, beyond the record it was made
// from, and releases it exactly once. The names are too long to be kept inside the text's own bytes.
TEST(Displayable, TheNameIsTheObjectsOwn)
{
    // The object is made on the heap, so it outlives the record it was built from.
    Displayable* record;
    {
        ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 2, 2);
        ship.pilot = "carol of the outer belt";
        record = new Displayable(ship);
        // Changing the record's pilot after construction must leave the object's name as it was.
        ship.pilot = "someone else entirely, at length";
    }
    EXPECT_STREQ(record->GetName(), "carol of the outer belt");
    // Released through Displayable::Destroy rather than by the test deleting it.
    Displayable::Destroy(record);
}

TEST(Displayable, ASecondShipFillReplacesTheFirstName)
{
    ObjectRecord ship = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 2, 2);
    // The long first name is followed by a short one, so the replacement cannot be a copy into the
    // old text.
    ship.pilot = "dave of the long patrol";
    Displayable record(ship);
    ship.pilot = "eve";
    // A second ship fill swaps the shown name for the new pilot's.
    record.Fill(ship);
    EXPECT_STREQ(record.GetName(), "eve");
}

TEST(ObjectDeathTest, DestroyingAnObjectOfNoKnownTypeEndsTheProgram)
{
    // The threadsafe style runs each death test in a fresh run of the test program rather than a
    // fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each code here is one that the test expects DestroyWorldObject to reject.
    for (char type : {char(0), char(3), char(8)})
    {
        SCOPED_TRACE(int(type));
        // The child must print the message and exit with code 1; the plain Object lives on the
        // child's stack.
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                Object plain(0, 10000, type);
                DestroyWorldObject(&plain);
            },
            ::testing::ExitedWithCode(1), "Undefined object type in Object::Destroy");
    }
}
} // namespace
