#include "Objects/StillObject.h"

#include "Objects/ObjectCodes.h"
#include "Physics/BodyShapes.h"

StillObject::StillObject(unsigned int owner, unsigned int id, char still_object_type, float x, float y, float z,
                         float Lx, float Ly, float Lz, float Ax, float Ay, float Az)
    : Object(owner, id, OBJECT_STILL), still_object_type(still_object_type)
{
    physics.Initialize(this, BodyShapeOf(this), x, y, z, 1, 0, 0, 0, Lx, Ly, Lz, Ax, Ay, Az, 0, 0, 0, 0, 0, 0);
}
