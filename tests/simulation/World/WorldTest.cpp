/*
 * Checks what World does to a fresh game state: the start-up shop and object layout, the periodic
 * top-ups and culls, hatching below the Sylan mother, and moving a ship between a hangar slot and
 * space. The fixture binds a World to the state's ServerGameData, counts objects by walking its
 * object list, and adds creatures or meteors in a row along the x axis. Time is pushed forward
 * with IncrementTime alone, so World acts only at the times where a test calls HandleTheWorld
 * itself.
 */
#include "World/World.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Physics/PhysicsModule.h"
#include "StartUpShop.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class WorldTest : public GameStateTest
{
protected:
    // The GameState base is built before this member, so data already exists when the World is
    // made from it.
    World world{data.get()};

    struct Census
    {
        // Meteors counts both sizes; creatures counts every NPC, while wild_creatures counts only
        // Thornbacks, Breeders and Breeds, so kings and drones fall outside it.
        int meteors = 0, wild_creatures = 0, creatures = 0, headquarters = 0, mothers = 0;
    };

    Census Count()
    {
        Census census;
        for (Object* object = data->GetFirstObject(); object; object = object->GetNext())
        {
            if (object->GetObjectType() == OBJECT_STILL)
            {
                char type = static_cast<StillObject*>(object)->GetType();
                // Each comparison adds 1 when true and 0 otherwise.
                census.meteors += type == STILL_LARGE_METEOR || type == STILL_SMALL_METEOR;
                census.headquarters += type == STILL_QUASAR_HQ;
                census.mothers += type == STILL_SYLAN_MOTHER;
            }
            if (object->GetObjectType() == OBJECT_NPC)
            {
                char type = static_cast<Npc*>(object)->GetType();
                census.creatures++;
                census.wild_creatures += type == NPC_THORNBACK || type == NPC_BREEDER || type == NPC_BREED;
            }
        }
        return census;
    }

    // Leaves the time as it is when it is already at or past `time`, and never calls
    // HandleTheWorld, so nothing World does on a schedule runs for the skipped ticks.
    void AdvanceTimeTo(unsigned int time)
    {
        while (data->GetTime() < time)
            data->IncrementTime();
    }

    // Puts `count` NPCs of one type at x = 0, 1000, 2000 and so on, all with owner 0, and returns
    // the first one, or nullptr when `count` is 0.
    Npc* AddCreatures(char type, int count)
    {
        Npc* first = nullptr;
        for (int i = 0; i < count; i++)
        {
            Npc* npc = new Npc(physics_world, 0, data->GetNextID(), type, {float(i * 1000), 0, 0});
            data->PutObject(npc);
            if (first == nullptr)
                first = npc;
        }
        return first;
    }

    // Small meteors spaced 500 apart along x: three of them sit at 0, 500 and 1000.
    void AddMeteors(int count)
    {
        for (int i = 0; i < count; i++)
            data->PutObject(
                new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, {float(i * 500), 0, 0}));
    }
};
}

