/*
 * Checks how a spaceship turns key, mouse and skill input into torque, speed and shots, along with
 * the static tables for ship performance and weapon fire rate. The ShipControls fixture holds one
 * Cheetah at rest; each control call adds torque to its body, and TakeTorque reads that torque and
 * clears it. Each check therefore sees only what was added since the last read, so a test must
 * read after each group of calls it means to measure. Held keys ramp up by counting successive
 * calls, and fire control counts calls per button, so the order and number of calls in each loop
 * are what the expected values are built on.
 */
#include "GameData/ServerGameData.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/Weapon.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// One Cheetah at rest, unrotated unless a test turns it, so its own axes are the world's.
class ShipControls : public GameStateTest
{
protected:
    // Owner and user 1 at the origin, with full health and shield and no weapons.
    Spaceship* ship = Put(
        new Spaceship(physics_world, data->GetUserData(1), 1, data->GetNextID(), SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));

    // The torque the calls since the last read have piled up, in world axes; cleared for the next tick.
    Vector TakeTorque()
    {
        // Read straight from the physics body, since the wrapper's torque getter is not used here.
        const Vector torque = dBodyGetTorque(ship->physics.GetBody());
        // Without this clear, torque from earlier calls would add into the next read.
        ship->physics.SetTorque(0, 0, 0);
        return torque;
    }

    // A third of a turn about (1, 1, 1): the ship's x axis lies along world y, its y along world z, its z along
    // world x, so a torque (tx, ty, tz) of the ship's own frame acts as (tz, tx, ty) in the world.
    void TurnShip() { ship->physics.SetRotation(0.5, 0.5, 0.5, 0.5); }
};

TEST(ShipPerformance, TopSpeedCruiseLevelAndSettlingByShip)
{
    const struct
    {
        char ship;
        float maximum, cruise, ratio;
    } ships[] = {
        {SHIP_CHEETAH, 15000, 4000, 40},
        {SHIP_BLACKBIRD, 20000, 5000, 40},
        {SHIP_MAMMOTH, 10000, 3000, 40},
    };
    for (const auto& s : ships)
    {
        SCOPED_TRACE(int(s.ship));
        // These are static lookups by ship code, so no ship has to exist.
        EXPECT_EQ(ShipHandling::GetShipMaximumSpeed(s.ship), s.maximum);
        EXPECT_EQ(ShipHandling::GetShipStabilizeSpeed(s.ship), s.cruise);
        EXPECT_EQ(ShipHandling::GetShipStabilizeRatio(s.ship), s.ratio);
    }
}

TEST(ShipPerformance, EveryLookupOfAnotherShipCodeComplains)
{
    // For each code the table does not know, each of the three lookups prints its own line; the
    // returned values are not checked.
    for (char code : {char(0), char(10), char(14), char(SHIP_CHEETAH + 20)})
    {
        SCOPED_TRACE(int(code));
        ::testing::internal::CaptureStdout();
        ShipHandling::GetShipMaximumSpeed(code);
        ShipHandling::GetShipStabilizeSpeed(code);
        ShipHandling::GetShipStabilizeRatio(code);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Unknown ship type\nUnknown ship type\nUnknown ship type\n");
    }
}

// ---- Rolling ----

