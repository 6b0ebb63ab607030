#include "Physics/PhysicsModule.h"

#include "Flight/FlightStep.h"
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Physics/BodyFaults.h"
#include "Physics/ListOrderCollide.h"

PhysicsModule::PhysicsModule(ServerGameData* data) : game(*data) {}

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
    PhysicsWorld& world = game.GetPhysicsWorld();
    CollideInListOrder(world.GetSpaceID(), &game, CollisionCallback);
    // What the collisions made joins the space before the step.
    world.Admit();
    dWorldQuickStep(world.GetWorldID(), STEP_SECONDS);
    world.CountMove();
    dJointGroupEmpty(world.GetContactJoints());
    HandleObjects(game);
}
