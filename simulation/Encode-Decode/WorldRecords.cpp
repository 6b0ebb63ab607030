// The snapshot records of the world's objects, as the server encodes them for a player's view.
#include "Encode-Decode/WorldRecords.h"

#include "GameData/UserData.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"

namespace
{
// Copies three position and four rotation components. Explosions do not use it: they carry a blast
// normal instead of a rotation.
void ReadPose(const Physics& physics, ObjectRecord& record)
{
    const double* position = physics.GetPosition();
    const double* rotation = physics.GetRotation();
    record.position = {position[0], position[1], position[2]};
    record.rotation = {rotation[0], rotation[1], rotation[2], rotation[3]};
}
} // namespace

// Sets kind, owner and id for every object, then reads the fields of that kind. Fields a kind does
// not set keep the values of the default-constructed record.
ObjectRecord RecordOf(const Object& object)
{
    ObjectRecord record;
    record.kind = object.GetObjectType();
    record.owner = object.GetOwner();
    record.id = object.GetID();
    switch (record.kind)
    {
    case OBJECT_SPACESHIP:
    {
        // Each static_cast here is unchecked: it relies on the kind code matching the object's
        // real class.
        const Spaceship& ship = static_cast<const Spaceship&>(object);
        record.subtype = ship.GetShipType();
        // A pilot without a name is shown with an empty one.
        if (const char* name = ship.GetUserData()->GetUsername())
            record.pilot = name;
        ReadPose(ship.physics, record);
        record.speed = ship.GetSpeed();
        record.health = ship.GetHealth();
        record.shield = ship.GetShield();
        // state and frame are shared fields: ships and creatures set both, explosions set only
        // frame.
        record.state = ship.GetShipState();
        record.frame = ship.GetShipFrame();
        record.pri_weapon_type = ship.GetPriWeaponType();
        record.pri_weapon_count = ship.GetPriWeaponCount();
        record.sec_weapon_type = ship.GetSecWeaponType();
        record.sec_weapon_count = ship.GetSecWeaponCount();
        break;
    }
    case OBJECT_WEAPON:
    {
        const Weapon& weapon = static_cast<const Weapon&>(object);
        record.subtype = weapon.GetWeaponType();
        ReadPose(weapon.physics, record);
        break;
    }
    case OBJECT_STILL:
    {
        const StillObject& still = static_cast<const StillObject&>(object);
        record.subtype = still.GetType();
        ReadPose(still.physics, record);
        record.health = still.GetHealth();
        break;
    }
    case OBJECT_EXPLOSION:
    {
        const Explosion& explosion = static_cast<const Explosion&>(object);
        record.subtype = explosion.GetExplosionType();
        const double* position = explosion.physics.GetPosition();
        record.position = {position[0], position[1], position[2]};
        // The normal is dereferenced without a check, so every explosion must carry one.
        const BlastNormal* normal = explosion.GetNormal();
        record.normal = {normal->x, normal->y, normal->z};
        // Only explosions fill normal and radius; the other kinds leave them as constructed.
        record.radius = explosion.GetRadius();
        record.health = explosion.GetHealth();
        record.frame = explosion.GetFrame();
        break;
    }
    case OBJECT_NPC:
    {
        const Npc& npc = static_cast<const Npc&>(object);
        record.subtype = npc.GetType();
        ReadPose(npc.physics, record);
        record.speed = npc.GetSpeed();
        record.health = npc.GetHealth();
        record.state = npc.GetNpcState();
        record.frame = npc.GetNpcFrame();
        break;
    }
    default: break; // no record for this kind
    }
    return record;
}
