/*
 * Finds an object's rigid body by casting on its type tag, which must match its concrete class.
 * Types without a body give null, which callers must check before use.
 */
#include "Objects/ObjectPhysics.h"

#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"

WorldBody* GetPhysics(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: return &static_cast<Spaceship*>(object)->physics;
    case OBJECT_WEAPON: return &static_cast<Weapon*>(object)->physics;
    case OBJECT_STILL: return &static_cast<StillObject*>(object)->physics;
    case OBJECT_EXPLOSION: return &static_cast<Explosion*>(object)->physics;
    case OBJECT_NPC: return &static_cast<Npc*>(object)->physics;
    default: return nullptr;
    }
}
