/*
 * Frees a world object through its concrete class, picked by its type code, because Object has no
 * virtual destructor.
 */
#include "Objects/Object.h"

#include "Objects/Displayable.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Platform/Fatal.h"

void Object::Destroy()
{
    switch (type)
    {
    case OBJECT_SPACESHIP: delete static_cast<Spaceship*>(this); break;
    case OBJECT_WEAPON: delete static_cast<Weapon*>(this); break;
    case OBJECT_STILL: delete static_cast<StillObject*>(this); break;
    case OBJECT_DISPLAYABLE: delete static_cast<Displayable*>(this); break;
    case OBJECT_EXPLOSION: delete static_cast<Explosion*>(this); break;
    case OBJECT_NPC: delete static_cast<Npc*>(this); break;
    // An unknown code leaves no class to delete through, so the process stops.
    default: FatalExit(1, "Undefined object type in Object::Destroy\n");
    }
}
