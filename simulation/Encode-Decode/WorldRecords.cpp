// The snapshot records of the world's objects, as the server encodes them for a player's view.
#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserData.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"

void EncodeModule::PutObjectStart(Object* object, char subtype, const double* position)
{
    PutChar(object->GetObjectType());
    PutInt(int(object->GetOwner()));
    PutInt(int(object->GetID()));
    PutChar(subtype);
    if (object->GetObjectType() == OBJECT_SPACESHIP)
        PutUsername(static_cast<Spaceship*>(object)->GetUserData()->GetUsername());
    for (int k = 0; k < 3; k++)
        PutFloat(float(position[k]));
}

void EncodeModule::PutQuaternion(const double* q)
{
    for (int k = 0; k < 4; k++)
        PutFloat(float(q[k]));
}

void EncodeModule::PutObject(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP:
    {
        Spaceship* ship = static_cast<Spaceship*>(object);
        PutObjectStart(ship, ship->GetShipType(), ship->physics.GetPosition());
        PutQuaternion(ship->physics.GetRotation());
        PutFloat(ship->GetSpeed());
        PutFloat(ship->GetHealth());
        PutFloat(ship->GetShield());
        PutChar(ship->GetShipState());
        PutChar(ship->GetShipFrame());
        PutChar(ship->GetPriWeaponType());
        PutInt(ship->GetPriWeaponCount());
        PutChar(ship->GetSecWeaponType());
        PutInt(ship->GetSecWeaponCount());
        break;
    }
    case OBJECT_WEAPON:
    {
        Weapon* weapon = static_cast<Weapon*>(object);
        PutObjectStart(weapon, weapon->GetWeaponType(), weapon->physics.GetPosition());
        PutQuaternion(weapon->physics.GetRotation());
        break;
    }
    case OBJECT_STILL:
    {
        StillObject* still = static_cast<StillObject*>(object);
        PutObjectStart(still, still->GetType(), still->physics.GetPosition());
        PutQuaternion(still->physics.GetRotation());
        PutFloat(still->GetHealth());
        break;
    }
    case OBJECT_EXPLOSION:
    {
        Explosion* explosion = static_cast<Explosion*>(object);
        PutObjectStart(explosion, explosion->GetExplosionType(), explosion->physics.GetPosition());
        const BlastNormal* n = explosion->GetNormal();
        PutFloat(n->x);
        PutFloat(n->y);
        PutFloat(n->z);
        PutFloat(explosion->GetRadius());
        PutFloat(explosion->GetHealth());
        PutChar(explosion->GetFrame());
        break;
    }
    case OBJECT_NPC:
    {
        Npc* npc = static_cast<Npc*>(object);
        PutObjectStart(npc, npc->GetType(), npc->physics.GetPosition());
        PutQuaternion(npc->physics.GetRotation());
        PutFloat(npc->GetSpeed());
        PutFloat(npc->GetHealth());
        PutChar(npc->GetNpcState());
        PutChar(npc->GetNpcFrame());
        break;
    }
    default: break; // no record for this kind
    }
}
