/*
 * Deletes an object through its concrete class, chosen by its type tag, so that class's destructor
 * runs along with its body member's. An unknown tag ends the program with exit code 1.
 */
#include "Objects/WorldObjects.h"

#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Platform/Fatal.h"

void DestroyWorldObject(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: delete static_cast<Spaceship*>(object); break;
    case OBJECT_WEAPON: delete static_cast<Weapon*>(object); break;
    case OBJECT_STILL: delete static_cast<StillObject*>(object); break;
    case OBJECT_EXPLOSION: delete static_cast<Explosion*>(object); break;
    case OBJECT_NPC: delete static_cast<Npc*>(object); break;
    default: FatalExit(1, "Undefined object type in Object::Destroy\n");
    }
}
