// The snapshot records as a client reads them: each becomes a Displayable.
#include "Encode-Decode/DecodeModule.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"

#include <cstdlib>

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
        Displayable::Destroy(object);
        return nullptr;
    }
    return object;
}
