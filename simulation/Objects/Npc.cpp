#include "Objects/Npc.h"

#include "Objects/ExplosionKinds.h"
#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Npc::Npc(PhysicsWorld& world, unsigned int owner, unsigned int id, char npc_type, const Vec3& position)
    : Object(owner, id, OBJECT_NPC), npc_type(npc_type), guard_x(float(position.x)), guard_y(float(position.y)),
      guard_z(float(position.z))
{
    courage = Courage();
    BodyState state;
    state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}

char Npc::DeathExplosion(char npc_type)
{
    return ExplosionFrom(OBJECT_NPC, npc_type);
}
