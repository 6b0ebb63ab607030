/*
 * Picks the collision sphere and mass for a new body from its object type and sub-type; the
 * shape's first field is the radius and the second the mass. The ship, still-object and weapon
 * constructors call BodyShapeOf before placing their bodies. A sub-type missing from these tables
 * therefore stops the program with exit code 1 when the object is created.
 */
#include "Physics/BodyShapes.h"

#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Platform/Fatal.h"

namespace
{
BodyShape StillObjectShape(char still_type)
{
    switch (still_type)
    {
    case STILL_LARGE_METEOR: return {150, 2};
    case STILL_SMALL_METEOR: return {90, 1.6f};
    // The bases and the lair are far larger and heavier than anything else here: for example,
    // radius 7700 and mass 50000 against 150 and 2 for a large meteor.
    case STILL_QUASAR_HQ: return {7700, 50000};
    case STILL_SYLAN_MOTHER: return {13000, 50000};
    // All four pickups share one small, light sphere.
    case STILL_CREDITS:
    case STILL_HEALTH:
    case STILL_SHIELD:
    case STILL_TRITIUM: return {40, 2};
    case STILL_LAIR: return {1700, 1000};
    default: FatalExit(1, "Wrong sub type in still object: %d\n", still_type);
    }
}

BodyShape WeaponShape(char weapon_type)
{
    switch (weapon_type)
    {
    case WEAPON_FLARE: return {35, 0.0002f};
    case WEAPON_THORNBACK_SHOT: return {35, 0.0002f};
    case WEAPON_HOMING_MISSILE: return {45, 0.0003f};
    case WEAPON_ANTARES_DRONE: return {40, 0.0002f};
    case WEAPON_LIGHTBEAMS: return {40, 0.0002f};
    case WEAPON_BREEDER_SHOT: return {40, 0.0002f};
    case WEAPON_KING_SHOT: return {40, 0.0004f};
    case WEAPON_BREED_SHOT: return {20, 0.0002f};
    default: FatalExit(1, "Wrong sub type in laser\n");
    }
}

BodyShape NpcShape(char npc_type)
{
    switch (npc_type)
    {
    case NPC_THORNBACK: return {90, 1};
    case NPC_DRONE: return {60, 1};
    case NPC_BREEDER: return {140, 1};
    case NPC_BREED: return {80, 1};
    case NPC_THORNBACK_KING: return {260, 1};
    default: FatalExit(1, "Wrong sub type in npcs\n");
    }
}
}

BodyShape BodyShapeOf(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: return ShipShape(static_cast<Spaceship*>(object)->GetShipType());
    case OBJECT_STILL: return StillObjectShape(static_cast<StillObject*>(object)->GetType());
    case OBJECT_WEAPON: return WeaponShape(static_cast<Weapon*>(object)->GetWeaponType());
    // Every creature kind has mass 1; only the radius differs, from 60 for a drone to 260 for the
    // King.
    case OBJECT_NPC: return NpcShape(static_cast<Npc*>(object)->GetType());
    case OBJECT_EXPLOSION:
    {
        Explosion* explosion = static_cast<Explosion*>(object);
        // Explosion sub-types form one contiguous range, so they are range-checked rather than
        // listed.
        if (explosion->GetExplosionType() < EXPLOSION_FIRST || explosion->GetExplosionType() > EXPLOSION_LAST)
            FatalExit(1, "Wrong sub type in explosion\n");
        // An explosion's reach is its radius field; its sphere never collides and its mass stays 1.
        return {explosion->GetRadius(), 1, false};
    }
    default: FatalExit(1, "Undefined object type in physics\n");
    }
}
