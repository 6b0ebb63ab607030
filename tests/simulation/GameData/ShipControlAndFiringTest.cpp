/*
 * Checks how the server turns each pilot's controls into ship motion and shots, tick by tick, and
 * where and how those shots leave the ship. The Pilots fixture places ships in a GameStateTest
 * world with Put and runs a tick by calling HandleUserData. It finds what a tick or a direct
 * shooting call made by walking the object list behind a marker object, because new objects are
 * appended at the end. Force and Torque read what was pushed onto the ship's physics body, and
 * ClearPushes zeroes both between ticks so that each check sees a single tick's push. Some tests
 * call ServerGameData's shooting methods directly, bypassing the controls, to check launch
 * geometry and lock-on.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Fixture for the control tests: pilot 1's user data, a ship factory, a tick helper and a helper
// that finds newly made objects.
class Pilots : public GameStateTest
{
protected:
    // Pilot 1 is the default owner in Ship, so the controls set here steer every ship that is
    // built without an owner argument.
    UserData* user = data->GetUserData(1);

    // Builds and registers a ship of the given type with the given primary and secondary weapons
    // and round counts, owned by user `owner` and placed at (x, y, z). The object id comes from
    // GetNextID, so it is not the owner number.
    Spaceship* Ship(char ship_type = SHIP_CHEETAH, char pri = 0, int pri_count = 0, char sec = 0, int sec_count = 0,
                    unsigned int owner = 1, float x = 0, float y = 0, float z = 0)
    {
        return Put(new Spaceship(physics_world, data->GetUserData(owner), owner, data->GetNextID(), ship_type,
                                 {x, y, z}, 1, 1, pri, pri_count, sec, sec_count));
    }

    // The objects behind `mark` in the list: what the ticks or shots since then have added.
    std::vector<Object*> After(const Object* mark) const
    {
        std::vector<Object*> added;
        // The walk starts after the mark, so the mark itself is never counted. The result holds
        // only new objects if the mark was the last object when it was taken.
        for (Object* object = mark->GetNext(); object != nullptr; object = object->GetNext())
            added.push_back(object);
        return added;
    }

    // One tick of the controls with the given buttons pressed in the pilot's latest update.
    void Tick(char buttons = 0)
    {
        // HandleUserData resets the mouse buttons after each tick, so buttons must be set again
        // before every tick that should see them.
        user->SetMouseState(buttons);
        data->HandleUserData();
    }
};

// A third of a turn about (1, 1, 1): the ship's x, y and z axes lie along world y, z and x, so the ship's own
// (a, b, c) is (c, a, b) in world axes.
constexpr double TURNED[4] = {0.5, 0.5, 0.5, 0.5};

// Maps a vector in the ship's own axes to world axes for the TURNED orientation. For example, the
// forward push (0, 100, 0) becomes (0, 0, 100).
Vector TurnedToWorld(const Vector& v)
{
    return {v.z, v.x, v.y};
}

// Reads the force gathered on the ship's physics body since it was last cleared.
const double* Force(Spaceship* ship)
{
    return dBodyGetForce(ship->physics.GetBody());
}

const double* Torque(Spaceship* ship)
{
    return dBodyGetTorque(ship->physics.GetBody());
}

// Zeroes force and torque so the next check sees only what the following tick adds.
void ClearPushes(Spaceship* ship)
{
    ship->physics.SetForce(0, 0, 0);
    ship->physics.SetTorque(0, 0, 0);
}

// Runs in the death-test child. It flushes pending stdout, sends later stdout to stderr (the
// stream EXPECT_EXIT matches against) and puts stdin on /dev/null; if that reopen fails it exits
// with 99.
void ReportOnStderr()
{
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (freopen("/dev/null", "r", stdin) == nullptr)
        _exit(99);
}

// ---- The drive ----

TEST_F(Pilots, SpeedSettlesTowardsTheShipsCruiseLevel)
{
    // Each tick with no key moves the speed a fortieth of the way to the cruise level. From 0 a
    // Cheetah gets 4000 / 40 = 100, then 100 + 3900 / 40 = 197.5. The Blackbird and Mammoth follow
    // the same rule with 5000 and 3000.
    const struct
    {
        char ship;
        float first, second, cruise;
    } ships[] = {
        {SHIP_CHEETAH, 100, 197.5f, 4000},
        {SHIP_BLACKBIRD, 125, 246.875f, 5000},
        {SHIP_MAMMOTH, 75, 148.125f, 3000},
    };
    std::vector<Spaceship*> fleet;
    for (unsigned int i = 0; i < 3; i++)
        fleet.push_back(Ship(ships[i].ship, 0, 0, 0, 0, i + 1, float(i) * 1000));
    for (int tick = 1; tick <= 1000; tick++)
    {
        data->HandleUserData();
        for (unsigned int i = 0; i < 3; i++)
        {
            SCOPED_TRACE(::testing::Message() << "ship " << int(ships[i].ship) << " tick " << tick);
            Spaceship* ship = fleet[i];
            // Pushed along its own forward axis by exactly its speed.
            EXPECT_TRUE(VectorNear(Force(ship), {0, ship->GetSpeed(), 0}, EXACT));
            ClearPushes(ship);
            if (tick == 1)
            {
                EXPECT_EQ(ship->GetSpeed(), ships[i].first);
            }
            if (tick == 2)
            {
                EXPECT_EQ(ship->GetSpeed(), ships[i].second);
            }
            // Closing a fortieth of the gap each tick never carries the speed past the cruise
            // level.
            ASSERT_LE(ship->GetSpeed(), ships[i].cruise);
        }
    }
    // After 1000 ticks the gap has shrunk by a factor of (39/40)^1000, far below the 0.01
    // tolerance.
    for (unsigned int i = 0; i < 3; i++)
        EXPECT_NEAR(fleet[i]->GetSpeed(), ships[i].cruise, 0.01) << int(ships[i].ship);
}

TEST_F(Pilots, OneTickOfEachKeyFromSpeed1000)
{
    // Keys are bits: 4 thrusts (+25), 8 brakes (-80) and 1 rolls without touching speed. The key's
    // change is applied first and the cruise pull then acts on the result; for thrust that gives
    // 1025 + (4000 - 1025) / 40.
    const struct
    {
        const char* label;
        char keys;
        float speed;
    } cases[] = {
        {"no key", 0, 1000 + 3000 / 40.0f},    {"thrust", 4, 1025 + 2975 / 40.0f},
        {"brake", 8, 920 + 3080 / 40.0f},      {"thrust and brake", 12, 945 + 3055 / 40.0f},
        {"roll left", 1, 1000 + 3000 / 40.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Spaceship* ship = Ship();
        ship->SetSpeed(1000);
        user->SetKeyboardState(c.keys);
        data->HandleUserData();
        EXPECT_EQ(ship->GetSpeed(), c.speed);
        EXPECT_TRUE(VectorNear(Force(ship), {0, c.speed, 0}, EXACT));
        // Removing each case's ship keeps only one ship in the world at a time.
        data->DestroyObject(ship);
    }
}

TEST_F(Pilots, TopSpeedGrowsWithTheSpeedSkill)
{
    // The cap is the ship's base top speed (Cheetah 15000, Blackbird 20000, Mammoth 10000) times
    // (skill + 1)^0.13. Skill 10 in a Cheetah gives about 20487.
    const struct
    {
        char ship;
        int skill;
        double top;
    } cases[] = {
        {SHIP_CHEETAH, 0, 15000},
        {SHIP_CHEETAH, 10, 15000 * std::pow(11.0, 0.13)},
        {SHIP_BLACKBIRD, 0, 20000},
        {SHIP_MAMMOTH, 3, 10000 * std::pow(4.0, 0.13)},
    };
    // The documented figure for the best pilots in a Cheetah.
    EXPECT_NEAR(cases[1].top, 20487, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "ship " << int(c.ship) << " skill " << c.skill);
        user->SetSpeed(c.skill);
        Spaceship* ship = Ship(c.ship);
        // A speed far above the cap is cut back to exactly the cap in one tick.
        ship->SetSpeed(1e6f);
        data->HandleUserData();
        EXPECT_FLOAT_EQ(ship->GetSpeed(), float(c.top));
        // Just below the cap the settling pull alone acts.
        const float below = float(c.top) - 100;
        ship->SetSpeed(below);
        data->HandleUserData();
        const float cruise = ShipHandling::GetShipStabilizeSpeed(c.ship);
        // Above cruise the pull points downwards: below + (cruise - below) / 40 is less than
        // below.
        EXPECT_FLOAT_EQ(ship->GetSpeed(), below + (cruise - below) / 40);
        // Thrust held for long ends at the cap and stays there.
        user->SetKeyboardState(4);
        for (int tick = 0; tick < 200; tick++)
            data->HandleUserData();
        EXPECT_FLOAT_EQ(ship->GetSpeed(), float(c.top));
        ClearPushes(ship);
        // A tick at the cap pushes with the capped speed, checked to within a few float steps.
        data->HandleUserData();
        EXPECT_NEAR(Force(ship)[1], c.top, c.top * FLT_EPSILON * 4);
        user->SetKeyboardState(0);
        data->DestroyObject(ship);
    }
}

TEST_F(Pilots, BrakingStopsTheShipButNeverDrivesItBackwards)
{
    Spaceship* ship = Ship();
    ship->SetSpeed(1000);
    user->SetKeyboardState(8);
    for (int tick = 1; tick <= 40; tick++)
    {
        SCOPED_TRACE(tick);
        data->HandleUserData();
        ASSERT_GE(ship->GetSpeed(), 0);
        EXPECT_TRUE(VectorNear(Force(ship), {0, ship->GetSpeed(), 0}, EXACT));
        ClearPushes(ship);
    }
    EXPECT_EQ(ship->GetSpeed(), 0);
    // Letting go, the ship picks up speed again from 0.
    user->SetKeyboardState(0);
    data->HandleUserData();
    // From rest the cruise pull alone gives 4000 / 40 = 100, the same as a Cheetah's first tick in
    // the settling test.
    EXPECT_EQ(ship->GetSpeed(), 100);
}

TEST_F(Pilots, DrivePushesAlongTheShipsOwnForwardAxis)
{
    Spaceship* ship = Ship();
    ship->physics.SetRotation(TURNED);
    data->HandleUserData();
    // The push follows the ship's rotation: forward (0, 100, 0) in the ship's own axes is world
    // (0, 0, 100) when turned.
    EXPECT_TRUE(VectorNear(Force(ship), TurnedToWorld({0, 100, 0}), EXACT));
}

// ---- Controls of one client update ----

TEST_F(Pilots, SteeringAndFireActOnOneTickHeldKeysUntilReleased)
{
    // Two pilots whose ships are 5000 apart on x, each given different controls in the same
    // update.
    Spaceship* first = Ship(SHIP_CHEETAH, 0, 0, 0, 0, 1, 0);
    Spaceship* second = Ship(SHIP_CHEETAH, 0, 0, 0, 0, 2, 5000);
    UserData* other = data->GetUserData(2);
    // Pilot 1 uses roll left with thrust, both mouse buttons and the mouse at (0.5, -0.25); pilot
    // 2 uses key 2 and the mouse at x -1. Neither ship carries weapons, so the buttons fire
    // nothing.
    user->SetKeyboardState(1 | 4);
    user->SetMouseState(3);
    user->SetMouseX(0.5f);
    user->SetMouseY(-0.25f);
    other->SetKeyboardState(2);
    other->SetMouseX(-1);

    data->HandleUserData();
    // Each ship follows its own pilot's controls.
    EXPECT_TRUE(VectorNear(Torque(first), {-30, -2, -60}, EXACT));
    EXPECT_TRUE(VectorNear(Torque(second), {0, 2, 120}, EXACT));
    EXPECT_EQ(first->GetSpeed(), 25 + 3975 / 40.0f);
    EXPECT_EQ(second->GetSpeed(), 100);
    // After the tick the server clears each pilot's buttons and mouse offsets but keeps the
    // keyboard state. Mouse steering therefore lasts one tick, while held keys carry on.
    for (UserData* pilot : {user, other})
    {
        EXPECT_EQ(pilot->GetMouseState(), 0);
        EXPECT_EQ(pilot->GetMouseX(), 0);
        EXPECT_EQ(pilot->GetMouseY(), 0);
    }
    EXPECT_EQ(user->GetKeyboardState(), 1 | 4);
    EXPECT_EQ(other->GetKeyboardState(), 2);

    // No new update: only the held keys act.
    ClearPushes(first);
    ClearPushes(second);
    // With the mouse cleared only the roll remains, here -4 and 4 about y.
    data->HandleUserData();
    EXPECT_TRUE(VectorNear(Torque(first), {0, -4, 0}, EXACT));
    EXPECT_TRUE(VectorNear(Torque(second), {0, 4, 0}, EXACT));
}

TEST_F(Pilots, AClickFiresOnceAndNotAgainWithoutANewUpdate)
{
    Spaceship* ship = Ship(SHIP_CHEETAH, WEAPON_FLARE, 10);
    // These idle ticks come before the click and make nothing.
    for (int tick = 0; tick < 7; tick++)
        Tick();
    Tick(1);
    // One Flare shot makes two projectiles and spends two rounds, taking the count from 10 to 8.
    EXPECT_EQ(After(ship).size(), 2u);
    // These ticks see no buttons because the click was cleared after its tick.
    for (int tick = 0; tick < 20; tick++)
        data->HandleUserData();
    EXPECT_EQ(After(ship).size(), 2u);
    EXPECT_EQ(ship->GetPriWeaponCount(), 8);
}

// ---- Rounds ----

TEST(ShipRounds, ShotsSpendRoundsAndEmptyTheSlot)
{
    enum Slot
    {
        PRIMARY,
        SECONDARY
    };
    // Each row gives one slot's weapon and rounds, how many ticks the button stays pressed, and
    // what must exist afterwards. Flare shots make two objects for two rounds and are refused with
    // fewer than two rounds left. Lightbeams make three for three, and Homing Missiles and Antares
    // Drones one for one. When the last round goes, the slot's type becomes 0.
    const struct
    {
        const char* label;
        Slot slot;
        char weapon;
        int rounds, ticks_held;
        size_t objects; // made by the shots
        char type_after;
        int rounds_after;
    } cases[] = {
        {"Flare with 5 fires twice, then is refused", PRIMARY, WEAPON_FLARE, 5, 24, 4, WEAPON_FLARE, 1},
        {"the same in the secondary slot", SECONDARY, WEAPON_FLARE, 5, 24, 4, WEAPON_FLARE, 1},
        {"Flare with 2 fires once and empties", PRIMARY, WEAPON_FLARE, 2, 24, 2, 0, 0},
        {"Flare with 1 is refused and keeps it", PRIMARY, WEAPON_FLARE, 1, 24, 0, WEAPON_FLARE, 1},
        {"Lightbeams with 2 never fire", PRIMARY, WEAPON_LIGHTBEAMS, 2, 30, 0, WEAPON_LIGHTBEAMS, 2},
        {"Lightbeams with 7 fire twice", SECONDARY, WEAPON_LIGHTBEAMS, 7, 30, 6, WEAPON_LIGHTBEAMS, 1},
        {"the last Homing Missile empties", SECONDARY, WEAPON_HOMING_MISSILE, 1, 44, 1, 0, 0},
        {"Antares Drone every 52nd tick", SECONDARY, WEAPON_ANTARES_DRONE, 5, 104, 2, WEAPON_ANTARES_DRONE, 3},
        {"a creature weapon fires nothing and spends nothing", PRIMARY, WEAPON_THORNBACK_SHOT, 5, 24, 0,
         WEAPON_THORNBACK_SHOT, 5},
        {"an empty slot stays empty", SECONDARY, 0, 0, 24, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh GameState per row keeps each case's objects and ids apart.
        GameState state;
        UserData* user = state.data->GetUserData(1);
        const bool primary = c.slot == PRIMARY;
        Spaceship* ship = state.Put(new Spaceship(state.physics_world, user, 1, state.data->GetNextID(), SHIP_CHEETAH,
                                                  {}, 1, 1, primary ? c.weapon : 0, primary ? c.rounds : 0,
                                                  primary ? 0 : c.weapon, primary ? 0 : c.rounds));
        for (int tick = 0; tick < c.ticks_held; tick++)
        {
            // Button 1 fires the primary slot and button 2 the secondary. The button is set before
            // every tick because each tick clears it.
            user->SetMouseState(primary ? 1 : 2);
            state.data->HandleUserData();
        }
        size_t made = 0;
        // The ship is the last object placed, so everything behind it was made by the shots.
        for (Object* object = ship->GetNext(); object != nullptr; object = object->GetNext())
            made++;
        EXPECT_EQ(made, c.objects);
        EXPECT_EQ(primary ? ship->GetPriWeaponType() : ship->GetSecWeaponType(), c.type_after);
        EXPECT_EQ(primary ? ship->GetPriWeaponCount() : ship->GetSecWeaponCount(), c.rounds_after);
        // The other slot is left alone.
        EXPECT_EQ(primary ? ship->GetSecWeaponType() : ship->GetPriWeaponType(), 0);
    }
}

TEST_F(Pilots, PrimaryAndSecondaryFireInTheSameTick)
{
    Spaceship* ship = Ship(SHIP_CHEETAH, WEAPON_FLARE, 10, WEAPON_HOMING_MISSILE, 5);
    for (int tick = 0; tick < 25; tick++)
        Tick();
    ASSERT_TRUE(After(ship).empty());
    // Both buttons in one update fire both slots on the same tick: two flares for two rounds and
    // one missile for one round.
    Tick(1 | 2);
    int flares = 0, missiles = 0;
    for (Object* object : After(ship))
    {
        ASSERT_EQ(object->GetObjectType(), OBJECT_WEAPON);
        const char type = static_cast<Weapon*>(object)->GetWeaponType();
        flares += type == WEAPON_FLARE;
        missiles += type == WEAPON_HOMING_MISSILE;
    }
    EXPECT_EQ(flares, 2);
    EXPECT_EQ(missiles, 1);
    EXPECT_EQ(ship->GetPriWeaponCount(), 8);
    EXPECT_EQ(ship->GetSecWeaponCount(), 4);
}

// ---- Launch geometry ----

TEST_F(Pilots, ProjectilesLeaveFromTheShipsFrameWithItsVelocity)
{
    // Each row gives the shooting method, the weapon type it makes, the launch points and launch
    // velocity in the ship's own axes, how many times the ship's velocity is added to each
    // projectile, and the ship state the launch sets.
    const struct
    {
        const char* label;
        void (ServerGameData::*shoot)(Spaceship*);
        char weapon;
        std::vector<Vector> points; // in the ship's own frame
        Vector velocity;            // in the ship's own frame
        double inherited;           // times the ship's velocity
        char state;
    } shots[] = {
        {"Flare", &ServerGameData::ShootLaser, WEAPON_FLARE, {{60, 250, 0}, {-60, 250, 0}}, {0, 10000, 0}, 2, 1},
        {"Lightbeams",
         &ServerGameData::ShootClusterChild,
         WEAPON_LIGHTBEAMS,
         {{0, 250, 0}, {70, 220, 0}, {-70, 220, 0}},
         {0, 14000, 0},
         2,
         4},
        {"Homing Missile",
         &ServerGameData::ShootRocket,
         WEAPON_HOMING_MISSILE,
         {{0, 180, -120}},
         {0, -400, -250},
         1,
         2},
    };
    // The same launches are checked from an unrotated ship at rest and from an offset, turned and
    // moving ship, so the ship's position, rotation and velocity each show in the result.
    const struct
    {
        const char* label;
        bool turned;
        Vector position, velocity;
    } poses[] = {
        {"unrotated at rest", false, {0, 0, 0}, {0, 0, 0}},
        {"turned and moving", true, {1000, -2000, 500}, {100, -50, 30}},
    };
    for (const auto& pose : poses)
        for (const auto& shot : shots)
        {
            SCOPED_TRACE(::testing::Message() << shot.label << ", " << pose.label);
            // Turns ship-frame vectors into world vectors, but only for the turned pose.
            auto world = [&](const Vector& v) { return pose.turned ? TurnedToWorld(v) : v; };
            Spaceship* ship = Ship(SHIP_BLACKBIRD, 0, 0, 0, 0, 7, float(pose.position.x), float(pose.position.y),
                                   float(pose.position.z));
            if (pose.turned)
                ship->physics.SetRotation(TURNED);
            ship->physics.SetLinearVelocity(pose.velocity.x, pose.velocity.y, pose.velocity.z);
            // A nonzero frame lets the later check see the launch reset it to 0.
            ship->SetShipFrame(7);
            // GetNextID advances the counter, so the projectiles take ids before + 1, before + 2
            // and so on, in list order.
            const unsigned int before = data->GetNextID();

            (data.get()->*shot.shoot)(ship);

            const std::vector<Object*> made = After(ship);
            ASSERT_EQ(made.size(), shot.points.size());
            const Vector launch = world(shot.velocity);
            // For example, a Flare from the moving pose leaves with the turned (0, 10000, 0), that
            // is (0, 0, 10000), plus 2 x (100, -50, 30). That gives (200, -100, 10060).
            const Vector expected_velocity = {launch.x + shot.inherited * pose.velocity.x,
                                              launch.y + shot.inherited * pose.velocity.y,
                                              launch.z + shot.inherited * pose.velocity.z};
            for (size_t i = 0; i < made.size(); i++)
            {
                SCOPED_TRACE(i);
                ASSERT_EQ(made[i]->GetObjectType(), OBJECT_WEAPON);
                Weapon* weapon = static_cast<Weapon*>(made[i]);
                EXPECT_EQ(weapon->GetWeaponType(), shot.weapon);
                EXPECT_EQ(weapon->GetOwner(), 7u);
                EXPECT_EQ(weapon->GetID(), before + 1 + i);
                EXPECT_EQ(weapon->GetHealth(), 1.0f);
                EXPECT_TRUE(weapon->IsAlive());
                EXPECT_EQ(weapon->GetLocked(), nullptr);
                const Vector offset = world(shot.points[i]);
                const Vector at = {pose.position.x + offset.x, pose.position.y + offset.y, pose.position.z + offset.z};
                EXPECT_TRUE(VectorNearSingle(weapon->physics.GetPosition(), at));
                EXPECT_TRUE(VectorNearSingle(weapon->physics.GetLinearVelocity(), expected_velocity));
                EXPECT_TRUE(VectorNearSingle(weapon->physics.GetAngularVelocity(), {0, 0, 0}));
                // Projectiles keep the ship's orientation.
                EXPECT_TRUE(QuaternionEq(weapon->physics.GetRotation(), ship->physics.GetRotation()));
            }
            // The kick back along the ship's own axis, and the muzzle effect from its first frame.
            EXPECT_TRUE(VectorNear(Force(ship), world({0, -12000, 0}), EXACT));
            EXPECT_EQ(ship->GetShipState(), shot.state);
            EXPECT_EQ(ship->GetShipFrame(), 0);
            // The recoil is applied only as a force, so the shot leaves the ship's velocity
            // unchanged.
            EXPECT_TRUE(VectorNear(ship->physics.GetLinearVelocity(), pose.velocity, EXACT));

            // Removing the shots and the ship keeps the list short; each combination makes a new
            // ship.
            for (Object* object : made)
                data->DestroyObject(object);
            data->DestroyObject(ship);
        }
}

// Lock-on depends on the server's own count of consecutive ticks in which the pilot named the
// target, not on the count the client reports.
TEST_F(Pilots, HomingMissileLocksOnlyOnATargetTheServerSawHeldLongEnoughWithinSight)
{
    Spaceship* ship = Ship();
    const unsigned int pilot = ship->GetOwner();
    // 20000 along x counts as within sight, while 30001 along y does not.
    Npc* thornback = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {20000, 0, 0}));
    Npc* far_away = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {0, 30001, 0}));
    Spaceship* rival = Ship(SHIP_MAMMOTH, 0, 0, 0, 0, 2, -20000);
    const struct
    {
        const char* label;
        unsigned int selected;
        unsigned int ticks_held; // ticks the pilot's updates named it without a break
        unsigned int claimed;    // what the client says it has counted
        Object* locked;
    } cases[] = {
        {"held 20 ticks", thornback->GetID(), 20, 20, nullptr},
        {"held 21 ticks", thornback->GetID(), 21, 21, thornback},
        {"held long", thornback->GetID(), 500, 500, thornback},
        {"a count the client made up", thornback->GetID(), 3, 5000, nullptr},
        {"another pilot's ship", rival->GetID(), 21, 21, rival},
        {"beyond the view distance", far_away->GetID(), 100, 100, nullptr},
        {"his own ship", ship->GetID(), 100, 100, nullptr},
        {"an id no longer in the world", rival->GetID() + 100, 50, 50, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Naming 0 breaks any earlier run, so each case counts from its own first selection.
        data->NoteSelection(pilot, 0);
        data->NoteSelection(pilot, c.selected);
        // Each tick advances the server clock and names the same target again. Twenty such ticks
        // are not enough; twenty-one lock.
        for (unsigned int tick = 0; tick < c.ticks_held; tick++)
        {
            data->IncrementTime();
            data->NoteSelection(pilot, c.selected);
        }
        // The client's claimed count is set here, but, as the made-up-count case shows, it does
        // not decide the lock.
        user->SetSelectedTime(c.claimed);
        data->ShootRocket(ship);
        // The rival is the last object placed before the loop and each case's missile is removed
        // afterwards, so the newest missile is the last object behind the rival.
        Object* last = After(rival).back();
        ASSERT_EQ(last->GetObjectType(), OBJECT_WEAPON);
        EXPECT_EQ(static_cast<Weapon*>(last)->GetLocked(), c.locked);
        data->DestroyObject(last);
    }
}

TEST_F(Pilots, DronesLeaveFromAlternateSidesWhicheverShipLaunches)
{
    Spaceship* first = Ship(SHIP_CHEETAH, 0, 0, 0, 0, 1, 1000, 0, 0);
    Spaceship* second = Ship(SHIP_MAMMOTH, 0, 0, 0, 0, 2, 0, 5000, 0);
    second->physics.SetRotation(TURNED);
    // Launches alternate between both ships, yet the side keeps alternating from launch to launch,
    // so the side choice is shared rather than kept per ship.
    Spaceship* launchers[] = {first, second, first, first};
    double side = 0;
    for (int launch = 0; launch < 4; launch++)
    {
        SCOPED_TRACE(launch);
        Spaceship* ship = launchers[launch];
        ship->SetShipFrame(5);
        const unsigned int before = data->GetNextID();
        data->ShootCluster(ship);

        // The second ship was placed last, so the drone just launched is the last object behind
        // it.
        Object* made = After(second).back();
        ASSERT_EQ(made->GetObjectType(), OBJECT_NPC);
        Npc* drone = static_cast<Npc*>(made);
        EXPECT_EQ(drone->GetType(), NPC_DRONE);
        EXPECT_EQ(drone->GetOwner(), ship->GetOwner());
        EXPECT_EQ(drone->GetID(), before + 1);
        const double* at = drone->physics.GetPosition();
        double x = at[0], y = at[1], z = at[2];
        // Converts the drone's world position into the launching ship's own axes, in place.
        ship->physics.GetBodyCoordinates(x, y, z);
        // In the ship's axes the drone sits 400 ahead, 100 up and 200 to one side.
        EXPECT_TRUE(VectorNear({std::fabs(x), y, z}, {200, 400, 100}, EXACT));
        if (launch > 0)
        {
            // Each launch uses the side opposite the one before, whichever ship launched.
            EXPECT_EQ(x, -side);
        }
        side = x;
        // A drone launch gives the drone no speed, sets ship state 3 and restarts the ship's
        // frame.
        EXPECT_TRUE(VectorNear(drone->physics.GetLinearVelocity(), {0, 0, 0}, EXACT));
        // No recoil.
        EXPECT_TRUE(VectorNear(Force(ship), {0, 0, 0}, EXACT));
        EXPECT_EQ(ship->GetShipState(), 3);
        EXPECT_EQ(ship->GetShipFrame(), 0);
    }
}

using PilotsDeathTest = Pilots;

// The side flag is the game state's for its whole run; a fresh one, in a fresh process, shows where it starts.
TEST_F(PilotsDeathTest, TheFirstDroneAfterStartUpLeavesOnThePlusXSide)
{
    // The threadsafe style runs the death test in a newly started copy of the test program, so the
    // side flag there still has its start-up value.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Spaceship* ship = Ship();
    // The child's whole stderr must be this single line. With the ship unrotated at the origin, x
    // 200 is the plus side.
    EXPECT_EXIT(
        {
            ReportOnStderr();
            data->ShootCluster(ship);
            const double x = static_cast<Npc*>(ship->GetNext())->physics.GetPosition()[0];
            fprintf(stderr, "drone at x %g\n", x);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^drone at x 200\n$");
}
} // namespace