TEST_F(ShipControls, HeldRollRampsUpOverEightTicksThenHolds)
{
    const struct
    {
        const char* label;
        void (*key)(Spaceship&, bool);
        double sign;
    } keys[] = {
        {"left", [](Spaceship& s, bool held) { s.KeyboardLeft(held); }, -1},
        {"right", [](Spaceship& s, bool held) { s.KeyboardRight(held); }, +1},
    };
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.label);
        for (int tick = 1; tick <= 20; tick++)
        {
            SCOPED_TRACE(tick);
            k.key(*ship, true);
            // The torque is sign × 2 × min(tick, 8): tick 3 gives ±6, and every tick from 8 on
            // gives ±16.
            const double expected = k.sign * 2 * (tick < 8 ? tick : 8);
            const Vector torque = TakeTorque();
            EXPECT_EQ(torque.x, 0.0);
            // On the unrotated ship, roll shows up along world y only.
            EXPECT_EQ(torque.y, expected);
            EXPECT_EQ(torque.z, 0.0);
        }
        // A released key pushes nothing and starts the ramp again.
        k.key(*ship, false);
        EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, 0}, EXACT));
        k.key(*ship, true);
        // After the release, the ramp starts over at its first step of ±2.
        EXPECT_TRUE(VectorNear(TakeTorque(), {0, k.sign * 2, 0}, EXACT));
        // Released again so the next key begins with a clean ramp.
        k.key(*ship, false);
    }
}

TEST_F(ShipControls, BothRollKeysHeldCancelOut)
{
    for (int tick = 1; tick <= 10; tick++)
    {
        ship->KeyboardLeft(true);
        ship->KeyboardRight(true);
        // Pressed once each per tick, the equal and opposite ramps leave no torque at all.
        EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, 0}, EXACT));
    }
}

TEST_F(ShipControls, RollAndSteeringTurnAboutTheShipsOwnAxes)
{
    TurnShip();
    ship->KeyboardLeft(true);
    // After the turn, roll about the ship's y axis appears along world z; the second press ramps
    // it to -4.
    EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, -2}, EXACT));
    ship->KeyboardLeft(true);
    EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, -4}, EXACT));
    ship->KeyboardRight(true);
    // Only keys pressed since the last read add torque, so the right key's first step shows alone
    // as +2.
    EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, 2}, EXACT));
    ship->MouseX(0.5f);
    // MouseX 0.5 gives -60 about the ship's z axis, which after the turn is world x.
    EXPECT_TRUE(VectorNear(TakeTorque(), {-60, 0, 0}, EXACT));
    ship->MouseY(0.25f);
    // MouseY 0.25 gives +30 about the ship's x axis, which after the turn is world y.
    EXPECT_TRUE(VectorNear(TakeTorque(), {0, 30, 0}, EXACT));
}

// ---- Steering ----

TEST_F(ShipControls, SteeringTorquesScaleWithTheMovement)
{
    // MouseX m gives -120·m about the ship's z axis and MouseY m gives 120·m about its x axis;
    // with both calls before one read, the two torques add.
    const struct
    {
        float x, y;
        double tx, ty, tz;
    } cases[] = {
        {0.5f, 0, 0, 0, -60}, {-0.25f, 0, 0, 0, 30}, {0, 0.25f, 30, 0, 0},
        {0, -1, -120, 0, 0},  {1, 1, 120, 0, -120},  {0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mouse " << c.x << ", " << c.y);
        ship->MouseX(c.x);
        ship->MouseY(c.y);
        EXPECT_TRUE(VectorNear(TakeTorque(), {c.tx, c.ty, c.tz}, EXACT));
    }
}

TEST_F(ShipControls, SteeringBeyondTheLimitCountsAsTheLimitAndAnInfiniteOrNotANumberAsNone)
{
    // Movement is clamped to ±4, so -4.5 counts as -4 and gives 480 in size; infinite and
    // not-a-number movements count as none.
    const float infinite = std::numeric_limits<float>::infinity();
    const struct
    {
        float movement;
        double counted;
    } cases[] = {
        {4, 4},         {-3.5f, -3.5},  {-4.5f, -4},
        {-1.5e29f, -4}, {1e38f, 4}, // 120 times it is beyond single precision
        {infinite, 0},  {-infinite, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mouse " << c.movement);
        ship->MouseX(c.movement);
        // The torque is exact because the clamped value times 120 stays exact in double precision.
        EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, -120 * c.counted}, EXACT));
        ship->MouseY(c.movement);
        EXPECT_TRUE(VectorNear(TakeTorque(), {120 * c.counted, 0, 0}, EXACT));
    }
}

