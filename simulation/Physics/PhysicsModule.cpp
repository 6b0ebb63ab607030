#include "Physics/PhysicsModule.h"

#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Physics/BodyFaults.h"
#include "Physics/ListOrderCollide.h"

// Cells of the collision space's hash, as powers of two: 64 units holds a shot, 32768 the Sylan mother.
constexpr int HASH_LEVEL_SMALLEST = 6;
constexpr int HASH_LEVEL_LARGEST = 15;

PhysicsModule::PhysicsModule(ServerGameData* data) : game(*data)
{
    // The world, space and joint group are the process's own; a second module (tests make one per game
    // state) works in the same world.
    if (world_id == nullptr)
    {
        world_id = CreateDynamicsWorld();
        // Hashed for speed; contacts are still handled in the all-pairs order (CollideInListOrder).
        space_id = dHashSpaceCreate(nullptr);
        dHashSpaceSetLevels(space_id, HASH_LEVEL_SMALLEST, HASH_LEVEL_LARGEST);
        contact_joints = dJointGroupCreate(0);
    }
}

namespace
{
// The bases and the lair are all but held in place; they may still turn.
void Anchor(StillObject* still)
{
    switch (still->GetType())
    {
    case STILL_QUASAR_HQ:
    case STILL_SYLAN_MOTHER:
    case STILL_LAIR:
    {
        const double* v = still->physics.GetLinearVelocity();
        still->physics.SetLinearVelocity(float(v[0] * 0.001), float(v[1] * 0.001), float(v[2] * 0.001));
        break;
    }
    }
}
}

void PhysicsModule::UpdateTheWorld()
{
    game.SelectFirstObject();
    while (Object* object = game.GetNextObject())
    {
        switch (object->GetObjectType())
        {
        case OBJECT_SPACESHIP: DampMotion(static_cast<Spaceship*>(object)->physics); break;
        case OBJECT_NPC: DampMotion(static_cast<Npc*>(object)->physics); break;
        case OBJECT_STILL: Anchor(static_cast<StillObject*>(object)); break;
        }
    }
    // A body the physics library cannot place or turn would stop the whole server in the search or the step.
    RemoveFaultyBodies(&game);
    CollideInListOrder(space_id, &game, CollisionCallback);
    // What the collisions made joins the space before the step.
    ContactSearch::Admit();
    dWorldQuickStep(world_id, STEP_SECONDS);
    world_changes++;
    bodies_moved++;
    dJointGroupEmpty(contact_joints);
    HandleObjects(game);
}
