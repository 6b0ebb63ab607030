/*
 * Runs the server's mission logic through ServerGameData: which mission a player is offered, how
 * accepting one places its group of objects, how kills and deaths of mission objects advance the
 * state, and how landing pays the reward and clears the group. Each test gives a player a mission
 * id and state through Player. It then calls HandleUserMission, whose flag marks a landing, or
 * HandleDeaths, and reads back the state, the mission object id, credits, experience and the
 * world's object list. The state codes match the labels tested at the end: 3 is completed, 5 is
 * return to base, and 31 + n means n kills left.
 */
#include "GameData/Mission.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/Collisions.h"
#include "Physics/PhysicsModule.h"
#include "World/World.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The user under test; PLAYER + 1 serves as another player.
constexpr unsigned int PLAYER = 5;
// The base id, which becomes the mission object once a mission reaches state 5, return to base.
constexpr unsigned int HEADQUARTERS_ID = 424242;

class MissionsTest : public GameStateTest
{
protected:
    void SetUp() override { data->SetBaseID(HEADQUARTERS_ID); }

    // Sets the mission and state directly, skipping acceptance; tests call it again to reset the
    // same user between cases.
    UserData* Player(int mission_id, char state, unsigned int user_id = PLAYER)
    {
        UserData* user = data->GetUserData(user_id);
        user->SetMissionID(mission_id);
        user->SetMissionState(state);
        return user;
    }

    Spaceship* Ship(unsigned int user_id)
    {
        return Put(new Spaceship(physics_world, data->GetUserData(user_id), user_id, user_id, SHIP_CHEETAH, {}, 1, 1,
                                 WEAPON_FLARE, 100, 0, 0));
    }

    // Creatures stand at (3000, 0, 0). Owner 0 is the wild case, which the kill tests count as no
    // player's kill.
    Npc* Creature(char type, unsigned int owner = 0)
    {
        return Put(new Npc(physics_world, owner, data->GetNextID(), type, {3000, 0, 0}));
    }

    // The data's object list from its head, in the order objects were put in.
    std::vector<Object*> Objects()
    {
        std::vector<Object*> all;
        for (Object* object = data->GetFirstObject(); object; object = object->GetNext())
            all.push_back(object);
        return all;
    }

    Object* FindByID(unsigned int id)
    {
        for (Object* object = data->GetFirstObject(); object; object = object->GetNext())
            if (object->GetID() == id)
                return object;
        return nullptr;
    }
};

// Only still objects and NPCs have a subtype the tests compare; any other kind gives 0.
char SubtypeOf(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_STILL: return static_cast<StillObject*>(object)->GetType();
    case OBJECT_NPC: return static_cast<Npc*>(object)->GetType();
    default: return 0;
    }
}

// One member of a mission group: its object kind, its subtype and its offset from the group's
// centre.
struct Placed
{
    char type, subtype;
    float dx, dy, dz;
};