TEST_F(WorldTest, StartUpWorld)
{
    ItemDatabase* items = data->GetItemDatabase();
    // Every slot is first given type 99, price 7 and stock 7, so the checks below show that
    // InitializeWorld rewrites every slot and not just the listed ones.
    for (int i = 0; i < ITEM_SLOTS; i++)
        Fill(items, {{i, 99, 7, 7}}); // whatever was there before
    world.InitializeWorld();

    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        // A slot missing from start_up_shop must end with type, price and stock all 0; if an index
        // were listed twice, the later entry would win here.
        ShopEntry expected = {i, 0, 0, 0};
        for (const ShopEntry& entry : start_up_shop)
            if (entry.index == i)
                expected = entry;
        EXPECT_EQ(items->GetItemType(i), expected.type) << "index " << i;
        EXPECT_EQ(items->GetItemValue(i), expected.price) << "index " << i;
        EXPECT_EQ(items->GetItemCount(i), expected.stock) << "index " << i;
    }

    Census census = Count();
    EXPECT_EQ(census.meteors, 200);
    EXPECT_GE(census.creatures, 40);
    EXPECT_LE(census.creatures, 80);
    EXPECT_EQ(census.headquarters, 1);
    EXPECT_EQ(census.mothers, 1);

    // Meteors first, then creatures, then the two bases, last of all.
    Object* object = data->GetFirstObject();
    // ASSERT ends the test at the first mismatch, so the walk never goes on past an object of the
    // wrong kind.
    for (int i = 0; i < 200; i++, object = object->GetNext())
        ASSERT_EQ(object->GetObjectType(), OBJECT_STILL);
    for (int i = 0; i < census.creatures; i++, object = object->GetNext())
        ASSERT_EQ(object->GetObjectType(), OBJECT_NPC);
    StillObject* headquarters = static_cast<StillObject*>(object);
    StillObject* mother = static_cast<StillObject*>(object->GetNext());
    EXPECT_EQ(mother->GetNext(), nullptr);
    ASSERT_EQ(headquarters->GetType(), STILL_QUASAR_HQ);
    // The headquarters is the object whose id the game data keeps as its base id.
    EXPECT_EQ(headquarters->GetID(), data->GetBaseID());
    const double* at = headquarters->physics.GetPosition();
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(at[1], -10000);
    EXPECT_EQ(at[2], 0);
    ASSERT_EQ(mother->GetType(), STILL_SYLAN_MOTHER);
    at = mother->physics.GetPosition();
    EXPECT_EQ(at[0], -20000);
    EXPECT_EQ(at[1], 100000);
    EXPECT_EQ(at[2], 40000);
    for (Object* o = data->GetFirstObject(); o; o = o->GetNext())
        EXPECT_EQ(o->GetOwner(), 0u);
}

TEST_F(WorldTest, MeteorsAndCreaturesStayInTheirCube)
{
    world.InitializeWorld();
    for (Object* object = data->GetFirstObject(); object; object = object->GetNext())
    {
        // Still objects with type codes above STILL_SMALL_METEOR are skipped; every NPC and every
        // lower still code is checked.
        if (object->GetObjectType() == OBJECT_STILL &&
            static_cast<StillObject*>(object)->GetType() > STILL_SMALL_METEOR)
            continue;
        // Anything that is not a still object is cast to Npc, which relies on InitializeWorld
        // making only still objects and NPCs, as StartUpWorld checks.
        const Physics* body = object->GetObjectType() == OBJECT_STILL ? &static_cast<StillObject*>(object)->physics
                                                                      : &static_cast<Npc*>(object)->physics;
        for (int k = 0; k < 3; k++)
        {
            double coordinate = body->GetPosition()[k];
            // A Breeder of a pair stands 500 units beside its Thornback.
            EXPECT_GE(coordinate, -50000);
            // GenerateCoor's top grid value of 49000 plus the Breeder's 500 offset gives 49500.
            EXPECT_LE(coordinate, 49500);
        }
        if (object->GetObjectType() == OBJECT_STILL)
            for (int k = 0; k < 3; k++)
            {
                // The small margins let values sitting exactly at the 50 and 1 limits pass despite
                // rounding.
                EXPECT_LT(std::fabs(body->GetLinearVelocity()[k]), 50.0 + 1e-3);
                EXPECT_LT(std::fabs(body->GetAngularVelocity()[k]), 1.0 + 1e-6);
            }
    }
}

// A range of 100000 gives multiples of 1000 from -50000 to 49000, so a hundred steps on each axis.
TEST(GenerateCoor, SameSeedSameCoordinatesOnAGridOfAHundredSteps)
{
    // 4000000000 checks a seed beyond the signed 32-bit range.
    for (unsigned int seed : {0u, 1u, 5u, 123456u, 4000000000u})
    {
        float first[3], second[3];
        GenerateCoor(first, 100000, seed);
        GenerateCoor(second, 100000, seed);
        for (int k = 0; k < 3; k++)
        {
            EXPECT_EQ(first[k], second[k]);
            // On the grid up to the rounding of single precision.
            EXPECT_NEAR(first[k], std::round(first[k] / 1000.0f) * 1000.0f, 0.01f) << first[k];
            EXPECT_GE(first[k], -50000);
            EXPECT_LE(first[k], 49000);
        }
    }
    float small[3];
    // With a range of 1 the grid step is 0.01, giving -0.5 to 0.49 with a little slack for float
    // rounding.
    GenerateCoor(small, 1.0f, 5);
    for (float value : small)
    {
        EXPECT_GE(value, -0.5f);
        EXPECT_LE(value, 0.49f + 1e-6f);
    }
}