// The speed skill raises the top speed; a skill below zero can only come from a hand-edited account.
TEST_F(ShipControls, ASpeedSkillBelowZeroCountsAsNoneAndTheGreatestDoesNotOverflow)
{
    // The expected values fit 15000 × (skill + 1)^0.13, with negative skills counted as 0; for
    // INT_MAX the skill + 1 is 2^31, with no int overflow.
    const struct
    {
        int skill;
        double top;
    } cases[] = {
        {0, 15000}, {-1, 15000}, {-7, 15000}, {INT_MIN, 15000}, {INT_MAX, 15000 * std::pow(2147483648.0, 0.13)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "speed skill " << c.skill);
        data->GetUserData(1)->SetSpeed(c.skill);
        // The speed is set far beyond any top speed, so HandleUserData must bring it down to the
        // skill's limit.
        ship->SetSpeed(1e6f);
        data->HandleUserData();
        // Float equality within a few ulps, since the power is worked out in floating point.
        EXPECT_FLOAT_EQ(ship->GetSpeed(), float(c.top));
    }
}

// ---- Thrust and brake ----

TEST_F(ShipControls, ThrustAndBrakeRampUpToTheirLimits)
{
    const struct
    {
        const char* label;
        void (*key)(Spaceship&, bool);
        // The signed speed change for each step of the held counter.
        float gain; // per tick and counter step, signed
        int limit;
    } keys[] = {
        {"thrust", [](Spaceship& s, bool held) { s.KeyboardThrust(held); }, 25, 600},
        {"brake", [](Spaceship& s, bool held) { s.KeyboardBrake(held); }, -80, 100},
    };
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.label);
        ship->SetSpeed(0);
        // Five ticks past the limit check that the per-tick gain stays level.
        const int ticks = k.limit + 5;
        for (int tick = 1; tick <= ticks; tick++)
        {
            k.key(*ship, true);
            // n ticks up to the limit add gain × n (n + 1) / 2; every further tick adds gain × limit.
            const int ramp = tick < k.limit ? tick : k.limit;
            // For example, thrust at tick 3 gives 25 × 6 = 150; at tick 605 it gives 25 ×
            // (600·601/2 + 5·600).
            const float expected = k.gain * (float(ramp) * float(ramp + 1) / 2 + float(tick - ramp) * float(k.limit));
            if (ship->GetSpeed() != expected)
            {
                ADD_FAILURE() << "tick " << tick << ": speed " << ship->GetSpeed() << ", expected " << expected;
                // Stopping at the first mismatch keeps a ramp error from causing hundreds of
                // failures.
                break;
            }
        }
        // The drive is only changed here; the limits on the speed itself are the tick's business.
        const float held = ship->GetSpeed();
        k.key(*ship, false);
        EXPECT_EQ(ship->GetSpeed(), held);
        k.key(*ship, true);
        // A new press after the release adds one step of gain, which shows the counter went back
        // to 1.
        EXPECT_EQ(ship->GetSpeed(), held + k.gain);
        k.key(*ship, false);
    }
    // Neither thrust nor brake adds any torque.
    EXPECT_TRUE(VectorNear(TakeTorque(), {0, 0, 0}, EXACT));
}

TEST_F(ShipControls, ThrustAndBrakeTogetherAddBothRamps)
{
    // Starting at 1000 keeps the net result positive.
    ship->SetSpeed(1000);
    for (int tick = 0; tick < 3; tick++)
    {
        ship->KeyboardThrust(true);
        ship->KeyboardBrake(true);
    }
    // Over three ticks, thrust adds 25 × (1+2+3) = 150 and brake subtracts 80 × 6 = 480, giving
    // 670.
    EXPECT_EQ(ship->GetSpeed(), 1000 + 25 * 6 - 80 * 6);
}

// ---- Fire control ----

