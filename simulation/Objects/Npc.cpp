#include "Objects/Npc.h"

#include "Objects/ExplosionKinds.h"
#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Npc::Npc(unsigned int owner, unsigned int id, char npc_type, float x, float y, float z)
    : Object(owner, id, OBJECT_NPC), npc_type(npc_type), guard_x(x), guard_y(y), guard_z(z)
{
    courage = Courage();
    physics.Initialize(this, BodyShapeOf(this), x, y, z, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

char Npc::DeathExplosion(char npc_type)
{
    return ExplosionFrom(OBJECT_NPC, npc_type);
}