TEST_F(WorldTest, CreaturesAreToppedUpAtTick90WhenFewerThan70)
{
    // A Sylan mother is put in first; the hatching test below shows SpawnNpcFromHq makes nothing
    // without one.
    data->PutObject(new StillObject(physics_world, 0, data->GetNextID(), STILL_SYLAN_MOTHER, {}));
    AddCreatures(NPC_THORNBACK, 69);
    // Together there are 74 NPCs, yet the count still gets topped up, because only the 69 wild
    // creatures are measured against 70.
    AddCreatures(NPC_DRONE, 5); // a player's drones never count
    AdvanceTimeTo(1089);
    world.HandleTheWorld();
    // At time 1089 nothing is added; the top-up comes only at 1090.
    EXPECT_EQ(Count().wild_creatures, 69);
    data->IncrementTime();
    world.HandleTheWorld();
    const int topped_up = Count().wild_creatures;
    EXPECT_GT(topped_up, 69);

    // 70 or more are enough, whatever happens in the other ticks.
    AddCreatures(NPC_THORNBACK, 70 - topped_up > 0 ? 70 - topped_up : 0);
    const int enough = Count().wild_creatures;
    // HandleTheWorld runs on each of the 200 ticks from 1091 to 1290, and the wild count must stay
    // where it is.
    for (unsigned int time = 1091; time <= 1290; time++)
    {
        data->IncrementTime();
        world.HandleTheWorld();
    }
    EXPECT_EQ(Count().wild_creatures, enough);
}

TEST_F(WorldTest, MeteorsAreToppedUpByFiveAtTick150)
{
    // 199 is one short of 200, so time 1150 adds five and gives 204; at 1350 the count of 204 is
    // already enough.
    AddMeteors(199);
    AdvanceTimeTo(1150);
    world.HandleTheWorld();
    EXPECT_EQ(Count().meteors, 204);
    AdvanceTimeTo(1350);
    world.HandleTheWorld();
    EXPECT_EQ(Count().meteors, 204) << "200 or more meteors are enough";
}

TEST_F(WorldTest, OldestWildCreatureIsCulledAtTick5WhenMoreThan90)
{
    // Order of birth: the king and the drone at time 3, the Breed at 4, and 89 Thornbacks at 10.
    // The Breed is therefore the oldest wild creature, though the king and drone are older still.
    AdvanceTimeTo(3);
    Npc* king = AddCreatures(NPC_THORNBACK_KING, 1);
    Npc* drone = AddCreatures(NPC_DRONE, 1);
    AdvanceTimeTo(4);
    Npc* oldest = AddCreatures(NPC_BREED, 1);
    AdvanceTimeTo(10);
    AddCreatures(NPC_THORNBACK, 89);
    AdvanceTimeTo(1005);
    world.HandleTheWorld();
    // At 1 Breed + 89 Thornbacks = 90 wild creatures nobody is culled; one added Breeder makes 91,
    // and at 1205 the Breed (health 0) dies while the non-wild king and drone keep full health.
    EXPECT_EQ(oldest->GetHealth(), 1.0f) << "90 wild creatures are not too many";

    AddCreatures(NPC_BREEDER, 1);
    AdvanceTimeTo(1205);
    world.HandleTheWorld();
    EXPECT_EQ(oldest->GetHealth(), 0.0f);
    EXPECT_EQ(king->GetHealth(), 1.0f);
    EXPECT_EQ(drone->GetHealth(), 1.0f);
}

TEST_F(WorldTest, BreedersHatchBelowTheSylanMotherAndNotWithoutHer)
{
    world.SpawnNpcFromHq();
    EXPECT_EQ(Count().creatures, 0);

    data->PutObject(new StillObject(physics_world, 0, data->GetNextID(), STILL_SYLAN_MOTHER, {-20000, 100000, 40000}));
    world.SpawnNpcFromHq();
    // The mother heads the list, so the creature hatched after her is the second object.
    Npc* hatched = static_cast<Npc*>(data->GetFirstObject()->GetNext());
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(hatched->GetType(), NPC_BREEDER);
    const double* at = hatched->physics.GetPosition();
    EXPECT_EQ(at[0], -20000);
    // The Breeder appears 16000 below the mother's y of 100000, at the same x and z.
    EXPECT_EQ(at[1], 84000);
    EXPECT_EQ(at[2], 40000);
}

