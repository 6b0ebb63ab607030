#include "World/World.h"

#include "GameData/HangarData.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"

#include <cstdlib>

namespace
{
struct ShopEntry
{
    int index;
    char type;
    int price;
    int stock;
};

// The goods on sale when the server starts; every other entry is empty.
const ShopEntry start_up_shop[] = {
    {1, SHIP_CHEETAH, 1000, 20},           {2, SHIP_BLACKBIRD, 15000, 20},     {3, SHIP_MAMMOTH, 50000, 10},
    {11, WEAPON_FLARE, 500, 500},          {12, WEAPON_LIGHTBEAMS, 2000, 500}, {13, WEAPON_HOMING_MISSILE, 1500, 500},
    {14, WEAPON_ANTARES_DRONE, 5000, 500},
};

// Seeds are drawn from rand() and offset; unsigned arithmetic wraps instead of overflowing.
unsigned int NextSeed(unsigned int offset)
{
    return unsigned(rand()) + offset;
}

bool IsWildCreature(char npc_type)
{
    return npc_type == NPC_THORNBACK || npc_type == NPC_BREEDER || npc_type == NPC_BREED;
}
}

void GenerateCoor(float* pos, float radius, unsigned int seed)
{
    srand(seed);
    for (int k = 0; k < 3; k++)
        pos[k] = float(rand() % 100) / 100.0f * radius - radius / 2.0f;
}

void World::InitializeWorld()
{
    FillShop();
    GenerateMeteors(0, 0, 0, 100000, 200);
    GenerateNpcs(0, 0, 0, 100000, 80);
    game.SetBaseID(game.GetNextID());
    PhysicsWorld& world = game.GetPhysicsWorld();
    game.PutObject(new StillObject(world, 0, game.GetBaseID(), STILL_QUASAR_HQ, {0, -10000, 0}, {},
                                   {0.0001f, -0.000001f, 0.0000001f}));
    game.PutObject(new StillObject(world, 0, game.GetNextID(), STILL_SYLAN_MOTHER, {-20000, 100000, 40000}, {},
                                   {0.01f, 0.005f, 0.005f}));
}

const ItemDatabase& World::StartUpShop()
{
    static const ItemDatabase shop = [] {
        ItemDatabase items;
        for (const ShopEntry& entry : start_up_shop)
        {
            items.SetItemType(entry.index, entry.type);
            items.SetItemValue(entry.index, entry.price);
            items.SetItemCount(entry.index, entry.stock);
        }
        return items;
    }();
    return shop;
}

void World::FillShop()
{
    ItemDatabase* items = game.GetItemDatabase();
    const ItemDatabase& start_up = StartUpShop();
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        items->SetItemType(i, start_up.GetItemType(i));
        items->SetItemValue(i, start_up.GetItemValue(i));
        items->SetItemCount(i, start_up.GetItemCount(i));
    }
}

void World::GenerateMeteors(float x, float y, float z, int radius, int count)
{
    for (int i = 0; i < count; i++)
    {
        float position[3], velocity[3], spin[3];
        GenerateCoordinates(position, float(radius), NextSeed(unsigned(i)));
        // Drifting at up to 50 units a second and tumbling at up to a radian a second on each axis.
        GenerateCoordinates(velocity, 100, NextSeed(unsigned(i)));
        GenerateCoordinates(spin, 2.0f, NextSeed(unsigned(i)));
        char subtype = rand() % 2 == 0 ? STILL_LARGE_METEOR : STILL_SMALL_METEOR;
        game.PutObject(new StillObject(game.GetPhysicsWorld(), 0, game.GetNextID(), subtype,
                                       {x + position[0], y + position[1], z + position[2]},
                                       {velocity[0], velocity[1], velocity[2]}, {spin[0], spin[1], spin[2]}));
    }
}

void World::GenerateNpcs(float, float, float, int radius, int count)
{
    // Creatures are always placed about the origin, whatever centre is asked for.
    PhysicsWorld& world = game.GetPhysicsWorld();
    int i = 0;
    while (i < count)
    {
        unsigned int seed = unsigned(i + count) + game.GetTime();
        float position[3];
        GenerateCoordinates(position, float(radius), NextSeed(seed));
        switch (rand() % 3)
        {
        case 0:
            game.PutObject(new Npc(world, 0, game.GetNextID(), NPC_BREEDER, {position[0], position[1], position[2]}));
            break;
        case 1:
            game.PutObject(new Npc(world, 0, game.GetNextID(), NPC_THORNBACK, {position[0], position[1], position[2]}));
            break;
        default:
            // A pair takes two slots.
            game.PutObject(new Npc(world, 0, game.GetNextID(), NPC_THORNBACK, {position[0], position[1], position[2]}));
            game.PutObject(
                new Npc(world, 0, game.GetNextID(), NPC_BREEDER, {position[0] + 500, position[1], position[2]}));
            i++;
            break;
        }
        i++;
    }
}