// What a mission group holds, in the order it is put into the world, as offsets from its centre.
std::vector<Placed> MeteorGroup()
{
    // The large meteor comes first, because the first placed object becomes the mission object.
    std::vector<Placed> group = {{OBJECT_STILL, STILL_LARGE_METEOR, 0, 0, 0},
                                 {OBJECT_STILL, STILL_SMALL_METEOR, 500, 500, 0},
                                 {OBJECT_STILL, STILL_SMALL_METEOR, -500, 500, 0},
                                 {OBJECT_STILL, STILL_SMALL_METEOR, 500, -500, 0},
                                 {OBJECT_STILL, STILL_SMALL_METEOR, -500, -500, 0}};
    // The eight corners of a cube put a Thornback 750 units from the centre on each axis; 5 still
    // objects plus 8 NPCs give the 13 objects other tests count.
    const float signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                               {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (const auto& s : signs)
        group.push_back({OBJECT_NPC, NPC_THORNBACK, 750 * s[0], 750 * s[1], 750 * s[2]});
    return group;
}

std::vector<Placed> LairGroup()
{
    // The lair first, then six guards 1300 units out along each axis.
    std::vector<Placed> group = {{OBJECT_STILL, STILL_LAIR, 0, 0, 0},      {OBJECT_NPC, NPC_THORNBACK, 0, 0, 1300},
                                 {OBJECT_NPC, NPC_THORNBACK, 0, 0, -1300}, {OBJECT_NPC, NPC_THORNBACK, 1300, 0, 0},
                                 {OBJECT_NPC, NPC_THORNBACK, -1300, 0, 0}, {OBJECT_NPC, NPC_THORNBACK, 0, 1300, 0},
                                 {OBJECT_NPC, NPC_THORNBACK, 0, -1300, 0}};
    const float signs[8][3] = {{1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                               {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    // Two cubes of corners, at 1500 and 1800, add sixteen Thornbacks: 1 + 6 + 16 = 23 objects.
    for (float reach : {1500.0f, 1800.0f})
        for (const auto& s : signs)
            group.push_back({OBJECT_NPC, NPC_THORNBACK, reach * s[0], reach * s[1], reach * s[2]});
    return group;
}

// --- Offers ----------------------------------------------------------------------------------------------

TEST_F(MissionsTest, ChainOfOffers)
{
    struct Case
    {
        int mission_id;
        char state;
        int offered;
    };
    // Mission 0 is offered mission 1 whatever the state. Any running mission (a state other than
    // 3, completed) blocks offers. After completion, 1 leads to 3, 3 to 2 and 2 to 4, while 4 or
    // an unknown id leads to 0.
    const Case cases[] = {
        {0, 0, 1}, {0, 3, 1}, {0, 5, 1}, {0, 40, 1}, // a new player, whatever his state
        {1, 0, 0}, {1, 1, 0}, {1, 5, 0}, {2, 40, 0}, {3, 51, 0}, {4, 6, 0}, {4, 7, 0}, // a mission is running
        {1, 3, 3}, {3, 3, 2}, {2, 3, 4}, {4, 3, 0}, // the chain, and nothing after the lair
        {9, 3, 0},                                  // no such mission
    };
    for (const Case& c : cases)
    {
        // The same user is reset for each case, so the cases do not affect each other.
        Player(c.mission_id, c.state);
        EXPECT_EQ(data->GetAvailableMission(PLAYER), c.offered)
            << "mission " << c.mission_id << " state " << int(c.state);
    }
}

// --- Set-up ----------------------------------------------------------------------------------------------

TEST_F(MissionsTest, AcceptedMissionIsSetUpOnTheNextCall)
{
    struct Case
    {
        int mission_id;
        char state;
        std::vector<Placed> group;
        float shift_x, shift_y;
    };
    // Acceptance moves mission 1 to state 1 (Destroy Meteor) and mission 4 to state 7 (Destroy
    // Lair). Each group's centre is the player's 80000-unit point shifted by the mission's own
    // offset.
    const Case cases[] = {
        {1, 1, MeteorGroup(), -50000, 5000},
        {4, 7, LairGroup(), 50000, -5500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mission " + std::to_string(c.mission_id));
        // A fresh state for each case, so ids begin anew.
        GameState state;
        // Something already in the world: the group's ids follow on.
        state.Put(new StillObject(state.physics_world, 0, state.data->GetNextID(), STILL_QUASAR_HQ, {}));
        UserData* user = state.data->GetUserData(PLAYER);
        user->SetMissionID(c.mission_id);
        user->SetMissionState(0);

        state.data->HandleUserMission(PLAYER, false);

        EXPECT_EQ(user->GetMissionState(), c.state);
        float centre[3];
        // GenerateCoor gives the same point for the same user id; the case's offsets are added to
        // it to get the expected centre.
        GenerateCoor(centre, 80000, PLAYER);
        centre[0] += c.shift_x;
        centre[1] += c.shift_y;
        std::vector<Object*> placed;
        // The quasar heads the list, so the walk starts after it and sees only the group.
        for (Object* object = state.data->GetFirstObject()->GetNext(); object; object = object->GetNext())
            placed.push_back(object);
        ASSERT_EQ(placed.size(), c.group.size());
        // The mission object is the group's first member: the meteor or the lair.
        EXPECT_EQ(user->GetMissionObject(), placed[0]->GetID());
        // The quasar took the first id, so the group begins one after it.
        EXPECT_EQ(placed[0]->GetID(), FIRST_OBJECT_ID + 1);
        for (size_t i = 0; i < placed.size(); i++)
        {
            SCOPED_TRACE("object " + std::to_string(i));
            // Ids are consecutive in group order: the i-th placed object has the first id + i.
            EXPECT_EQ(placed[i]->GetID(), placed[0]->GetID() + i);
            EXPECT_EQ(placed[i]->GetOwner(), 0u);
            EXPECT_EQ(placed[i]->GetObjectType(), c.group[i].type);
            EXPECT_EQ(SubtypeOf(placed[i]), c.group[i].subtype);
            // A tolerance of 0.01 allows for float offsets added to a float centre.
            const double* at = GetPhysics(placed[i])->GetPosition();
            EXPECT_NEAR(at[0], centre[0] + c.group[i].dx, 0.01);
            EXPECT_NEAR(at[1], centre[1] + c.group[i].dy, 0.01);
            EXPECT_NEAR(at[2], centre[2] + c.group[i].dz, 0.01);
        }
    }
}

TEST_F(MissionsTest, StillObjectsOfAGroupDriftAndSpinAlike)
{
    Player(1, 0);
    data->HandleUserMission(PLAYER, false);
    float drift[3];
    // The same generator at scale 1.0 gives the drift that every still object shares.
    GenerateCoor(drift, 1.0f, PLAYER);
    int still_objects = 0;
    for (Object* object : Objects())
    {
        if (object->GetObjectType() != OBJECT_STILL)
            continue;
        still_objects++;
        const double* velocity = GetPhysics(object)->GetLinearVelocity();
        const double* spin = GetPhysics(object)->GetAngularVelocity();
        for (int k = 0; k < 3; k++)
        {
            // Linear and angular velocity are the same vector, between -0.5 and 0.49 on each axis,
            // with a tiny allowance.
            EXPECT_EQ(velocity[k], spin[k]);
            EXPECT_EQ(velocity[k], drift[k]);
            EXPECT_GE(velocity[k], -0.5);
            EXPECT_LE(velocity[k], 0.49 + 1e-6);
        }
    }
    // Only the five meteors are still objects; the eight Thornbacks are NPCs and are skipped.
    EXPECT_EQ(still_objects, 5);
}

TEST_F(MissionsTest, BountiesStartAtTwentyKillsAndPlaceNothing)
{
    for (int mission : {2, 3})
    {
        SCOPED_TRACE(mission);
        UserData* user = Player(mission, 0);
        // A stale mission object, which the bounty's set-up must clear to 0.
        user->SetMissionObject(999);
        data->HandleUserMission(PLAYER, false);
        // Bounties start at 51, which reads "20 Left", and count down one per kill.
        EXPECT_EQ(user->GetMissionState(), 51);
        EXPECT_EQ(user->GetMissionObject(), 0u);
        // Bounties place nothing, so the world stays empty.
        EXPECT_EQ(data->GetFirstObject(), nullptr);
        EXPECT_STREQ(Mission::GetMissionState(user->GetMissionState()), "20 Left");
    }
}

TEST_F(MissionsTest, SetUpHappensOnce)
{
    UserData* user = Player(4, 0);
    data->HandleUserMission(PLAYER, false);
    // Recorded after the first set-up; later calls in state 7, flying or landing, must not add a
    // second group.
    const size_t placed = Objects().size();
    const unsigned int lair = user->GetMissionObject();
    data->HandleUserMission(PLAYER, false);
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(Objects().size(), placed);
    EXPECT_EQ(user->GetMissionState(), 7);
    EXPECT_EQ(user->GetMissionObject(), lair);
}

TEST_F(MissionsTest, GroupLiesAtTheSamePlaceForTheSameUserInFreshStates)
{
    // Each call builds its own GameState, so only the user id can make the positions differ.
    auto place = [](unsigned int user_id) {
        GameState state;
        state.data->GetUserData(user_id)->SetMissionID(1);
        state.data->HandleUserMission(user_id, false);
        std::vector<double> positions;
        for (Object* object = state.data->GetFirstObject(); object; object = object->GetNext())
            for (int k = 0; k < 3; k++)
                positions.push_back(GetPhysics(object)->GetPosition()[k]);
        return positions;
    };
    const std::vector<double> first = place(PLAYER);
    // 13 objects of three coordinates each.
    ASSERT_EQ(first.size(), 13u * 3);
    EXPECT_EQ(place(PLAYER), first);
    // Another user id gets a different place.
    EXPECT_NE(place(PLAYER + 1), first);
}

TEST_F(MissionsTest, PlayerWhoLandsBeforeFlyingGetsTheGroupPlacedAtLanding)
{
    UserData* user = Player(1, 0);
    // Set-up runs even when the first call is a landing.
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 1);
    ASSERT_EQ(Objects().size(), 13u);
    EXPECT_EQ(user->GetMissionObject(), data->GetFirstObject()->GetID());
}

// --- Rewards ---------------------------------------------------------------------------------------------

TEST_F(MissionsTest, LandingWithAFinishedMissionPaysOnce)
{
    struct Case
    {
        int mission_id;
        int credits, experience;
    };
    // The reward in credits and experience for each mission.
    const Case cases[] = {{1, 10000, 5000}, {2, 25000, 15000}, {3, 15000, 10000}, {4, 50000, 25000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mission " + std::to_string(c.mission_id));
        // State 5 means the mission is done but not yet paid. The level is set so the test can
        // show the reward leaves it alone.
        UserData* user = Player(c.mission_id, 5);
        user->SetCredits(1234);
        user->SetExperience(777);
        user->SetLevel(4);

        // Flying about with the mission finished pays nothing.
        data->HandleUserMission(PLAYER, false);
        // Without a landing, state 5 stays and nothing is paid.
        EXPECT_EQ(user->GetMissionState(), 5);
        EXPECT_EQ(user->GetCredits(), 1234);
        EXPECT_EQ(user->GetExperience(), 777);

        // Landing pays and marks the mission completed (state 3).
        data->HandleUserMission(PLAYER, true);
        EXPECT_EQ(user->GetMissionState(), 3);
        EXPECT_EQ(user->GetCredits(), 1234 + c.credits);
        EXPECT_EQ(user->GetExperience(), 777 + c.experience);
        EXPECT_EQ(user->GetLevel(), 4);

        // A second landing, now in state 3, pays nothing more.
        data->HandleUserMission(PLAYER, true);
        EXPECT_EQ(user->GetCredits(), 1234 + c.credits);
        EXPECT_EQ(user->GetExperience(), 777 + c.experience);
    }
    // None of these missions was set up, so nothing was placed.
    EXPECT_EQ(data->GetFirstObject(), nullptr);
}

TEST_F(MissionsTest, AMissionsRewardOnTopOfTheLargestBalanceStopsThere)
{
    UserData* user = Player(4, 5);
    // Credits 10 below the cap plus 50000, and experience already at the cap, both end at
    // MAX_PROGRESS.
    user->SetCredits(MAX_PROGRESS - 10);
    user->SetExperience(MAX_PROGRESS);
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 3);
    EXPECT_EQ(user->GetCredits(), MAX_PROGRESS);
    EXPECT_EQ(user->GetExperience(), MAX_PROGRESS);
}

TEST_F(MissionsTest, LandingWithAnUnfinishedMissionPaysNothing)
{
    struct Case
    {
        int mission_id;
        char state;
    };
    // Running or completed states, and state 5 with no mission (0) or an unknown one (7): none of
    // them pays.
    const Case cases[] = {{1, 4}, {4, 6}, {1, 1}, {4, 7}, {2, 40}, {3, 32}, {2, 3}, {0, 5}, {7, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mission " + std::to_string(c.mission_id) + " state " + std::to_string(c.state));
        UserData* user = Player(c.mission_id, c.state);
        user->SetCredits(500);
        user->SetExperience(60);
        // An arbitrary mission object id that neither call may change.
        user->SetMissionObject(31337);
        // A landing and then a flying call; neither may change the state, the object or the
        // balances.
        data->HandleUserMission(PLAYER, true);
        data->HandleUserMission(PLAYER, false);
        EXPECT_EQ(user->GetMissionState(), c.state);
        EXPECT_EQ(user->GetMissionObject(), 31337u);
        EXPECT_EQ(user->GetCredits(), 500);
        EXPECT_EQ(user->GetExperience(), 60);
    }
    EXPECT_EQ(data->GetFirstObject(), nullptr);
}

// --- Kills and mission objects ---------------------------------------------------------------------------

TEST_F(MissionsTest, BountyNeedsExactlyTwentyKills)
{
    UserData* user = Player(2, 0);
    // Accepting the bounty sets state 51 with mission object 0.
    data->HandleUserMission(PLAYER, false);
    Spaceship* ship = Ship(PLAYER);
    for (int kill = 1; kill <= 20; kill++)
    {
        // Each Breeder the ship kills lowers the state by one, so after kill k the state is 51 -
        // k.
        HandleDeaths(*data, ship, Creature(NPC_BREEDER));
        if (kill < 20)
        {
            ASSERT_EQ(user->GetMissionState(), 51 - kill) << "kill " << kill;
            EXPECT_EQ(user->GetMissionObject(), 0u);
        }
    }
    // The twentieth kill goes straight to state 5, with the headquarters as mission object, not to
    // 51 - 20 = 31.
    EXPECT_EQ(user->GetMissionState(), 5);
    EXPECT_EQ(user->GetMissionObject(), HEADQUARTERS_ID);

    // More kills change nothing, and the reward follows at landing.
    HandleDeaths(*data, ship, Creature(NPC_BREEDER));
    EXPECT_EQ(user->GetMissionState(), 5);
    const int credits = user->GetCredits();
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 3);
    EXPECT_EQ(user->GetCredits(), credits + 25000);
    // After payment, in state 3, kills no longer count.
    HandleDeaths(*data, ship, Creature(NPC_BREEDER));
    EXPECT_EQ(user->GetMissionState(), 3);
}

TEST_F(MissionsTest, OnlyTheBountysKindCounts)
{
    struct Case
    {
        int mission_id;
        char victim;
        char state_after;
    };
    // Mission 2 counts only Breeders and mission 3 only plain Thornbacks. The King, Breeds, and
    // any kill under missions 1 or 4 leave 51 unchanged.
    const Case cases[] = {
        {2, NPC_BREEDER, 50}, {2, NPC_THORNBACK, 51},      {2, NPC_BREED, 51},     {3, NPC_THORNBACK, 50},
        {3, NPC_BREEDER, 51}, {3, NPC_THORNBACK_KING, 51}, {1, NPC_THORNBACK, 51}, {4, NPC_BREEDER, 51},
    };
    // One ship serves every case; the state is reset to 51 each time.
    Spaceship* ship = Ship(PLAYER);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mission " + std::to_string(c.mission_id) + " victim " + std::to_string(c.victim));
        UserData* user = Player(c.mission_id, 51);
        HandleDeaths(*data, ship, Creature(c.victim));
        EXPECT_EQ(user->GetMissionState(), c.state_after);
    }
}

TEST_F(MissionsTest, KillsCountForThePlayerBehindThem)
{
    enum Killer
    {
        OwnShip,
        OwnShot,
        OwnDrone,
        OtherShip,
        CreatureShot,
        WildCreature,
    };
    struct Case
    {
        const char* name;
        Killer killer;
        bool counts;
    };
    // A kill counts when the killer is the player's ship or an object he owns. Another player's
    // ship, a creature's shot and a wild creature do not count.
    const Case cases[] = {
        {"his ship", OwnShip, true},
        {"his shot", OwnShot, true},
        {"his drone", OwnDrone, true},
        {"another player's ship", OtherShip, false},
        {"a Thornback's shot", CreatureShot, false},
        {"a Thornback", WildCreature, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserData* user = Player(3, 40);
        Object* killer = nullptr;
        switch (c.killer)
        {
        case OwnShip: killer = Ship(PLAYER); break;
        case OtherShip: killer = Ship(PLAYER + 1); break;
        case OwnShot:
        case CreatureShot:
            // The owner decides: PLAYER for his flare, 0 for a Thornback's shot.
            killer = Put(new Weapon(physics_world, c.killer == OwnShot ? PLAYER : 0, data->GetNextID(),
                                    c.killer == OwnShot ? WEAPON_FLARE : WEAPON_THORNBACK_SHOT, {}, {}, {}, nullptr));
            break;
        case OwnDrone: killer = Put(new Npc(physics_world, PLAYER, data->GetNextID(), NPC_DRONE, {})); break;
        case WildCreature: killer = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {})); break;
        }
        // The victim is always a wild Thornback, the kind mission 3 counts, so a counted kill
        // takes state 40 (9 left) to 39.
        HandleDeaths(*data, killer, Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {3000, 0, 0})));
        EXPECT_EQ(user->GetMissionState(), c.counts ? 39 : 40);
    }
}

