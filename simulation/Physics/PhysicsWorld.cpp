#include "Physics/PhysicsWorld.h"

#include "Flight/FlightStep.h"

#include <algorithm>

// Cells of the collision space's hash, as powers of two: 64 units holds a shot, 32768 the Sylan mother.
constexpr int HASH_LEVEL_SMALLEST = 6;
constexpr int HASH_LEVEL_LARGEST = 15;

PhysicsWorld::PhysicsWorld()
{
    world_id = CreateDynamicsWorld();
    // Hashed for speed; contacts are still handled in the all-pairs order (CollideInListOrder).
    space_id = dHashSpaceCreate(nullptr);
    dHashSpaceSetLevels(space_id, HASH_LEVEL_SMALLEST, HASH_LEVEL_LARGEST);
    contact_joints = dJointGroupCreate(0);
}

PhysicsWorld::~PhysicsWorld()
{
    dJointGroupDestroy(contact_joints);
    dSpaceDestroy(space_id);
    dWorldDestroy(world_id);
}

dGeomID PhysicsWorld::NewSphere(double radius)
{
    if (SearchingContacts())
    {
        dGeomID sphere = dCreateSphere(nullptr, radius);
        waiting.push_back(sphere);
        return sphere;
    }
    Admit();
    return dCreateSphere(space_id, radius);
}

void PhysicsWorld::ForgetSphere(dGeomID sphere)
{
    waiting.erase(std::remove(waiting.begin(), waiting.end(), sphere), waiting.end());
}

void PhysicsWorld::Admit()
{
    for (dGeomID sphere : waiting)
        dSpaceAdd(space_id, sphere);
    waiting.clear();
}
