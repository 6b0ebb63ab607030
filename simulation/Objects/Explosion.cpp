/*
 * Builds an explosion with its normal stored in single precision and a parent pointer it does not
 * own, and places its body in the physics world at `position`.
 */
#include "Objects/Explosion.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Explosion::Explosion(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char explosion_kind,
                     Object* parent_object, const Vec3& position, const Vec3& normal)
    : Object(owner_id, object_id, OBJECT_EXPLOSION),
      explosion_type(explosion_kind), n{float(normal.x), float(normal.y), float(normal.z)}, parent(parent_object)
{
    BodyState state;
    state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}