TEST_F(WorldTest, TakingOffAndLandingMoveTheShipBetweenSlotAndSpace)
{
    const unsigned int user_id = data->GetNextUserID();
    HangarData* hangar = data->GetHangarData(user_id);
    hangar->SetSelectedSlot(2);
    hangar->SetShipType(2, SHIP_BLACKBIRD);
    hangar->SetShipHealth(2, 0.75f);
    hangar->SetShipShield(2, 0.5f);
    hangar->SetShipCells(2, 0.25f);
    hangar->SetPriWeaponType(2, WEAPON_FLARE);
    hangar->SetPriWeaponCount(2, 150);
    hangar->SetSecWeaponType(2, WEAPON_HOMING_MISSILE);
    hangar->SetSecWeaponCount(2, 7);

    // Taking off empties the selected slot 2: its type becomes 0, its cells 1.0 and its weapons 0,
    // while the ship gets the user's id and starts at the origin.
    world.SpawnUserShip(user_id, hangar);
    Spaceship* ship = data->UserShip(user_id);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetID(), user_id);
    EXPECT_EQ(ship->GetShipType(), SHIP_BLACKBIRD);
    EXPECT_EQ(ship->GetHealth(), 0.75f);
    EXPECT_EQ(ship->GetSecWeaponCount(), 7);
    EXPECT_TRUE(VectorEq(ship->physics.GetPosition(), {0, 0, 0}));
    EXPECT_EQ(hangar->GetShipType(2), 0);
    EXPECT_EQ(hangar->GetShipCells(2), 1.0f);
    EXPECT_EQ(hangar->GetPriWeaponType(2), 0);
    EXPECT_EQ(hangar->GetSecWeaponCount(2), 0);

    // Taking off again while flying makes no second ship.
    hangar->SetShipType(2, SHIP_MAMMOTH);
    world.SpawnUserShip(user_id, hangar);
    EXPECT_EQ(hangar->GetShipType(2), SHIP_MAMMOTH);
    hangar->SetShipType(2, 0);

    ship->SetHealth(0.5f);
    ship->SetPriWeaponCount(120);
    // Health 0.5 and primary count 120 come from the flying ship, and shield 0.5 from the value it
    // took off with; cells come back as 1.0, not the 0.25 set before take-off.
    world.PutShipIntoHangar(ship, hangar);
    EXPECT_EQ(hangar->GetShipType(2), SHIP_BLACKBIRD);
    EXPECT_EQ(hangar->GetShipHealth(2), 0.5f);
    EXPECT_EQ(hangar->GetShipShield(2), 0.5f);
    EXPECT_EQ(hangar->GetShipCells(2), 1.0f);
    EXPECT_EQ(hangar->GetPriWeaponType(2), WEAPON_FLARE);
    EXPECT_EQ(hangar->GetPriWeaponCount(2), 120);
    EXPECT_EQ(hangar->GetSecWeaponType(2), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(hangar->GetSecWeaponCount(2), 7);
}

TEST_F(WorldTest, SlotsWithoutAShipTheGameKnowsDoNotTakeOff)
{
    const unsigned int user_id = data->GetNextUserID();
    HangarData* hangar = data->GetHangarData(user_id);
    struct Case
    {
        // The cases are ship types 0, 14 and -1, then a Cheetah with primary weapon 32, then one
        // with secondary weapon 99; the trace shows only the ship type, so the last two cases
        // print the same value.
        char ship, primary, secondary;
    } cases[] = {{0, 0, 0}, {14, 0, 0}, {-1, 0, 0}, {SHIP_CHEETAH, 32, 0}, {SHIP_CHEETAH, 0, 99}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.ship));
        hangar->SetShipType(0, c.ship);
        hangar->SetPriWeaponType(0, c.primary);
        hangar->SetSecWeaponType(0, c.secondary);
        world.SpawnUserShip(user_id, hangar);
        // The user stays dead, meaning no ship was made, and the slot keeps the type it had.
        EXPECT_TRUE(data->UserIsDead(user_id));
        EXPECT_EQ(hangar->GetShipType(0), c.ship);
    }
}
