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
    UserData* user = data->GetUserData(3);
    user->SetKeyboardState(4);
    user->SetMouseState(3);
    Spaceship* ship = Put(new Spaceship(physics_world, user, 3, 3, SHIP_BLACKBIRD, {0.1f, -2.5f, 40000}, 0.75f, 0.5f,
                                        WEAPON_FLARE, 120, WEAPON_HOMING_MISSILE, 6));

    EXPECT_EQ(ship->GetObjectType(), OBJECT_SPACESHIP);
    EXPECT_EQ(ship->GetOwner(), 3u);
    EXPECT_EQ(ship->GetID(), 3u);
    EXPECT_EQ(ship->GetUserData(), user);
    EXPECT_EQ(ship->GetShipType(), SHIP_BLACKBIRD);
    EXPECT_EQ(ship->GetSpeed(), 0.0f);
    EXPECT_EQ(ship->GetShipState(), 0);
    EXPECT_EQ(ship->GetShipFrame(), 0);
    EXPECT_EQ(ship->GetHealth(), 0.75f);
    EXPECT_EQ(ship->GetShield(), 0.5f);
    EXPECT_EQ(ship->GetPriWeaponType(), WEAPON_FLARE);
    EXPECT_EQ(ship->GetPriWeaponCount(), 120);
    EXPECT_EQ(ship->GetSecWeaponType(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(ship->GetSecWeaponCount(), 6);
    EXPECT_TRUE(ship->IsAlive());

    // The coordinates arrive in single precision and are widened.
    EXPECT_TRUE(VectorEq(ship->physics.GetPosition(), {double(0.1f), -2.5, 40000}));
    EXPECT_TRUE(QuaternionEq(ship->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetLinearVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetAngularVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetForce(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(ship->physics.GetTorque(), {0, 0, 0}));

    ship->Kill();
    EXPECT_FALSE(ship->IsAlive());
}

TEST_F(ServerObjects, NewNpcGuardsWhereItWasMadeWithTheCourageOfItsKind)
{
    const struct
    {
        char type;
        float courage;
    } kinds[] = {
        {NPC_THORNBACK, 0.5f}, {NPC_DRONE, 1.0f}, {NPC_BREEDER, 0.4f}, {NPC_BREED, 0.9f}, {NPC_THORNBACK_KING, 1.0f},
    };
    float x = 1000.25f;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(int(kind.type));
        x += 5000;
        Npc* npc = Put(new Npc(physics_world, 0, data->GetNextID(), kind.type, {x, -0.3f, 7.5f}));
        EXPECT_EQ(npc->GetObjectType(), OBJECT_NPC);
        EXPECT_EQ(npc->GetType(), kind.type);
        EXPECT_EQ(npc->GetGuardX(), x);
        EXPECT_EQ(npc->GetGuardY(), -0.3f);
        EXPECT_EQ(npc->GetGuardZ(), 7.5f);
        EXPECT_EQ(npc->GetCourageLevel(), kind.courage);
        EXPECT_EQ(npc->Courage(), kind.courage);
        EXPECT_EQ(npc->GetNpcState(), 1);
        EXPECT_EQ(npc->GetNpcFrame(), 0);
        EXPECT_EQ(npc->GetHealth(), 1.0f);
        EXPECT_EQ(npc->GetSpeed(), 0.0f);
        EXPECT_TRUE(npc->IsAlive());
        EXPECT_EQ(npc->GetTarget(), nullptr);
        EXPECT_TRUE(VectorEq(npc->physics.GetPosition(), {x, double(-0.3f), 7.5}));
        EXPECT_TRUE(QuaternionEq(npc->physics.GetRotation(), {1, 0, 0, 0}));
        EXPECT_TRUE(VectorEq(npc->physics.GetLinearVelocity(), {0, 0, 0}));
        EXPECT_TRUE(VectorEq(npc->physics.GetAngularVelocity(), {0, 0, 0}));
    }
}

TEST_F(ServerObjects, NewWeaponFliesWithFullHealthAsLaunched)
{
    Npc* target = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {9000, 0, 0}));
    Weapon* homing = Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_HOMING_MISSILE, {10, 20, 30},
                                    {0, 0, 0, 1}, {1.5f, -250, 0.25f}, target));
    Weapon* unguided =
        Put(new Weapon(physics_world, 4, data->GetNextID(), WEAPON_FLARE, {-10, 0, 0}, {}, {0, 600, 0}, nullptr));

    EXPECT_EQ(homing->GetObjectType(), OBJECT_WEAPON);
    EXPECT_EQ(homing->GetOwner(), 4u);
    EXPECT_EQ(homing->GetWeaponType(), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(homing->GetHealth(), 1.0f);
    EXPECT_TRUE(homing->IsAlive());
    EXPECT_EQ(homing->GetLocked(), target);
    EXPECT_TRUE(VectorEq(homing->physics.GetPosition(), {10, 20, 30}));
    EXPECT_TRUE(QuaternionEq(homing->physics.GetRotation(), {0, 0, 0, 1}));
    EXPECT_TRUE(VectorEq(homing->physics.GetLinearVelocity(), {1.5, -250, 0.25}));
    EXPECT_TRUE(VectorEq(homing->physics.GetAngularVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(homing->physics.GetForce(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(homing->physics.GetTorque(), {0, 0, 0}));

    EXPECT_EQ(unguided->GetLocked(), nullptr);
    EXPECT_EQ(unguided->GetHealth(), 1.0f);
    EXPECT_TRUE(QuaternionEq(unguided->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(unguided->physics.GetLinearVelocity(), {0, 600, 0}));
}

TEST_F(ServerObjects, NewStillObjectDriftsAndSpinsAsMade)
{
    StillObject* meteor = Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_LARGE_METEOR,
                                              {-500, 250, 0.5f}, {3, -4, 5}, {0.25f, 0, -0.5f}));
    EXPECT_EQ(meteor->GetObjectType(), OBJECT_STILL);
    EXPECT_EQ(meteor->GetType(), STILL_LARGE_METEOR);
    EXPECT_EQ(meteor->GetHealth(), 1.0f);
    EXPECT_TRUE(meteor->IsAlive());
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
    StillObject* meteor = Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, {}));
    Explosion* explosion = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_METEOR, meteor,
                                             {100, -200, 300.5f}, {0.6f, -0.8f, 0}));
    EXPECT_EQ(explosion->GetObjectType(), OBJECT_EXPLOSION);
    EXPECT_EQ(explosion->GetExplosionType(), EXPLOSION_METEOR);
    EXPECT_EQ(explosion->GetRadius(), 1.0f);
    EXPECT_EQ(explosion->GetHealth(), 1.0f);
    EXPECT_EQ(explosion->GetFrame(), 0);
    EXPECT_EQ(explosion->GetParent(), meteor);
    EXPECT_EQ(explosion->GetNormal()->x, 0.6f);
    EXPECT_EQ(explosion->GetNormal()->y, -0.8f);
    EXPECT_EQ(explosion->GetNormal()->z, 0.0f);
    EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), {100, -200, 300.5}));
    EXPECT_TRUE(QuaternionEq(explosion->physics.GetRotation(), {1, 0, 0, 0}));
    EXPECT_TRUE(VectorEq(explosion->physics.GetLinearVelocity(), {0, 0, 0}));
    EXPECT_TRUE(VectorEq(explosion->physics.GetAngularVelocity(), {0, 0, 0}));
}

