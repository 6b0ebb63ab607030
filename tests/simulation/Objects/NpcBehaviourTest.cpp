/*
 * Checks how creatures (Npc) behave: their per-creature random rolls, the Clamp helper, and how
 * ChangeDecision picks patrol (AI state 0), attack (1) or flight (2) together with a target. It
 * also checks the torques and forces the steering calls push onto the body, the shots made by
 * ShootToTarget and Shoot, the spacing kept by KeepApartFromNeighbours, and what one UpdateNpc
 * tick changes. The NpcTest fixture places creatures, player ships and still objects in a
 * GameStateTest world and finds objects by walking the list from GetFirstObject. Creatures measure
 * from a guard point that stays where they were created even after SetPosition moves them, except
 * for drones, whose guard point follows their owner's ship. Many table tests build a fresh
 * GameState per row so that one row's objects cannot affect another.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A quarter turn about z: the nose (+y) points along world -x, body x along world +y.
const double quarter_turn_z[4] = {std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
// A quarter turn about y: the top (+z) points along world +x.
const double quarter_turn_y[4] = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};

// Fixture with factories for creatures, player ships and still objects, plus helpers that find
// objects by type.
class NpcTest : public GameStateTest
{
protected:
    // Wild creatures use owner 0; drones take a player's id as their owner.
    Npc* Creature(char type, double x = 0, double y = 0, double z = 0, unsigned int owner = 0)
    {
        return Put(new Npc(physics_world, owner, data->GetNextID(), type, {float(x), float(y), float(z)}));
    }

    // A player's ship carries its user id as object id.
    Spaceship* Ship(unsigned int user_id, double x, double y, double z, float health = 1.0f)
    {
        // Every ship carries 100 flares; only health varies between callers.
        return Put(new Spaceship(physics_world, data->GetUserData(user_id), user_id, user_id, SHIP_CHEETAH,
                                 {float(x), float(y), float(z)}, health, 1.0f, WEAPON_FLARE, 100, 0, 0));
    }

    StillObject* Still(char type, double x, double y, double z)
    {
        return Put(new StillObject(physics_world, 0, data->GetNextID(), type, {float(x), float(y), float(z)}));
    }

    // Collects every object with the given type code, cast to T, in list order.
    template <class T>
    std::vector<T*> AllOf(char object_type)
    {
        std::vector<T*> found;
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            if (object->GetObjectType() == object_type)
                found.push_back(static_cast<T*>(object));
        return found;
    }

    std::vector<Npc*> CreaturesOfKind(char type)
    {
        std::vector<Npc*> found;
        for (Npc* npc : AllOf<Npc>(OBJECT_NPC))
            if (npc->GetType() == type)
                found.push_back(npc);
        return found;
    }

    // Zeroes the body's force and torque so the next steering call can be read on its own.
    static void ClearDrive(Npc* npc)
    {
        npc->physics.SetForce(0, 0, 0);
        npc->physics.SetTorque(0, 0, 0);
    }
};

// Checks that value lies in the half-open range [centre - half_width, centre + half_width), the
// form a roll from Roll takes.
void ExpectWithin(float value, float centre, float half_width)
{
    EXPECT_GE(value, centre - half_width);
    EXPECT_LT(value, centre + half_width);
}

// --- Random numbers and clamping -------------------------------------------------------------------------

class NpcDice : public GameStateTest
{
protected:
    // Draws count values, in order, from the creature's own generator.
    std::vector<float> Rolls(Npc* npc, float min, float max, int count = 20)
    {
        std::vector<float> rolls;
        for (int i = 0; i < count; i++)
            rolls.push_back(npc->Roll(min, max));
        return rolls;
    }
};

// Two creatures with id 7, of different kinds and places, give identical sequences. The second
// starts from the beginning even after the first has rolled, so each creature has its own
// generator set from its id.
TEST_F(NpcDice, TheSameIdRollsTheSameWhereverTheCreatureLivesAndAnotherIdOtherwise)
{
    Npc* first = Put(new Npc(physics_world, 0, 7, NPC_THORNBACK, {}));
    Npc* same_id = Put(new Npc(physics_world, 0, 7, NPC_BREEDER, {500, 0, 0}));
    Npc* other_id = Put(new Npc(physics_world, 0, 8, NPC_THORNBACK, {}));
    const std::vector<float> rolls = Rolls(first, 0, 1000);
    EXPECT_EQ(Rolls(same_id, 0, 1000), rolls);
    EXPECT_NE(Rolls(other_id, 0, 1000), rolls);
}

// Reseeding rand with 99 on both sides shows that the rolls took nothing from the C library
// generator.
TEST_F(NpcDice, RollingLeavesTheWorldsGeneratorAlone)
{
    Npc* npc = Put(new Npc(physics_world, 0, 7, NPC_THORNBACK, {}));
    srand(99);
    const int expected = rand();
    srand(99);
    Rolls(npc, 0, 1);
    EXPECT_EQ(rand(), expected);
}

TEST_F(NpcDice, AnEmptyRangeGivesItsBoundAndValuesStayInsideTheHalfOpenRangeAndSpreadOverIt)
{
    struct Range
    {
        float min, max;
    };
    Npc* npc = Put(new Npc(physics_world, 0, 12, NPC_DRONE, {}));
    // An empty range returns its bound.
    EXPECT_EQ(npc->Roll(3, 3), 3.0f);
    for (Range range : {Range{0, 1}, Range{-250, 250}, Range{45, 75}})
    {
        SCOPED_TRACE(std::to_string(range.min) + ".." + std::to_string(range.max));
        float lowest = range.max, highest = range.min;
        for (const float value : Rolls(npc, range.min, range.max, 2000))
        {
            ASSERT_GE(value, range.min);
            ASSERT_LT(value, range.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Over 2000 rolls, both the lowest and the highest tenth of the range must be reached.
        const float tenth = (range.max - range.min) / 10;
        EXPECT_LT(lowest, range.min + tenth);
        EXPECT_GT(highest, range.max - tenth);
    }
}

TEST(NpcClamp, LimitsToTheRange)
{
    struct Case
    {
        float min, max, value, expected;
    };
    const Case cases[] = {
        {0, 5, 2.5f, 2.5f},
        {0, 5, 7, 5},
        {0, 5, -1, 0},
        {0, 5, 5, 5},
        {0, 5, 0, 0},
        {-3, -1, -2, -2},
        // The upper bound is applied first, so a reversed range gives its min.
        {5, 0, 3, 5},
    };
    // For the reversed range (5, 0) and value 3, the upper bound 0 lowers it to 0 and the lower
    // bound 5 then raises it to 5.
    for (const Case& c : cases)
        EXPECT_EQ(Clamp(c.min, c.max, c.value), c.expected) << c.min << " " << c.max << " " << c.value;
}

// --- Decisions -------------------------------------------------------------------------------------------

TEST_F(NpcTest, ThornbackFarFromItsGuardPointPatrolsWhateverIsAround)
{
    // The creature sits 25000 from its guard point at the origin, with ships near it and near the
    // guard point and a drone close by. Even so, it chooses to patrol.
    Npc* thornback = Creature(NPC_THORNBACK);
    thornback->physics.SetPosition(25000, 0, 0);
    Ship(3, 25000, 400, 0);
    Ship(4, 0, 300, 0);
    Creature(NPC_DRONE, 24800, 0, 0, 4);

    thornback->ChangeDecision(*data);

    EXPECT_EQ(thornback->GetAiState(), 0);
    EXPECT_EQ(thornback->GetTarget(), nullptr);
    // Its roaming point lies round the guard point, not round where it is.
    ExpectWithin(thornback->GetPatrolX(), 0, 1250);
    ExpectWithin(thornback->GetPatrolY(), 0, 1250);
    ExpectWithin(thornback->GetPatrolZ(), 0, 1250);
    // A Thornback's patrol decision lasts from 45 up to, but not including, 75 ticks.
    EXPECT_GE(thornback->GetAiLastFrame(), 45);
    EXPECT_LT(thornback->GetAiLastFrame(), 75);
}

// Low health and a level 10 pilot make other kinds flee (see FleeChanceAgainstAStrongPilot), but
// the King attacks in every one of 20 decisions.
TEST_F(NpcTest, ThornbackKingAlwaysAttacksAShipInsideItsPatrolRange)
{
    Npc* king = Creature(NPC_THORNBACK_KING, 100, 200, 300);
    king->SetHealth(0.1f);
    data->GetUserData(3)->SetLevel(10);
    Spaceship* ship = Ship(3, 100, 230, 300);

    for (int i = 0; i < 20; i++)
    {
        king->ChangeDecision(*data);
        ASSERT_EQ(king->GetAiState(), 1);
        EXPECT_EQ(king->GetTarget(), ship);
        EXPECT_GE(king->GetAiLastFrame(), 30);
        EXPECT_LT(king->GetAiLastFrame(), 90);
        // The strafing point lies round the King itself, half its roll distance each way.
        ExpectWithin(king->GetPatrolX(), 100, 250);
        ExpectWithin(king->GetPatrolY(), 200, 250);
        ExpectWithin(king->GetPatrolZ(), 300, 250);
    }
}

// Owner 7 has no ship, so the drone's health drops to 0 and it ends in AI state 0 with no target.
TEST_F(NpcTest, DroneWithoutItsOwnersShipDiesAtItsNextDecision)
{
    Npc* drone = Creature(NPC_DRONE, 0, 0, 0, 7);
    Ship(3, 0, 500, 0); // someone else's ship does not keep it alive

    drone->ChangeDecision(*data);

    EXPECT_EQ(drone->GetHealth(), 0.0f);
    EXPECT_EQ(drone->GetAiState(), 0);
    EXPECT_EQ(drone->GetTarget(), nullptr);
}

TEST_F(NpcTest, DroneGuardsItsOwnersShip)
{
    Npc* drone = Creature(NPC_DRONE, 0, 0, 0, 7);
    Ship(7, 3000, -200, 50);

    // The guard point is copied from the owner's ship position.
    drone->ChangeDecision(*data);

    EXPECT_EQ(drone->GetHealth(), 1.0f);
    EXPECT_EQ(drone->GetGuardX(), 3000.0f);
    EXPECT_EQ(drone->GetGuardY(), -200.0f);
    EXPECT_EQ(drone->GetGuardZ(), 50.0f);
    EXPECT_EQ(drone->GetAiState(), 0);
}

// Each row places one chooser at the origin and one candidate 300 ahead, and asks whether the
// candidate becomes the target. Drones pick other players' ships and wild creatures, but no drone
// and not their own ship. Thornbacks pick ships and drones but not Breeders or Thornbacks. A Breed
// picks a drone even of player 7, and the King ignores a Breed.
TEST_F(NpcTest, CandidateRules)
{
    enum Kind
    {
        OwnShip,
        OtherShip,
        OwnDrone,
        OtherDrone,
        Thornback,
        Breeder,
        Breed,
        King,
    };
    struct Case
    {
        const char* name;
        char chooser;
        Kind candidate;
        bool picked;
    };
    // The chooser and the candidate's owner are player 7 where they belong to someone.
    const Case cases[] = {
        {"drone: own ship", NPC_DRONE, OwnShip, false},
        {"drone: another player's ship", NPC_DRONE, OtherShip, true},
        {"drone: a drone of its own player", NPC_DRONE, OwnDrone, false},
        {"drone: another player's drone", NPC_DRONE, OtherDrone, false},
        {"drone: Thornback", NPC_DRONE, Thornback, true},
        {"drone: Breeder", NPC_DRONE, Breeder, true},
        {"drone: King", NPC_DRONE, King, true},
        {"Thornback: ship", NPC_THORNBACK, OtherShip, true},
        {"Thornback: drone", NPC_THORNBACK, OtherDrone, true},
        {"Thornback: Breeder", NPC_THORNBACK, Breeder, false},
        {"Thornback: Thornback", NPC_THORNBACK, Thornback, false},
        {"Breeder: Thornback", NPC_BREEDER, Thornback, false},
        {"Breeder: ship", NPC_BREEDER, OtherShip, true},
        {"Breed: drone", NPC_BREED, OwnDrone, true},
        {"Breed: Breeder", NPC_BREED, Breeder, false},
        {"King: drone", NPC_THORNBACK_KING, OtherDrone, true},
        {"King: Breed", NPC_THORNBACK_KING, Breed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        auto npc = [&](char type, unsigned int owner) {
            return state.Put(new Npc(state.physics_world, owner, state.data->GetNextID(), type, {0, 300, 0}));
        };
        Npc* chooser = state.Put(
            new Npc(state.physics_world, c.chooser == NPC_DRONE ? 7 : 0, state.data->GetNextID(), c.chooser, {}));
        if (c.chooser == NPC_DRONE)
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(7), 7, 7, SHIP_CHEETAH, {}, 1, 1, 0, 0,
                                    0, 0));
        // Stays null for a drone's own ship, so the not-picked check expects no target.
        Object* candidate = nullptr;
        switch (c.candidate)
        {
        case OwnShip:
            if (c.chooser != NPC_DRONE) // a drone's own ship is already there
                candidate = state.Put(new Spaceship(state.physics_world, state.data->GetUserData(7), 7, 7, SHIP_CHEETAH,
                                                    {0, 300, 0}, 1, 1, 0, 0, 0, 0));
            break;
        case OtherShip:
            candidate = state.Put(new Spaceship(state.physics_world, state.data->GetUserData(8), 8, 8, SHIP_CHEETAH,
                                                {0, 300, 0}, 1, 1, 0, 0, 0, 0));
            break;
        case OwnDrone: candidate = npc(NPC_DRONE, 7); break;
        case OtherDrone: candidate = npc(NPC_DRONE, 8); break;
        case Thornback: candidate = npc(NPC_THORNBACK, 0); break;
        case Breeder: candidate = npc(NPC_BREEDER, 0); break;
        case Breed: candidate = npc(NPC_BREED, 0); break;
        case King: candidate = npc(NPC_THORNBACK_KING, 0); break;
        }

        chooser->ChangeDecision(*state.data);

        if (c.picked)
        {
            EXPECT_EQ(chooser->GetAiState(), 1);
            EXPECT_EQ(chooser->GetTarget(), candidate);
        }
        else
        {
            EXPECT_EQ(chooser->GetAiState(), 0);
            EXPECT_EQ(chooser->GetTarget(), nullptr);
        }
    }
}

TEST_F(NpcTest, NearestCandidateToTheGuardPointWinsAndTheFirstKeepsATie)
{
    struct Case
    {
        const char* name;
        double first_y, second_y;
        int expected; // 0 the first in the list, 1 the second
    };
    // Two ships on the y axis at the given distances from the Thornback's guard point. At 600 and
    // -600 they are equally far, and the one put first wins.
    const Case cases[] = {
        {"nearer one first", 400, 800, 0},
        {"nearer one second", 800, 400, 1},
        {"a tie keeps the first", 600, -600, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        Npc* thornback = state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK, {}));
        Spaceship* ships[2] = {
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(3), 3, 3, SHIP_CHEETAH,
                                    {0, float(c.first_y), 0}, 1, 1, 0, 0, 0, 0)),
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(4), 4, 4, SHIP_CHEETAH,
                                    {0, float(c.second_y), 0}, 1, 1, 0, 0, 0, 0)),
        };
        thornback->ChangeDecision(*state.data);
        EXPECT_EQ(thornback->GetAiState(), 1);
        EXPECT_EQ(thornback->GetTarget(), ships[c.expected]);
    }
}

TEST_F(NpcTest, CandidatesAreMeasuredFromTheGuardPointNotFromTheCreature)
{
    Npc* thornback = Creature(NPC_THORNBACK);
    thornback->physics.SetPosition(5000, 0, 0);
    Ship(3, 4900, 0, 0);                      // beside the creature, 4900 from the guard point
    Spaceship* guarded = Ship(4, 0, 1000, 0); // 1000 from the guard point

    thornback->ChangeDecision(*data);

    EXPECT_EQ(thornback->GetAiState(), 1);
    EXPECT_EQ(thornback->GetTarget(), guarded);
    // The strafing point lies round the creature's own position.
    ExpectWithin(thornback->GetPatrolX(), 5000, 600);
    ExpectWithin(thornback->GetPatrolY(), 0, 600);
    ExpectWithin(thornback->GetPatrolZ(), 0, 600);
}

TEST_F(NpcTest, FleeChanceAgainstAStrongPilot)
{
    struct Case
    {
        const char* name;
        char npc;
        int pilot_level;
        float npc_health;
        double distance; // of the ship from the guard point
        char expected;
    };
    // AI state 2 is flight and 1 is attack. The ship stands on the y axis at the given distance
    // from the guard point.
    const Case cases[] = {
        // (r + 5 + 5) / 15 is at least 0.67.
        {"Breeder, ship outside its patrol range", NPC_BREEDER, 10, 0.1f, 12000, 2},
        {"Breeder, ship inside its patrol range", NPC_BREEDER, 10, 0.1f, 5000, 1},
        {"Thornback, ship outside its patrol range", NPC_THORNBACK, 10, 0.1f, 10000, 2},
        {"Drone", NPC_DRONE, 10, 0.1f, 5000, 1},
        {"Thornback King", NPC_THORNBACK_KING, 10, 0.1f, 5000, 1},
        // (r + 0 + 1) / 15 stays below 0.4: a new pilot never frightens even a Breeder.
        {"Breeder against a new pilot", NPC_BREEDER, 0, 1.0f, 12000, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        state.data->GetUserData(3)->SetLevel(c.pilot_level);
        // A drone needs its owner's ship, or it dies at its decision.
        const unsigned int owner = c.npc == NPC_DRONE ? 7 : 0;
        Npc* npc = state.Put(new Npc(state.physics_world, owner, state.data->GetNextID(), c.npc, {}));
        npc->SetHealth(c.npc_health);
        if (owner != 0)
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(7), 7, 7, SHIP_CHEETAH, {}, 1, 1, 0, 0,
                                    0, 0));
        Spaceship* ship = state.Put(new Spaceship(state.physics_world, state.data->GetUserData(3), 3, 3, SHIP_CHEETAH,
                                                  {0, float(c.distance), 0}, 1, 1, 0, 0, 0, 0));
        // Each flight makes it a little braver; fifteen stay below the lowest chance.
        for (int i = 0; i < 15; i++)
        {
            npc->ChangeDecision(*state.data);
            ASSERT_EQ(npc->GetAiState(), c.expected) << "decision " << i;
            EXPECT_EQ(npc->GetTarget(), ship);
        }
    }
}

TEST_F(NpcTest, FleeingMakesBraverAndPatrollingBringsCourageBackToBase)
{
    struct Case
    {
        char npc;
        float base;
    };
    // Each Flee raises courage by 0.01 and each Patrol lowers it by 0.01, never below the kind's
    // base. Fifty flights stop at base + 0.3, one patrol then gives base + 0.29, and 50 more
    // patrols bring it back to base.
    const Case cases[] = {{NPC_THORNBACK, 0.5f}, {NPC_BREEDER, 0.4f}, {NPC_THORNBACK_KING, 1.0f}};
    Spaceship* ship = Ship(3, 0, 5000, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.npc));
        Npc* npc = Creature(c.npc);
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base);

        npc->Flee(ship);
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base + 0.01f);
        EXPECT_EQ(npc->GetAiState(), 2);
        EXPECT_EQ(npc->GetTarget(), ship);
        npc->Patrol();
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base);
        npc->Patrol();
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base);

        for (int i = 0; i < 50; i++)
            npc->Flee(ship);
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base + 0.3f);
        npc->Patrol();
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base + 0.29f);
        for (int i = 0; i < 50; i++)
            npc->Patrol();
        EXPECT_FLOAT_EQ(npc->GetCourageLevel(), c.base);
    }
}

TEST_F(NpcTest, DecisionLengthsAndPatrolPoints)
{
    Npc* breeder = Creature(NPC_BREEDER, 1000, 2000, 3000);
    Spaceship* ship = Ship(3, 0, 0, 0);
    // For a Breeder, patrol and flight decisions last from 90 up to, but not including, 150 ticks,
    // and attacks from 30 up to, but not including, 90. Patrol points fall within 5000 of the
    // guard point (1000, 2000, 3000).
    for (int i = 0; i < 30; i++)
    {
        breeder->Patrol();
        EXPECT_GE(breeder->GetAiLastFrame(), 90);
        EXPECT_LT(breeder->GetAiLastFrame(), 150);
        EXPECT_EQ(breeder->GetTarget(), nullptr);
        ExpectWithin(breeder->GetPatrolX(), 1000, 5000);
        ExpectWithin(breeder->GetPatrolY(), 2000, 5000);
        ExpectWithin(breeder->GetPatrolZ(), 3000, 5000);

        const float px = breeder->GetPatrolX(), py = breeder->GetPatrolY(), pz = breeder->GetPatrolZ();
        breeder->Flee(ship);
        EXPECT_GE(breeder->GetAiLastFrame(), 90);
        EXPECT_LT(breeder->GetAiLastFrame(), 150);
        // Fleeing keeps the roaming point.
        EXPECT_EQ(breeder->GetPatrolX(), px);
        EXPECT_EQ(breeder->GetPatrolY(), py);
        EXPECT_EQ(breeder->GetPatrolZ(), pz);

        breeder->Attack(ship);
        EXPECT_GE(breeder->GetAiLastFrame(), 30);
        EXPECT_LT(breeder->GetAiLastFrame(), 90);
    }
}

// --- Steering --------------------------------------------------------------------------------------------

TEST_F(NpcTest, YawDeadZoneAndFullTurnForEveryKind)
{
    // Each row gives a kind's largest yaw torque about z. With the target 5000 ahead, 40 to the
    // right or 50 to the left gives no torque, 1000 to the left gives +cap and 1000 to the right
    // gives -cap.
    struct Case
    {
        char npc;
        double cap;
    };
    // 0.4 x 1000 is beyond every kind's turn rate.
    const Case cases[] = {
        {NPC_THORNBACK, 16}, {NPC_DRONE, 10}, {NPC_BREEDER, 8}, {NPC_BREED, 16}, {NPC_THORNBACK_KING, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.npc));
        Npc* npc = Creature(c.npc, 500, -700, 900);

        npc->RotateToTarget(500 + 40, -700 + 5000, 900, 0, 0, 0);
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, 0}, EXACT));
        npc->RotateToTarget(500 - 50, -700 + 5000, 900, 0, 0, 0);
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, 0}, EXACT));

        npc->RotateToTarget(500 - 1000, -700 + 5000, 900, 0, 0, 0);
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, c.cap}, EXACT));
        ClearDrive(npc);

        npc->RotateToTarget(500 + 1000, -700 + 5000, 900, 0, 0, 0);
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, -c.cap}, EXACT));
    }
}

TEST_F(NpcTest, YawFollowsTheCreaturesOwnFrame)
{
    Npc* npc = Creature(NPC_THORNBACK);
    npc->physics.SetRotation(quarter_turn_z);
    // Straight along world +y lies on the creature's right once it faces world -x.
    npc->RotateToTarget(0, 1000, 0, 0, 0, 0);
    EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, -16}, EXACT));
    ClearDrive(npc);
    // Dead ahead now is world -x.
    npc->RotateToTarget(-1000, 0, 0, 0, 0, 0);
    EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, 0}, EXACT));
}

TEST_F(NpcTest, PitchAndRoll)
{
    // Torque about body x pitches towards a point above or below and torque about z yaws; offsets
    // up to 50 give nothing, as 50 above and 51 below show. Torque about y rolls towards the
    // reference point, with a sign that flips according to whether the reference lies ahead (y >
    // 0): left and behind gives +10, left and level or ahead gives -10. The size is 0.2 x 50 = 10,
    // and 0.2 x 1000 = 200 is capped to 32.
    struct Case
    {
        const char* name;
        double point[3];     // body offsets of the point to face
        double reference[3]; // body offsets of the roll reference
        bool no_reference;
        double torque[3];
    };
    // A Thornback: turns capped at 16, rolls at 0.2 x |rx| up to 32.
    const Case cases[] = {
        {"above", {0, 1000, 200}, {}, true, {16, 0, 0}},
        {"below", {0, 1000, -200}, {}, true, {-16, 0, 0}},
        {"at the edge of the dead zone", {0, 1000, 50}, {}, true, {0, 0, 0}},
        {"just out of it", {0, 1000, -51}, {}, true, {-16, 0, 0}},
        {"above and to the left", {-300, 1000, 300}, {}, true, {16, 0, 16}},
        {"reference left, behind", {0, 1000, 0}, {-50, -1, 500}, false, {0, 10, 0}},
        {"reference right, behind", {0, 1000, 0}, {50, -1, 500}, false, {0, -10, 0}},
        {"reference left, level", {0, 1000, 0}, {-50, 0, 500}, false, {0, -10, 0}},
        {"reference right, ahead", {0, 1000, 0}, {50, 100, 500}, false, {0, 10, 0}},
        {"reference inside the dead zone", {0, 1000, 0}, {10, -100, 500}, false, {0, 0, 0}},
        {"reference far left, ahead", {0, 1000, 0}, {-1000, 100, 500}, false, {0, -32, 0}},
        // The world origin lies 1000 to the creature's left, but (0, 0, 0) means "no reference".
        {"no reference", {0, 1000, 0}, {-1000, -2000, -3000}, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        const double at[3] = {1000, 2000, 3000};
        Npc* npc = state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK,
                                     {float(at[0]), float(at[1]), float(at[2])}));
        // Without a reference, (0, 0, 0) is passed, which the creature reads as no reference at
        // all.
        const double u[3] = {c.no_reference ? 0 : at[0] + c.reference[0], c.no_reference ? 0 : at[1] + c.reference[1],
                             c.no_reference ? 0 : at[2] + c.reference[2]};
        npc->RotateToTarget(at[0] + c.point[0], at[1] + c.point[1], at[2] + c.point[2], u[0], u[1], u[2]);
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), c.torque, EXACT));
    }
}

TEST_F(NpcTest, MoveToTargetDrivesAlongTheNoseOnly)
{
    struct Case
    {
        char npc;
        double bx, by;
        double force_y;
    };
    // The drive along the nose is 9 x the forward offset, capped at 8000 for a Thornback, 4000 for
    // the King and 5000 for a Breeder. So 500 gives 4500, -400 gives -3600 and 2000 gives 5000.
    // Forward offsets of 50 and 100 push nothing, and the 700 upward offset never adds a push.
    const Case cases[] = {
        {NPC_THORNBACK, 0, 50, 0},           {NPC_THORNBACK, 0, 100, 0},    {NPC_THORNBACK, 0, 1000, 8000},
        {NPC_THORNBACK_KING, 0, 1000, 4000}, {NPC_THORNBACK, 0, 500, 4500}, {NPC_THORNBACK, 0, -1000, -8000},
        {NPC_BREEDER, 0, -400, -3600},       {NPC_BREEDER, 0, 2000, 5000},  {NPC_THORNBACK, 3000, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.npc) + " " + std::to_string(c.bx) + " " + std::to_string(c.by));
        Npc* npc = Creature(c.npc, -400, 300, 20);
        npc->MoveToTarget(-400 + c.bx, 300 + c.by, 20 + 700);
        EXPECT_TRUE(VectorNear(npc->physics.GetForce(), {0, c.force_y, 0}, EXACT));
        EXPECT_TRUE(VectorNear(npc->physics.GetTorque(), {0, 0, 0}, EXACT));
    }
}

TEST_F(NpcTest, MoveToTargetPushesInTheCreaturesOwnFrame)
{
    Npc* npc = Creature(NPC_THORNBACK);
    npc->physics.SetRotation(quarter_turn_z);
    npc->MoveToTarget(-1000, 0, 0); // dead ahead: forward along the nose, which is world -x
    // The rotated result carries rounding, hence the small tolerance.
    EXPECT_TRUE(VectorNear(npc->physics.GetForce(), {-8000, 0, 0}, 1e-6));
}

TEST_F(NpcTest, SlidingTowardsAndAway)
{
    struct Case
    {
        double bx, by;
        double fx, fy; // towards; away is the opposite
    };
    // Sliding pushes along body x and y separately, each by 9 x the offset and capped at 8000, so
    // (500, -200) gives (4500, -1800). Offsets of 100, 50 and 30 give 0 on their axis, and moving
    // away is the exact negative.
    const Case cases[] = {
        {-500, 1000, -4500, 8000}, {500, -200, 4500, -1800}, {100, 1000, 0, 8000},
        {-2000, 50, -8000, 0},     {30, -30, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bx) + " " + std::to_string(c.by));
        Npc* npc = Creature(NPC_THORNBACK, 10, 20, 30);
        npc->MoveSlidingToTarget(10 + c.bx, 20 + c.by, 30 + 900);
        EXPECT_TRUE(VectorNear(npc->physics.GetForce(), {c.fx, c.fy, 0}, EXACT));
        ClearDrive(npc);
        npc->MoveSlidingAwayFromTarget(10 + c.bx, 20 + c.by, 30 + 900);
        EXPECT_TRUE(VectorNear(npc->physics.GetForce(), {-c.fx, -c.fy, 0}, EXACT));
    }
}

TEST_F(NpcTest, FindPoint)
{
    Npc* npc = Creature(NPC_THORNBACK, 100, 200, 300);
    Npc* opponent = Creature(NPC_BREEDER, 100 + 6000, 200 + 8000, 300); // 10000 away
    float x, y, z;

    // Gives the point on the line from the opponent towards the creature, at the given distance
    // from the opponent. With the opponent at (6100, 8200, 300), 3000 along (-0.6, -0.8) gives
    // (4300, 5800, 300).
    npc->FindPoint(opponent->physics, 3000, x, y, z);
    EXPECT_NEAR(x, 100 + 4200, 0.01);
    EXPECT_NEAR(y, 200 + 5600, 0.01);
    EXPECT_NEAR(z, 300, 0.01);
    EXPECT_NEAR(Distance({x, y, z}, opponent->physics.GetPosition()), 3000, 0.01);

    npc->FindPoint(opponent->physics, 0, x, y, z);
    EXPECT_EQ(x, 6100.0f);
    EXPECT_EQ(y, 8200.0f);
    EXPECT_EQ(z, 300.0f);

    // Farther than the opponent is: beyond the creature, on the same line.
    npc->FindPoint(opponent->physics, 20000, x, y, z);
    EXPECT_NEAR(x, 100 - 6000, 0.01);
    EXPECT_NEAR(y, 200 - 8000, 0.01);

    // On top of the opponent there is no line: its position.
    Npc* twin = Creature(NPC_THORNBACK, 100, 200, 300);
    npc->FindPoint(twin->physics, 2000, x, y, z);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 200.0f);
    EXPECT_EQ(z, 300.0f);
}

// --- Shooting --------------------------------------------------------------------------------------------

TEST_F(NpcTest, ShootingWindow)
{
    struct Case
    {
        const char* name;
        char npc;
        double bx, by, bz;
        int shoot_frame;
        bool fires;
    };
    // Aim points are relative to a creature at (100, 200, 300). A Thornback fires at under 4000
    // ahead within 99 sideways and up, but not at 150 off, not behind and not while its shoot
    // frame is above 0. The King reaches 14000 but not 15001, and a Breed does not fire at 2600.
    const Case cases[] = {
        {"3999 ahead", NPC_THORNBACK, 0, 3999, 0, 0, true},
        {"4001 ahead", NPC_THORNBACK, 0, 4001, 0, 0, false},
        {"inside the window's corner", NPC_THORNBACK, 99, 2000, -99, 0, true},
        {"150 to the side, close", NPC_THORNBACK, 150, 10, 0, 0, false},
        {"150 to the side", NPC_THORNBACK, -150, 500, 0, 0, false},
        {"150 to the side, far", NPC_THORNBACK, 150, 3000, 0, 0, false},
        {"150 above", NPC_THORNBACK, 0, 500, 150, 0, false},
        {"behind", NPC_THORNBACK, 0, -500, 0, 0, false},
        {"reloading", NPC_THORNBACK, 0, 1000, 0, 3, false},
        {"King, 14000 ahead", NPC_THORNBACK_KING, 0, 14000, 0, 0, true},
        {"King, 15001 ahead", NPC_THORNBACK_KING, 0, 15001, 0, 0, false},
        {"Breed, 2600 ahead", NPC_BREED, 0, 2600, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        Npc* npc = state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), c.npc, {100, 200, 300}));
        npc->SetShootFrame(c.shoot_frame);
        // A nonzero frame makes the reset to 0 on firing visible.
        npc->SetNpcFrame(7);

        npc->ShootToTarget(*state.data, 100 + c.bx, 200 + c.by, 300 + c.bz);

        int shots = 0;
        for (Object* object = state.data->GetFirstObject(); object; object = object->GetNext())
            shots += object->GetObjectType() == OBJECT_WEAPON;
        if (c.fires)
        {
            EXPECT_EQ(shots, 1);
            EXPECT_EQ(npc->GetNpcState(), 2);
            EXPECT_EQ(npc->GetNpcFrame(), 0);
            // After firing, the reload time lies from one shoot interval up to just under two.
            EXPECT_GE(npc->GetShootFrame(), npc->ShootInterval());
            EXPECT_LT(npc->GetShootFrame(), 2 * npc->ShootInterval());
        }
        else
        {
            EXPECT_EQ(shots, 0);
            // Without a shot, the state stays 1 and the reload count is untouched.
            EXPECT_EQ(npc->GetNpcState(), 1);
            EXPECT_EQ(npc->GetShootFrame(), c.shoot_frame);
        }
    }
}

TEST_F(NpcTest, ThornbackReloadsForTwelveToTwentyThreeTicks)
{
    Npc* thornback = Creature(NPC_THORNBACK);
    // Each of forty shots from a zero reload count sets it between 12 and 23.
    for (int i = 0; i < 40; i++)
    {
        thornback->SetShootFrame(0);
        thornback->ShootToTarget(*data, 0, 3999, 0);
        EXPECT_GE(thornback->GetShootFrame(), 12);
        EXPECT_LE(thornback->GetShootFrame(), 23);
    }
    std::vector<Weapon*> shots = AllOf<Weapon>(OBJECT_WEAPON);
    ASSERT_EQ(shots.size(), 40u);
    for (Weapon* shot : shots)
        EXPECT_EQ(shot->GetWeaponType(), WEAPON_THORNBACK_SHOT);
}

TEST_F(NpcTest, ShotsByKind)
{
    struct Case
    {
        char npc;
        unsigned int owner;
        double muzzle_y, muzzle_z;
        char weapon;
        double speed;
        double side_min, side_max, up_min, up_max;
        bool homes;
    };
    // Each row gives the muzzle offset along the nose and up, the shot type, its speed along the
    // nose, and the sideways and upward spread ranges of its velocity. With the quarter turn, the
    // muzzle lands at (1000 - muzzle_y, -2000, 500 + muzzle_z).
    const Case cases[] = {
        {NPC_THORNBACK, 0, 200, 100, WEAPON_THORNBACK_SHOT, 5000, -120, 120, -200, 20, false},
        {NPC_DRONE, 7, 100, 0, WEAPON_FLARE, 4000, -100, 100, -100, 100, false},
        {NPC_BREEDER, 0, 200, 100, WEAPON_BREEDER_SHOT, 5000, -120, 120, -200, 20, false},
        {NPC_BREED, 0, 200, 100, WEAPON_BREED_SHOT, 5000, -120, 120, -200, 20, false},
        {NPC_THORNBACK_KING, 0, 400, 200, WEAPON_KING_SHOT, 5000, -120, 120, -200, 20, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.npc));
        GameState state;
        Spaceship* target = state.Put(new Spaceship(state.physics_world, state.data->GetUserData(3), 3, 3, SHIP_CHEETAH,
                                                    {-9000, 0, 0}, 1, 1, 0, 0, 0, 0));
        // Facing world -x: body (x, y, z) lies along world (-y, x, z).
        Npc* npc = state.Put(new Npc(state.physics_world, c.owner, state.data->GetNextID(), c.npc, {1000, -2000, 500}));
        npc->physics.SetRotation(quarter_turn_z);
        // Shoot aims at the set target without the window test. Only the King's shot locks on to
        // it.
        npc->SetTarget(target);

        npc->Shoot(*state.data);

        EXPECT_EQ(npc->GetNpcState(), 2);
        Weapon* shot = nullptr;
        for (Object* object = state.data->GetFirstObject(); object; object = object->GetNext())
            if (object->GetObjectType() == OBJECT_WEAPON)
                shot = static_cast<Weapon*>(object);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->GetWeaponType(), c.weapon);
        EXPECT_EQ(shot->GetOwner(), c.owner);
        EXPECT_EQ(shot->GetLocked(), c.homes ? static_cast<Object*>(target) : nullptr);
        EXPECT_TRUE(VectorNear(shot->physics.GetPosition(), {1000 - c.muzzle_y, -2000, 500 + c.muzzle_z}, 0.01));
        EXPECT_TRUE(QuaternionNear(shot->physics.GetRotation(), npc->physics.GetRotation(), 1e-6));
        const double* v = shot->physics.GetLinearVelocity();
        EXPECT_NEAR(v[0], -c.speed, 0.01);
        EXPECT_GE(v[1], c.side_min - 0.01);
        EXPECT_LT(v[1], c.side_max + 0.01);
        EXPECT_GE(v[2], c.up_min - 0.01);
        EXPECT_LT(v[2], c.up_max + 0.01);
    }
}

TEST_F(NpcTest, AboutOneBreederShotInFiveHatchesABreedAboveIt)
{
    // A flock of Breeders lying on their sides (the top points along world +x), firing in turn.
    std::vector<Npc*> breeders;
    for (int i = 0; i < 20; i++)
    {
        breeders.push_back(Creature(NPC_BREEDER, -3000 + 1000 * i, 4000, 700));
        breeders.back()->physics.SetRotation(quarter_turn_y);
    }
    // There are 500 shots in all, and "about one in five" is accepted anywhere from 50 to 150
    // Breeds.
    const int rounds = 25;
    const int shots = rounds * int(breeders.size());
    // tail marks the last object already seen, so each shot's new objects are counted exactly
    // once.
    Object* tail = breeders.back();
    int weapons = 0, breeds = 0;
    for (int round = 0; round < rounds; round++)
        for (Npc* breeder : breeders)
        {
            breeder->Shoot(*data);
            const double* at = breeder->physics.GetPosition();
            for (Object* added = tail->GetNext(); added != nullptr; added = added->GetNext())
            {
                tail = added;
                if (added->GetObjectType() == OBJECT_WEAPON)
                {
                    weapons++;
                    continue;
                }
                ASSERT_EQ(added->GetObjectType(), OBJECT_NPC);
                Npc* breed = static_cast<Npc*>(added);
                breeds++;
                EXPECT_EQ(breed->GetType(), NPC_BREED);
                EXPECT_EQ(breed->GetOwner(), 0u);
                // The Breed hatches 200 along world +x, which is 200 above the Breeder's top.
                EXPECT_TRUE(VectorNear(breed->physics.GetPosition(), {at[0] + 200, at[1], at[2]}, 0.01));
            }
        }

    EXPECT_EQ(weapons, shots);
    EXPECT_GE(breeds, shots / 10);
    EXPECT_LE(breeds, shots * 3 / 10);
}

TEST_F(NpcTest, OnlyBreedersHatch)
{
    for (char kind : {NPC_THORNBACK, NPC_BREED, NPC_THORNBACK_KING})
    {
        Npc* npc = Creature(kind);
        for (int i = 0; i < 50; i++)
            npc->Shoot(*data);
    }
    EXPECT_EQ(CreaturesOfKind(NPC_BREED).size(), 1u); // the Breed that fired
}

// --- Keeping distance ------------------------------------------------------------------------------------

TEST_F(NpcTest, CreaturesPushEachOtherApartButNotDrones)
{
    Npc* a = Creature(NPC_THORNBACK, 0, 0, 0);
    Npc* b = Creature(NPC_THORNBACK, 1500, 0, 0);
    a->KeepApartFromNeighbours(*data);
    b->KeepApartFromNeighbours(*data);
    // Each slides out to 2000 from the other: 500 further, 9 x 500 sideways.
    EXPECT_TRUE(VectorNear(a->physics.GetForce(), {-4500, 0, 0}, EXACT));
    EXPECT_TRUE(VectorNear(b->physics.GetForce(), {4500, 0, 0}, EXACT));

    // In a separate world, a Thornback and a drone 1500 apart push each other not at all.
    GameState other;
    Npc* thornback = other.Put(new Npc(other.physics_world, 0, other.data->GetNextID(), NPC_THORNBACK, {}));
    Npc* drone = other.Put(new Npc(other.physics_world, 7, other.data->GetNextID(), NPC_DRONE, {1500, 0, 0}));
    thornback->KeepApartFromNeighbours(*other.data);
    drone->KeepApartFromNeighbours(*other.data);
    EXPECT_TRUE(VectorNear(thornback->physics.GetForce(), {0, 0, 0}, EXACT));
    EXPECT_TRUE(VectorNear(drone->physics.GetForce(), {0, 0, 0}, EXACT));
}

TEST_F(NpcTest, CreatureSpacingTable)
{
    enum Neighbour
    {
        Thornback,
        Breeder,
        King,
        Drone,
        PlayerShip,
        Headquarters,
    };
    struct Case
    {
        const char* name;
        Neighbour neighbour;
        double ahead;
        double force_y;
    };
    // A Thornback keeps 2000 from Thornbacks, Breeders and the King, so 1800 ahead gives 9 x 200 =
    // 1800 back. Drones, ships and headquarters do not push it.
    const Case cases[] = {
        {"Thornback 1500 ahead", Thornback, 1500, -4500},
        {"Breeder 1500 ahead", Breeder, 1500, -4500},
        {"King 1800 ahead", King, 1800, -1800},
        {"Thornback 2100 ahead", Thornback, 2100, 0},
        {"Drone 1500 ahead", Drone, 1500, 0},
        {"ship 1500 ahead", PlayerShip, 1500, 0},
        {"headquarters 6000 ahead", Headquarters, 6000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        Npc* npc = state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK, {}));
        const float y = float(c.ahead);
        switch (c.neighbour)
        {
        case Thornback:
            state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK, {0, y, 0}));
            break;
        case Breeder:
            state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_BREEDER, {0, y, 0}));
            break;
        case King:
            state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK_KING, {0, y, 0}));
            break;
        case Drone: state.Put(new Npc(state.physics_world, 7, state.data->GetNextID(), NPC_DRONE, {0, y, 0})); break;
        case PlayerShip:
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(7), 7, 7, SHIP_CHEETAH, {0, y, 0}, 1,
                                    1, 0, 0, 0, 0));
            break;
        case Headquarters:
            state.Put(new StillObject(state.physics_world, 0, state.data->GetNextID(), STILL_QUASAR_HQ, {0, y, 0}));
            break;
        }
        npc->KeepApartFromNeighbours(*state.data);
        EXPECT_TRUE(VectorNear(npc->physics.GetForce(), {0, c.force_y, 0}, EXACT));
    }
}

TEST_F(NpcTest, DroneSpacingTable)
{
    enum Neighbour
    {
        OwnShip,
        OtherShip,
        OtherDrone,
        OwnDrone,
        Thornback,
        Still,
    };
    struct Case
    {
        const char* name;
        Neighbour neighbour;
        char still_type;
        double ahead;
        double force_y;
    };
    // A drone keeps 2000 from its own ship and from drones; 1000 short would give 9000, which is
    // capped to 8000. It ignores other ships and Thornbacks. It is drawn towards headquarters and
    // the Sylan Mother (2300 away gives 9 x 300 = 2700 forward) and pushed out of a lair. At 10500
    // headquarters no longer draw it, and meteors have no effect.
    const Case cases[] = {
        {"own ship 1500 ahead", OwnShip, 0, 1500, -4500},
        {"own ship 2500 ahead", OwnShip, 0, 2500, 0},
        {"another player's ship 1500 ahead", OtherShip, 0, 1500, 0},
        {"another player's drone 1500 ahead", OtherDrone, 0, 1500, -4500},
        {"a drone of the same player 1000 ahead", OwnDrone, 0, 1000, -8000},
        {"Thornback 1500 ahead", Thornback, 0, 1500, 0},
        {"headquarters 6000 ahead: drawn in", Still, STILL_QUASAR_HQ, 6000, 8000},
        {"headquarters 2300 ahead: drawn in", Still, STILL_QUASAR_HQ, 2300, 2700},
        {"Sylan Mother 9000 ahead", Still, STILL_SYLAN_MOTHER, 9000, 8000},
        {"lair 1000 ahead: pushed out", Still, STILL_LAIR, 1000, -8000},
        {"headquarters 10500 ahead: out of reach", Still, STILL_QUASAR_HQ, 10500, 0},
        {"large meteor 6000 ahead", Still, STILL_LARGE_METEOR, 6000, 0},
        {"small meteor 1500 ahead", Still, STILL_SMALL_METEOR, 1500, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameState state;
        Npc* drone = state.Put(new Npc(state.physics_world, 7, state.data->GetNextID(), NPC_DRONE, {}));
        const float y = float(c.ahead);
        switch (c.neighbour)
        {
        case OwnShip:
        case OtherShip:
        {
            const unsigned int user = c.neighbour == OwnShip ? 7 : 8;
            state.Put(new Spaceship(state.physics_world, state.data->GetUserData(user), user, user, SHIP_CHEETAH,
                                    {0, y, 0}, 1, 1, 0, 0, 0, 0));
            break;
        }
        case OtherDrone:
            state.Put(new Npc(state.physics_world, 8, state.data->GetNextID(), NPC_DRONE, {0, y, 0}));
            break;
        case OwnDrone: state.Put(new Npc(state.physics_world, 7, state.data->GetNextID(), NPC_DRONE, {0, y, 0})); break;
        case Thornback:
            state.Put(new Npc(state.physics_world, 0, state.data->GetNextID(), NPC_THORNBACK, {0, y, 0}));
            break;
        case Still:
            state.Put(new StillObject(state.physics_world, 0, state.data->GetNextID(), c.still_type, {0, y, 0}));
            break;
        }
        drone->KeepApartFromNeighbours(*state.data);
        EXPECT_TRUE(VectorNear(drone->physics.GetForce(), {0, c.force_y, 0}, EXACT));
    }
}

TEST_F(NpcTest, DronesOwnEntryDoesNotPushIt)
{
    Npc* drone = Creature(NPC_DRONE, 300, 400, 500, 7);
    // A drone alone in the world finds only its own entry. The finite check shows that its zero
    // distance to itself yields no push.
    drone->KeepApartFromNeighbours(*data);
    const double* force = drone->physics.GetForce();
    for (int k = 0; k < 3; k++)
        EXPECT_TRUE(std::isfinite(force[k]));
    EXPECT_TRUE(VectorNear(force, {0, 0, 0}, EXACT));
    EXPECT_TRUE(VectorNear(drone->physics.GetTorque(), {0, 0, 0}, EXACT));
}

// --- The tick --------------------------------------------------------------------------------------------

TEST_F(NpcTest, FiringAnimationLastsElevenTicks)
{
    Npc* npc = Creature(NPC_THORNBACK);
    // Outside firing state 2, a tick sets the normal state 1 with frame 0. In state 2 the frame
    // counts 1 to 11, and the twelfth tick returns to state 1.
    npc->SetNpcFrame(5);
    npc->UpdateNpc(*data);
    EXPECT_EQ(npc->GetNpcState(), 1);
    EXPECT_EQ(npc->GetNpcFrame(), 0); // the normal state keeps frame 0

    npc->SetNpcState(2);
    npc->SetNpcFrame(0);
    for (int tick = 1; tick <= 11; tick++)
    {
        npc->UpdateNpc(*data);
        ASSERT_EQ(npc->GetNpcState(), 2) << "tick " << tick;
        EXPECT_EQ(npc->GetNpcFrame(), tick);
    }
    npc->UpdateNpc(*data);
    EXPECT_EQ(npc->GetNpcState(), 1);
    EXPECT_EQ(npc->GetNpcFrame(), 0);
}

TEST_F(NpcTest, DecidesOnTheFirstTickAndAgainWhenTheDecisionRunsOut)
{
    Npc* thornback = Creature(NPC_THORNBACK);
    // The first tick makes a decision, here a patrol since nothing is around, and counts it as the
    // first frame.
    thornback->UpdateNpc(*data);
    EXPECT_EQ(thornback->GetAiState(), 0);
    EXPECT_EQ(thornback->GetAiFrame(), 1);
    const int length = thornback->GetAiLastFrame();
    ASSERT_GE(length, 45);
    ASSERT_LT(length, 75);

    // A ship turns up, but the creature keeps patrolling until its decision runs out.
    Spaceship* ship = Ship(3, 0, 1000, 0);
    // Until the AI frame reaches the decision's length, the patrol stands even though a ship is in
    // range.
    for (int tick = 1; tick < length; tick++)
    {
        thornback->UpdateNpc(*data);
        ASSERT_EQ(thornback->GetAiState(), 0) << "tick " << tick;
        EXPECT_EQ(thornback->GetAiFrame(), tick + 1);
        EXPECT_EQ(thornback->GetAiLastFrame(), length);
    }
    // The tick that reaches the length decides afresh, targets the ship and restarts the frame at
    // 1.
    thornback->UpdateNpc(*data);
    EXPECT_EQ(thornback->GetAiState(), 1);
    EXPECT_EQ(thornback->GetTarget(), ship);
    EXPECT_EQ(thornback->GetAiFrame(), 1);
}

TEST_F(NpcTest, ReloadCountsDownOncePerTick)
{
    Npc* npc = Creature(NPC_BREEDER);
    // The reload count drops by one each tick and stops at 0.
    npc->SetShootFrame(5);
    npc->UpdateNpc(*data);
    EXPECT_EQ(npc->GetShootFrame(), 4);
    npc->SetShootFrame(0);
    npc->UpdateNpc(*data);
    EXPECT_EQ(npc->GetShootFrame(), 0);
}

TEST_F(NpcTest, AttackingCreatureFiresAtAShipStraightAhead)
{
    Npc* thornback = Creature(NPC_THORNBACK);
    // The ship is 2000 straight ahead, inside the Thornback's 4000 window, so the first tick both
    // picks it and fires.
    Spaceship* ship = Ship(3, 0, 2000, 0);

    thornback->UpdateNpc(*data);

    EXPECT_EQ(thornback->GetAiState(), 1);
    EXPECT_EQ(thornback->GetTarget(), ship);
    std::vector<Weapon*> shots = AllOf<Weapon>(OBJECT_WEAPON);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->GetWeaponType(), WEAPON_THORNBACK_SHOT);
    EXPECT_EQ(thornback->GetNpcState(), 2);
    // Reloading started this tick and one tick has already passed.
    EXPECT_GE(thornback->GetShootFrame(), 11);
    EXPECT_LE(thornback->GetShootFrame(), 22);
}

TEST_F(NpcTest, FleeingCreatureDrivesAwayFromTheShip)
{
    // A level 10 pilot 10000 away and health of 0.1 make the Thornback flee at its first decision.
    data->GetUserData(3)->SetLevel(10);
    Npc* thornback = Creature(NPC_THORNBACK);
    thornback->SetHealth(0.1f);
    Ship(3, 0, 10000, 0);

    thornback->UpdateNpc(*data);

    ASSERT_EQ(thornback->GetAiState(), 2);
    // The flight point is 20000 from the ship on the creature's side: straight behind it.
    EXPECT_TRUE(VectorNear(thornback->physics.GetForce(), {0, -8000, 0}, EXACT));
    EXPECT_TRUE(VectorNear(thornback->physics.GetTorque(), {0, 0, 0}, EXACT));
}

TEST_F(NpcTest, TargetLeavingTheWorldSendsTheCreatureBackToPatrol)
{
    Npc* thornback = Creature(NPC_THORNBACK);
    Spaceship* ship = Ship(3, 0, 1000, 0);
    thornback->UpdateNpc(*data);
    ASSERT_EQ(thornback->GetAiState(), 1);
    ASSERT_GT(thornback->GetAiLastFrame(), 1);
    const float px = thornback->GetPatrolX(), py = thornback->GetPatrolY(), pz = thornback->GetPatrolZ();
    const int length = thornback->GetAiLastFrame();

    // Losing the target switches the creature to patrol at once. The patrol point and the
    // decision's length are kept, and the frame count goes on to 2.
    data->DestroyObject(ship);
    thornback->UpdateNpc(*data);

    EXPECT_EQ(thornback->GetAiState(), 0);
    EXPECT_EQ(thornback->GetTarget(), nullptr);
    EXPECT_EQ(thornback->GetPatrolX(), px);
    EXPECT_EQ(thornback->GetPatrolY(), py);
    EXPECT_EQ(thornback->GetPatrolZ(), pz);
    EXPECT_EQ(thornback->GetAiLastFrame(), length);
    EXPECT_EQ(thornback->GetAiFrame(), 2);
}

TEST_F(NpcTest, HandleNpcsUpdatesEveryCreatureInTheList)
{
    Npc* first = Creature(NPC_THORNBACK, 0, 0, 0);
    Still(STILL_LARGE_METEOR, 50000, 0, 0);
    Npc* last = Creature(NPC_BREEDER, -50000, 0, 0);

    // HandleNpcs reaches the creatures on both sides of a still object in the list. Each gets its
    // first decision on the first call and reaches frame 2 on the second.
    data->HandleNpcs();

    EXPECT_EQ(first->GetAiFrame(), 1);
    EXPECT_GT(first->GetAiLastFrame(), 0);
    EXPECT_EQ(last->GetAiFrame(), 1);
    EXPECT_GT(last->GetAiLastFrame(), 0);

    data->HandleNpcs();
    EXPECT_EQ(first->GetAiFrame(), 2);
    EXPECT_EQ(last->GetAiFrame(), 2);
}
}