TEST_F(MissionsTest, TritiumGatheringFromAcceptanceToReward)
{
    UserData* user = Player(1, 0);
    user->SetCredits(100);
    data->HandleUserMission(PLAYER, false);
    Object* meteor = FindByID(user->GetMissionObject());
    ASSERT_NE(meteor, nullptr);
    // Taken before the meteor dies, to compare with where the Tritium appears.
    const Vector meteor_at = GetPhysics(meteor)->GetPosition();

    // Whoever breaks the meteor, the Tritium floats free where it was.
    HandleDeaths(*data, Ship(PLAYER + 1), meteor);
    // The meteor died at another player's ship, yet the mission still moves to state 4, Take
    // Tritium, and the new Tritium becomes the mission object.
    EXPECT_EQ(user->GetMissionState(), 4);
    Object* tritium = FindByID(user->GetMissionObject());
    ASSERT_NE(tritium, nullptr);
    EXPECT_EQ(tritium->GetObjectType(), OBJECT_STILL);
    EXPECT_EQ(SubtypeOf(tritium), STILL_TRITIUM);
    EXPECT_TRUE(VectorNear(GetPhysics(tritium)->GetPosition(), meteor_at, 0.01));

    // The Tritium's death at the player's own ship completes the gathering: state 5, headed back
    // to base.
    HandleDeaths(*data, Ship(PLAYER), tritium);
    EXPECT_EQ(user->GetMissionState(), 5);
    EXPECT_EQ(user->GetMissionObject(), HEADQUARTERS_ID);

    const int credits = user->GetCredits();
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 3);
    EXPECT_EQ(user->GetCredits(), credits + 10000);
    // With mission 1 completed, the next offer is mission 3.
    EXPECT_EQ(data->GetAvailableMission(PLAYER), 3);
}

