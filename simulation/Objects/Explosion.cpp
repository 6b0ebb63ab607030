#include "Objects/Explosion.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

Explosion::Explosion(unsigned int owner, unsigned int id, char explosion_type, Object* parent, float x, float y,
                     float z, float nx, float ny, float nz)
    : Object(owner, id, OBJECT_EXPLOSION), explosion_type(explosion_type), n{nx, ny, nz}, parent(parent)
{
    physics.Initialize(this, BodyShapeOf(this), x, y, z, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