void World::HandleTheWorld()
{
    int meteors = 0;
    int wild_creatures = 0;
    Npc* oldest = nullptr;
    const unsigned int now = game.GetTime();
    for (Object* object = game.GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        if (object->GetObjectType() == OBJECT_STILL)
        {
            char type = static_cast<StillObject*>(object)->GetType();
            meteors += type == STILL_LARGE_METEOR || type == STILL_SMALL_METEOR;
        }
        else if (object->GetObjectType() == OBJECT_NPC && IsWildCreature(static_cast<Npc*>(object)->GetType()))
        {
            wild_creatures++;
            Npc* npc = static_cast<Npc*>(object);
            if (npc->GetCreateTime() < now && (oldest == nullptr || npc->GetCreateTime() < oldest->GetCreateTime()))
                oldest = npc;
        }
    }

    // About every 6.6 seconds: creatures are topped up, then meteors, and the crowd is thinned.
    switch (now % 200)
    {
    case 90:
        if (wild_creatures < 70)
        {
            if (rand() % 2 == 1)
                SpawnNpcFromHq();
            else
                GenerateNpcs(0, 0, 0, 100000, 1);
        }
        break;
    case 150:
        if (meteors < 200)
            GenerateMeteors(0, 0, 0, 100000, 5);
        break;
    case 5:
        // The physics step kills it like any creature whose health ran out; nobody is rewarded.
        if (wild_creatures > 90 && oldest != nullptr)
            oldest->SetHealth(0);
        break;
    }
}

void World::SpawnNpcFromHq()
{
    for (Object* object = game.GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        if (object->GetObjectType() != OBJECT_STILL ||
            static_cast<StillObject*>(object)->GetType() != STILL_SYLAN_MOTHER)
            continue;
        // The hatching point turns with the base.
        double x = 0, y = -16000, z = 0;
        static_cast<StillObject*>(object)->physics.GetRelativeCoordinates(x, y, z);
        game.PutObject(new Npc(game.GetPhysicsWorld(), 0, game.GetNextID(), NPC_BREEDER, {x, y, z}));
        return;
    }
}

void World::SpawnUserShip(unsigned int user_id, HangarData* hangar)
{
    const int slot = hangar->GetSelectedSlot();
    // A client decides what its hangar holds: a slot without a ship the game knows would end the server
    // when the ship's body is made, and a second ship would share the first one's id.
    if (!IsShipType(hangar->GetShipType(slot)) || !IsShipMount(hangar->GetPriWeaponType(slot)) ||
        !IsShipMount(hangar->GetSecWeaponType(slot)) || !game.UserIsDead(user_id))
        return;

    // The ship starts at the origin, 10000 units from the headquarters' centre, at rest and unrotated.
    game.PutObject(new Spaceship(
        game.GetPhysicsWorld(), game.GetUserData(user_id), user_id, user_id, hangar->GetShipType(slot), {},
        hangar->GetShipHealth(slot), hangar->GetShipShield(slot), hangar->GetPriWeaponType(slot),
        hangar->GetPriWeaponCount(slot), hangar->GetSecWeaponType(slot), hangar->GetSecWeaponCount(slot)));
    hangar->EmptySlot(slot);
}

void World::PutShipIntoHangar(Spaceship* ship, HangarData* hangar)
{
    const int slot = hangar->GetSelectedSlot();
    hangar->SetShipType(slot, ship->GetShipType());
    hangar->SetShipHealth(slot, ship->GetHealth());
    hangar->SetShipShield(slot, ship->GetShield());
    hangar->SetShipCells(slot, 1.0f);
    hangar->SetPriWeaponType(slot, ship->GetPriWeaponType());
    hangar->SetPriWeaponCount(slot, ship->GetPriWeaponCount());
    hangar->SetSecWeaponType(slot, ship->GetSecWeaponType());
    hangar->SetSecWeaponCount(slot, ship->GetSecWeaponCount());
}
