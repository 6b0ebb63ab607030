#include "Physics/PhysicsModule.h"

// Contacts between objects are not resolved yet: spheres pass through each other.
void CollisionCallback(void*, dGeomID, dGeomID) {}