// ---- Displayable ----

// Everything a client record shows, for comparing whole records.
struct Shown
{
    char type = 0, sub_type = 0;
    float x = 0, y = 0, z = 0, Ra = 0, Rx = 0, Ry = 0, Rz = 0, Nx = 0, Ny = 0, Nz = 0;
    float health = 0, shield = 0, speed = 0, radius = 0;
    char state = 0, frame = 0;
    const char* name = nullptr;
    char pri_type = 0;
    int pri_count = 0;
    char sec_type = 0;
    int sec_count = 0;
};

void ExpectShown(const Displayable& record, const Shown& expected)
{
    EXPECT_EQ(record.GetObjectType(), OBJECT_DISPLAYABLE);
    EXPECT_EQ(record.GetType(), expected.type);
    EXPECT_EQ(record.GetSubType(), expected.sub_type);
    EXPECT_EQ(record.GetX(), expected.x);
    EXPECT_EQ(record.GetY(), expected.y);
    EXPECT_EQ(record.GetZ(), expected.z);
    EXPECT_EQ(record.GetRa(), expected.Ra);
    EXPECT_EQ(record.GetRx(), expected.Rx);
    EXPECT_EQ(record.GetRy(), expected.Ry);
    EXPECT_EQ(record.GetRz(), expected.Rz);
    EXPECT_EQ(record.GetNx(), expected.Nx);
    EXPECT_EQ(record.GetNy(), expected.Ny);
    EXPECT_EQ(record.GetNz(), expected.Nz);
    EXPECT_EQ(record.GetHealth(), expected.health);
    EXPECT_EQ(record.GetShield(), expected.shield);
    EXPECT_EQ(record.GetSpeed(), expected.speed);
    EXPECT_EQ(record.GetRadius(), expected.radius);
    EXPECT_EQ(record.GetState(), expected.state);
    EXPECT_EQ(record.GetFrame(), expected.frame);
    if (expected.name == nullptr)
        EXPECT_EQ(record.GetName(), nullptr);
    else
        EXPECT_STREQ(record.GetName(), expected.name);
    EXPECT_EQ(record.GetPriWeaponType(), expected.pri_type);
    EXPECT_EQ(record.GetPriWeaponCount(), expected.pri_count);
    EXPECT_EQ(record.GetSecWeaponType(), expected.sec_type);
    EXPECT_EQ(record.GetSecWeaponCount(), expected.sec_count);
    EXPECT_FALSE(record.IsSelected());
    EXPECT_EQ(record.GetLocked(), 0u);
}