TEST_F(ShipControls, FireCadence)
{
    // X: the button is held this tick; F: the weapon fires this tick.
    const struct
    {
        const char* label;
        int interval;
        std::string held, fires;
    } cases[] = {
        {"held Flare fires every 8th tick", 6, "XXXXXXXXXXXXXXXXXXXXXXXX", ".......F.......F.......F"},
        {"first press after a pause fires at once", 6, ".......X", ".......F"},
        {"a pause one tick too short", 6, "......XX", ".......F"},
        {"the count runs while the button is up", 6, "XXXXXXXX....X", ".......F....."},
        {"then the pause is long enough", 6, "XXXXXXXX.......X", ".......F.......F"},
        {"held Lightbeams fire every 10th tick", 8, "XXXXXXXXXXXXXXXXXXXX", ".........F.........F"},
        {"held Homing Missile fires every 22nd tick", 20, std::string(44, 'X'),
         std::string(21, '.') + "F" + std::string(21, '.') + "F"},
        {"no fire control at interval 0", 0, "XXXXXX", ".F.F.F"},
        {"never without a press", 6, "..........", ".........."},
    };
    const struct
    {
        const char* label;
        bool (*click)(Spaceship&, bool, int);
    } buttons[] = {
        {"primary", [](Spaceship& s, bool held, int interval) { return s.LeftMouseClick(held, interval); }},
        {"secondary", [](Spaceship& s, bool held, int interval) { return s.RightMouseClick(held, interval); }},
    };
    for (const auto& button : buttons)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << button.label << ": " << c.label);
            // A new ship for each case, so the fire counters start from zero.
            Spaceship fresh(physics_world, data->GetUserData(2), 2, data->GetNextID(), SHIP_MAMMOTH, {1e5f, 0, 0}, 1, 1,
                            0, 0, 0, 0);
            std::string fired;
            for (char held : c.held)
                fired += button.click(fresh, held == 'X', c.interval) ? 'F' : '.';
            EXPECT_EQ(fired, c.fires);
        }
}

TEST_F(ShipControls, PrimaryAndSecondaryCountSeparately)
{
    // Seven ticks of holding primary fire leave the secondary's count where it was.
    for (int tick = 0; tick < 7; tick++)
        EXPECT_FALSE(ship->LeftMouseClick(true, 6));
    EXPECT_TRUE(ship->LeftMouseClick(true, 6));
    // The secondary's first call does not fire, which shows the eight primary calls did not
    // advance its count.
    EXPECT_FALSE(ship->RightMouseClick(true, 6));
    for (int tick = 0; tick < 6; tick++)
        EXPECT_FALSE(ship->RightMouseClick(true, 6));
    // The secondary fires on its own eighth call, the same cadence the primary had.
    EXPECT_TRUE(ship->RightMouseClick(true, 6));
}

// Interval is the fire control value used above, and rounds is the number fired per shot; any code
// without an entry gives 0 for both, including negative ones.
TEST(WeaponTable, IntervalAndRoundsPerShot)
{
    const struct
    {
        int code, interval, rounds;
    } weapons[] = {
        {WEAPON_FLARE, 6, 2},
        {WEAPON_HOMING_MISSILE, 20, 1},
        {WEAPON_ANTARES_DRONE, 50, 1},
        {WEAPON_LIGHTBEAMS, 8, 3},
        // The creatures' weapons and empty slots have no fire control on ships.
        {WEAPON_THORNBACK_SHOT, 0, 0},
        {WEAPON_BREEDER_SHOT, 0, 0},
        {WEAPON_KING_SHOT, 0, 0},
        {WEAPON_BREED_SHOT, 0, 0},
        {0, 0, 0},
        {30, 0, 0},
        {39, 0, 0},
        {-1, 0, 0},
    };
    for (const auto& w : weapons)
    {
        SCOPED_TRACE(w.code);
        EXPECT_EQ(Weapon::GetInterval(w.code), w.interval);
        EXPECT_EQ(Weapon::GetShootCount(w.code), w.rounds);
    }
}
} // namespace
