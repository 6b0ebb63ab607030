/*
 * Holds one row per explosion kind and answers two lookups by scanning the rows in order.
 * FindExplosionKind looks up by code, and ExplosionFrom looks up by the object that hits, burns
 * out or dies. The first matching row wins, so for a source type with several rows the sub type
 * decides, and a row with no sub types listed catches every sub type.
 */
#include "Objects/ExplosionKinds.h"

#include "Objects/ObjectCodes.h"

namespace
{
// Shots flash once and are gone; bodies burn on their parent, then fade as smoke.
constexpr ExplosionDecay SHOT = {false, true, 0, 0.2f, 40};
// Creatures burn on their parent at 0.1 per tick, fade at 0.1 per tick, and have radius 100.
constexpr ExplosionDecay CREATURE = {true, false, 0.1f, 0.1f, 100};

const ExplosionKind kinds[] = {
    {EXPLOSION_FLARE, OBJECT_WEAPON, {WEAPON_FLARE}, SHOT},
    {EXPLOSION_METEOR, OBJECT_STILL, {STILL_LARGE_METEOR, STILL_SMALL_METEOR}, {true, false, 0.4f, 0.1f, 100}},
    {EXPLOSION_SHIP, OBJECT_SPACESHIP, {}, {true, false, 0.075f, 0.1f, 120}},
    {EXPLOSION_THORNBACK, OBJECT_NPC, {NPC_THORNBACK}, CREATURE},
    {EXPLOSION_THORNBACK_SHOT, OBJECT_WEAPON, {WEAPON_THORNBACK_SHOT}, SHOT},
    {EXPLOSION_HOMING_MISSILE, OBJECT_WEAPON, {WEAPON_HOMING_MISSILE}, SHOT},
    {EXPLOSION_ANTARES_DRONE, OBJECT_WEAPON, {WEAPON_ANTARES_DRONE}, SHOT},
    {EXPLOSION_LIGHTBEAMS, OBJECT_WEAPON, {WEAPON_LIGHTBEAMS}, SHOT},
    {EXPLOSION_BREEDER, OBJECT_NPC, {NPC_BREEDER}, CREATURE},
    {EXPLOSION_BREED, OBJECT_NPC, {NPC_BREED}, CREATURE},
    {EXPLOSION_DRONE, OBJECT_NPC, {NPC_DRONE}, CREATURE},
    // A pickup is taken where it lies: nothing to follow.
    {EXPLOSION_PICKUP,
     OBJECT_STILL,
     {STILL_CREDITS, STILL_HEALTH, STILL_SHIELD, STILL_TRITIUM},
     {false, false, 0.4f, 0.1f, 100}},
    {EXPLOSION_THORNBACK_KING, OBJECT_NPC, {NPC_THORNBACK_KING}, {true, false, 0.05f, 0.1f, 100}},
    {EXPLOSION_BREED_SHOT, OBJECT_WEAPON, {WEAPON_BREED_SHOT}, SHOT},
    {EXPLOSION_BREEDER_SHOT, OBJECT_WEAPON, {WEAPON_BREEDER_SHOT}, SHOT},
    {EXPLOSION_KING_SHOT, OBJECT_WEAPON, {WEAPON_KING_SHOT}, {false, true, 0, 0.1f, 40}},
    {EXPLOSION_LAIR, OBJECT_STILL, {STILL_LAIR}, {true, false, 0.02f, 0.05f, 100}},
};

// An empty list is marked by 0 in its first slot; later zeros are padding and never match.
// Example: a still of STILL_HEALTH fails the meteor row's sub types and matches the pickup row.
bool ComesFrom(const ExplosionKind& row, char object_type, char sub_type)
{
    if (row.source_type != object_type)
        return false;
    if (row.source_sub_types[0] == 0)
        return true;
    for (char source : row.source_sub_types)
        if (source != 0 && source == sub_type)
            return true;
    return false;
}
} // namespace

const ExplosionKind* FindExplosionKind(char kind)
{
    for (const ExplosionKind& row : kinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

char ExplosionFrom(char object_type, char sub_type)
{
    for (const ExplosionKind& row : kinds)
        if (ComesFrom(row, object_type, sub_type))
            return row.kind;
    // 0 when no row matches the type and sub type.
    return 0;
}