struct Fill
{
    const char* kind;
    std::function<void(Displayable&)> fill;
    Shown expected;
};

std::vector<Fill> Fills()
{
    std::vector<Fill> fills;
    {
        Shown ship;
        ship.type = 1, ship.sub_type = SHIP_MAMMOTH;
        ship.x = 1.5f, ship.y = -2.5f, ship.z = 3.25f;
        ship.Ra = 0.5f, ship.Rx = -0.5f, ship.Ry = 0.25f, ship.Rz = -0.75f;
        ship.speed = 42, ship.health = 0.8f, ship.shield = 0.3f, ship.state = 4, ship.frame = 9;
        ship.name = "ann";
        ship.pri_type = WEAPON_FLARE, ship.pri_count = 300, ship.sec_type = WEAPON_LIGHTBEAMS, ship.sec_count = 12;
        fills.push_back({"ship",
                         [](Displayable& d) {
                             d.CreateSpaceship(strdup("ann"), SHIP_MAMMOTH, 1.5f, -2.5f, 3.25f, 0.5f, -0.5f, 0.25f,
                                               -0.75f, 42, 0.8f, 0.3f, 4, 9, WEAPON_FLARE, 300, WEAPON_LIGHTBEAMS, 12);
                         },
                         ship});
    }
    {
        Shown weapon;
        weapon.type = 2, weapon.sub_type = WEAPON_BREED_SHOT;
        weapon.x = -7, weapon.y = 8, weapon.z = -9;
        weapon.Ra = 0.1f, weapon.Rx = 0.2f, weapon.Ry = 0.3f, weapon.Rz = 0.4f;
        fills.push_back({"weapon",
                         [](Displayable& d) { d.CreateWeapon(WEAPON_BREED_SHOT, -7, 8, -9, 0.1f, 0.2f, 0.3f, 0.4f); },
                         weapon});
    }
    {
        Shown still;
        still.type = 4, still.sub_type = STILL_LAIR;
        still.x = 11, still.y = 12, still.z = 13;
        still.Ra = -0.1f, still.Rx = -0.2f, still.Ry = -0.3f, still.Rz = -0.4f;
        still.health = 0.6f;
        fills.push_back(
            {"still object",
             [](Displayable& d) { d.CreateStillObject(STILL_LAIR, 11, 12, 13, -0.1f, -0.2f, -0.3f, -0.4f, 0.6f); },
             still});
    }
    {
        Shown explosion;
        explosion.type = 6, explosion.sub_type = EXPLOSION_LAIR;
        explosion.x = 21, explosion.y = 22, explosion.z = 23;
        explosion.Nx = 0.6f, explosion.Ny = 0, explosion.Nz = -0.8f;
        explosion.radius = 100, explosion.health = -0.25f, explosion.frame = 17;
        fills.push_back(
            {"explosion",
             [](Displayable& d) { d.CreateExplosion(EXPLOSION_LAIR, 21, 22, 23, 0.6f, 0, -0.8f, 100, -0.25f, 17); },
             explosion});
    }
    {
        Shown npc;
        npc.type = 7, npc.sub_type = NPC_BREEDER;
        npc.x = 31, npc.y = -32, npc.z = 33;
        npc.Ra = 1, npc.Rx = 0, npc.Ry = -1, npc.Rz = 0.5f;
        npc.speed = 18, npc.health = 0.45f, npc.state = 2, npc.frame = 6;
        fills.push_back({"npc",
                         [](Displayable& d) { d.CreateNpc(NPC_BREEDER, 31, -32, 33, 1, 0, -1, 0.5f, 18, 0.45f, 2, 6); },
                         npc});
    }
    return fills;
}

