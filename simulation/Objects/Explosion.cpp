#include "Objects/Explosion.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Explosion::Explosion(PhysicsWorld& world, unsigned int owner, unsigned int id, char explosion_type, Object* parent,
                     const Vec3& position, const Vec3& normal)
    : Object(owner, id, OBJECT_EXPLOSION),
      explosion_type(explosion_type), n{float(normal.x), float(normal.y), float(normal.z)}, parent(parent)
{
    BodyState state;
    state.position = position;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}
