/*
 * Builds a meteor, pickup, base or lair whose body drifts and spins from the start. BodyShapeOf
 * reads still_object_type, which is set before the body, and it stops the program on an unknown
 * kind.
 */
#include "Objects/StillObject.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

StillObject::StillObject(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char still_object_kind,
                         const Vec3& position, const Vec3& velocity, const Vec3& spin)
    : Object(owner_id, object_id, OBJECT_STILL), still_object_type(still_object_kind)
{
    BodyState state;
    state.position = position;
    state.linear_velocity = velocity;
    state.angular_velocity = spin;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}