// Each fill sets its kind, exactly the fields that kind carries (the others stay 0), and clears the
// player's selection and lock-on.
TEST(Displayable, EachFillSetsExactlyTheFieldsOfItsKind)
{
    for (const Fill& fill : Fills())
    {
        SCOPED_TRACE(fill.kind);
        Displayable record(9, 10042);
        record.Select(true);
        record.Locked(25);
        fill.fill(record);
        EXPECT_EQ(record.GetOwner(), 9u);
        EXPECT_EQ(record.GetID(), 10042u);
        ExpectShown(record, fill.expected);
    }
}

TEST(Displayable, FillsOtherThanShipsDropThePilotName)
{
    for (const Fill& fill : Fills())
    {
        if (fill.expected.type == OBJECT_SPACESHIP)
            continue;
        SCOPED_TRACE(fill.kind);
        Displayable record(9, 10042);
        record.CreateSpaceship(strdup("bob"), SHIP_CHEETAH, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
        ASSERT_STREQ(record.GetName(), "bob");
        fill.fill(record);
        EXPECT_EQ(record.GetName(), nullptr);
    }
}

TEST(Displayable, ExplosionHasNoStateWhateverTheFieldHolds)
{
    Displayable record(0, 10001);
    record.CreateNpc(NPC_BREED, 0, 0, 0, 1, 0, 0, 0, 5, 1, 2, 3);
    ASSERT_EQ(record.GetState(), 2);
    record.CreateExplosion(EXPLOSION_BREED, 0, 0, 0, 0, 0, 0, 100, 0.5f, 4);
    EXPECT_EQ(record.GetState(), 0);
    EXPECT_EQ(record.GetFrame(), 4);
}

// Under AddressSanitizer these also prove that the name is released exactly once and nothing else is freed.
TEST(Displayable, DestroyReleasesTheNameItTookOver)
{
    char* name = strdup("carol");
    Displayable* record = new Displayable(2, 2);
    record->CreateSpaceship(name, SHIP_CHEETAH, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(record->GetName(), name); // taken over, not copied
    Displayable::Destroy(record);

    Displayable* nameless = new Displayable(0, 10001);
    nameless->CreateWeapon(WEAPON_FLARE, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(nameless->GetName(), nullptr);
    Displayable::Destroy(nameless);
}

TEST(Displayable, ASecondShipFillReleasesTheFirstName)
{
    Displayable record(2, 2);
    record.CreateSpaceship(strdup("dave"), SHIP_CHEETAH, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    record.CreateSpaceship(strdup("eve"), SHIP_CHEETAH, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_STREQ(record.GetName(), "eve");
}

TEST(ObjectDeathTest, DestroyingAnObjectOfNoKnownTypeEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (char type : {char(0), char(3), char(8)})
    {
        SCOPED_TRACE(int(type));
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