TEST_F(MissionsTest, LairFallsThenItsKing)
{
    UserData* user = Player(4, 0);
    data->HandleUserMission(PLAYER, false);
    Object* lair = FindByID(user->GetMissionObject());
    ASSERT_NE(lair, nullptr);
    ASSERT_EQ(SubtypeOf(lair), STILL_LAIR);
    const Vector lair_at = GetPhysics(lair)->GetPosition();

    // The lair's death moves the state from 7 to 6, Kill Lair King, and makes an unowned King,
    // placed where the lair stood, the new mission object.
    HandleDeaths(*data, Ship(PLAYER), lair);
    EXPECT_EQ(user->GetMissionState(), 6);
    Object* king = FindByID(user->GetMissionObject());
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->GetObjectType(), OBJECT_NPC);
    EXPECT_EQ(SubtypeOf(king), NPC_THORNBACK_KING);
    EXPECT_EQ(king->GetOwner(), 0u);
    EXPECT_TRUE(VectorNear(GetPhysics(king)->GetPosition(), lair_at, 0.01));

    // Landing now pays nothing.
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 6);

    // The King's death counts even at a wild Thornback's hands: the state goes to 5, return to
    // headquarters.
    HandleDeaths(*data, Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {})), king);
    EXPECT_EQ(user->GetMissionState(), 5);
    EXPECT_EQ(user->GetMissionObject(), HEADQUARTERS_ID);
}

