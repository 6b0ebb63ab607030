/*
 * Builds a creature that guards the spot it starts at, with its kind's base courage and a physics
 * body there. Its death explosion comes from the shared explosion table.
 */
#include "Objects/Npc.h"

#include "Objects/ExplosionKinds.h"
#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Npc::Npc(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char npc_kind, const Vec3& position)
    : Object(owner_id, object_id, OBJECT_NPC), npc_type(npc_kind), guard_x(float(position.x)),
      guard_y(float(position.y)), guard_z(float(position.z))
{
    courage = Courage();
    BodyState body_state;
    body_state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), body_state);
}

char Npc::DeathExplosion(char npc_type)
{
    return ExplosionFrom(OBJECT_NPC, npc_type);
}
