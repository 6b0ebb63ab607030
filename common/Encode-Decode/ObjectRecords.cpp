// The snapshot records of world objects: what a player sees of the world around his ship.
#include "Encode-Decode/DecodeModule.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/UserData.h"
#include "Objects/Displayable.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"

#include <cstdlib>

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
        const Vertex* n = explosion->GetNormal();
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

Object* DecodeModule::GetNextObject()
{
    if (AtEnd() || HasFailed())
        return nullptr;
    char type = GetChar();
    if (type != OBJECT_SPACESHIP && type != OBJECT_WEAPON && type != OBJECT_STILL && type != OBJECT_EXPLOSION &&
        type != OBJECT_NPC)
        return nullptr;
    unsigned int owner = unsigned(GetInt());
    unsigned int id = unsigned(GetInt());
    char subtype = GetChar();
    char* name = type == OBJECT_SPACESHIP ? GetString() : nullptr;
    float x = GetFloat(), y = GetFloat(), z = GetFloat();

    Displayable* object = new Displayable(owner, id);
    switch (type)
    {
    case OBJECT_SPACESHIP:
    {
        float qw = GetFloat(), qx = GetFloat(), qy = GetFloat(), qz = GetFloat();
        float speed = GetFloat(), health = GetFloat(), shield = GetFloat();
        char state = GetChar(), frame = GetChar();
        char pri_type = GetChar();
        int pri_count = GetInt();
        char sec_type = GetChar();
        int sec_count = GetInt();
        object->CreateSpaceship(name, subtype, x, y, z, qw, qx, qy, qz, speed, health, shield, state, frame, pri_type,
                                pri_count, sec_type, sec_count);
        break;
    }
    case OBJECT_WEAPON:
    {
        float qw = GetFloat(), qx = GetFloat(), qy = GetFloat(), qz = GetFloat();
        object->CreateWeapon(subtype, x, y, z, qw, qx, qy, qz);
        break;
    }
    case OBJECT_STILL:
    {
        float qw = GetFloat(), qx = GetFloat(), qy = GetFloat(), qz = GetFloat();
        float health = GetFloat();
        object->CreateStillObject(subtype, x, y, z, qw, qx, qy, qz, health);
        break;
    }
    case OBJECT_EXPLOSION:
    {
        float nx = GetFloat(), ny = GetFloat(), nz = GetFloat();
        float radius = GetFloat(), health = GetFloat();
        char frame = GetChar();
        object->CreateExplosion(subtype, x, y, z, nx, ny, nz, radius, health, frame);
        break;
    }
    case OBJECT_NPC:
    {
        float qw = GetFloat(), qx = GetFloat(), qy = GetFloat(), qz = GetFloat();
        float speed = GetFloat(), health = GetFloat();
        char state = GetChar(), frame = GetChar();
        object->CreateNpc(subtype, x, y, z, qw, qx, qy, qz, speed, health, state, frame);
        break;
    }
    }
    if (HasFailed())
    {
        // A record cut short is not shown half-filled.
        object->Destroy();
        return nullptr;
    }
    return object;
}