TEST_F(MissionsTest, AMissionsObjectsLeaveWithItAndOthersStay)
{
    Spaceship* ship = Ship(PLAYER);
    Npc* stranger = Creature(NPC_THORNBACK);
    const size_t before = Objects().size();
    UserData* user = Player(4, 0);
    data->HandleUserMission(PLAYER, false);
    const size_t lair_group = Objects().size() - before;
    // 1 lair + 6 guards + 16 Thornbacks.
    ASSERT_EQ(lair_group, 23u) << "the lair, six guards and sixteen Thornbacks";

    // Set up again (a mission saved unfinished is accepted again): one set, not two.
    user->SetMissionState(0);
    // State 0 makes this call set the mission up again; the object count must not grow.
    data->HandleUserMission(PLAYER, false);
    EXPECT_EQ(Objects().size(), before + lair_group);

    // The lair falls and the Thornback King comes out: he belongs to the mission too.
    HandleDeaths(*data, ship, FindByID(user->GetMissionObject()));
    ASSERT_EQ(user->GetMissionState(), 6);
    const unsigned int king = user->GetMissionObject();
    ASSERT_NE(FindByID(king), nullptr);

    // Removes what belongs to this player's mission, including the King made later, and leaves
    // everything else.
    data->RemoveMissionObjects(PLAYER);
    EXPECT_EQ(FindByID(king), nullptr);
    std::vector<Object*> left = Objects();
    EXPECT_NE(std::find(left.begin(), left.end(), ship), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), stranger), left.end());
    for (Object* object : left)
        EXPECT_FALSE(object->GetObjectType() == OBJECT_STILL && SubtypeOf(object) == STILL_LAIR);
    size_t thornbacks = 0;
    // Each matching NPC adds true, counted as 1.
    for (Object* object : left)
        thornbacks += object->GetObjectType() == OBJECT_NPC && SubtypeOf(object) == NPC_THORNBACK;
    EXPECT_EQ(thornbacks, 1u) << "only the stranger";
}

TEST_F(MissionsTest, APaidMissionTakesItsObjectsWithIt)
{
    UserData* user = Player(1, 0);
    data->HandleUserMission(PLAYER, false);
    const unsigned int meteor = user->GetMissionObject();
    ASSERT_NE(FindByID(meteor), nullptr);
    // Setting state 5 directly lets the landing pay and clear the meteor group.
    user->SetMissionState(5);
    data->HandleUserMission(PLAYER, true);
    EXPECT_EQ(user->GetMissionState(), 3);
    EXPECT_EQ(FindByID(meteor), nullptr);
    EXPECT_TRUE(Objects().empty());
}

// --- Names and texts -------------------------------------------------------------------------------------

TEST(MissionTexts, Names)
{
    struct Case
    {
        int id;
        const char* name;
    };
    // Names exist for ids 0 to 4; other ids give null.
    const Case cases[] = {{0, "No Missions"},    {1, "Tritium Gathering"},
                          {2, "Breeder Bounty"}, {3, "Thornback Bounty"},
                          {4, "Thornback Lair"}, {5, nullptr},
                          {-1, nullptr}};
    for (const Case& c : cases)
    {
        if (c.name == nullptr)
            EXPECT_EQ(Mission::GetMissionName(c.id), nullptr) << c.id;
        else
            EXPECT_STREQ(Mission::GetMissionName(c.id), c.name) << c.id;
    }
}

TEST(MissionTexts, StateLabels)
{
    struct Case
    {
        int state;
        const char* label;
    };
    // States 2, 8, 30, 52 and -1 have no label.
    const Case cases[] = {
        {0, ""},
        {1, "Destroy Meteor"},
        {3, "Completed"},
        {4, "Take Tritium"},
        {5, "Return to base"},
        {6, "Kill Lair King"},
        {7, "Destroy Lair"},
        {31, "0 Left"},
        {32, "1 Left"},
        {40, "9 Left"},
        {41, "10 Left"},
        {50, "19 Left"},
        {51, "20 Left"},
        {2, nullptr},
        {8, nullptr},
        {30, nullptr},
        {52, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases)
    {
        if (c.label == nullptr)
            EXPECT_EQ(Mission::GetMissionState(c.state), nullptr) << c.state;
        else
            EXPECT_STREQ(Mission::GetMissionState(c.state), c.label) << c.state;
    }
    // Every kill state from 31 to 51 reads as (state - 31) Left; for example, 45 reads "14 Left".
    for (int state = 31; state <= 51; state++)
        EXPECT_EQ(std::string(Mission::GetMissionState(state)), std::to_string(state - 31) + " Left");
}

TEST(MissionTexts, Descriptions)
{
    struct Case
    {
        int id, line;
        const char* text;
    };
    // Mission 0's lines are empty strings; an unknown mission, or a line outside 0 to 3, gives
    // null.
    const Case cases[] = {
        {1, 0, "An essential material for building our base is in short supply."},
        {1, 3, "Be aware of Sylan Guards. You will be rewarded 10000 credits. Good luck."},
        {2, 2, "Your task is to kill 20 Breeders."},
        {3, 0, "Thornback existence in the area is threatening our hq."},
        {3, 3, "You will be rewarded 15000 credits. Good luck."},
        {4, 1, "There is an overgrown population of thornbacks surrounding a lair."},
        {4, 3, "Destroy the lair. Your reward will be 50000 credits. Good luck."},
        {0, 0, ""},
        {0, 3, ""},
        {5, 0, nullptr},
        {-1, 0, nullptr},
        {1, 4, nullptr},
        {1, -1, nullptr},
    };
    for (const Case& c : cases)
    {
        if (c.text == nullptr)
            EXPECT_EQ(Mission::GetMissionDesc(c.id, c.line), nullptr) << c.id << " " << c.line;
        else
            EXPECT_STREQ(Mission::GetMissionDesc(c.id, c.line), c.text) << c.id << " " << c.line;
    }
    // Every mission has four lines of text.
    for (int id = 1; id <= 4; id++)
        for (int line = 0; line < 4; line++)
            EXPECT_GT(std::strlen(Mission::GetMissionDesc(id, line)), 20u) << id << " " << line;
}
}
