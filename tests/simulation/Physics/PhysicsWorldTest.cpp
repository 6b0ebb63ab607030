// Each game state's physics world: its own bodies, spheres and counts, and the spheres made while its space is
// searched for contacts.
#include "Physics/PhysicsWorld.h"
#include "GameData/ServerGameData.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"

#include <gtest/gtest.h>

namespace
{
constexpr unsigned int PILOT = 1;

Spaceship* ShipAtTheOrigin(GameState& state)
{
    return state.Put(new Spaceship(state.physics_world, state.data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, {},
                                   1, 1, 0, 0, 0, 0));
}

StillObject* Meteor(GameState& state, double x)
{
    return state.Put(new StillObject(state.physics_world, 0, state.data->GetNextID(), STILL_SMALL_METEOR, {x, 0, 0}));
}
} // namespace

// Two game states in one process never meet: a ship of one passes through the other's ship in the same place,
// and a step of one moves nothing of the other.
TEST(PhysicsWorld, EachGameStateStepsOnlyItsOwnBodies)
{
    GameState first, second;
    EXPECT_NE(first.physics_world.GetWorldID(), second.physics_world.GetWorldID());
    EXPECT_NE(first.physics_world.GetSpaceID(), second.physics_world.GetSpaceID());
    Spaceship* ship = ShipAtTheOrigin(first);
    Spaceship* other = ShipAtTheOrigin(second);
    EXPECT_EQ(dSpaceGetNumGeoms(first.physics_world.GetSpaceID()), 1);
    EXPECT_EQ(dSpaceGetNumGeoms(second.physics_world.GetSpaceID()), 1);
    other->physics.SetLinearVelocity(100, 0, 0);

    first.physics.UpdateTheWorld();
    EXPECT_EQ(ship->GetHealth(), 1.0f) << "no touch across the states";
    EXPECT_EQ(other->GetHealth(), 1.0f);
    EXPECT_EQ(ship->physics.GetLinearVelocity()[0], 0.0);
    EXPECT_EQ(other->physics.GetPosition()[0], 0.0) << "the other state has not stepped";
    EXPECT_EQ(other->physics.GetLinearVelocity()[0], 100.0);
}

// What a state's snapshots and creatures keep between calls is checked against its own world's counts.
TEST(PhysicsWorld, ChangesAndMovesAreCountedInTheBodysOwnWorld)
{
    GameState first, second;
    const PhysicsWorld& counted = first.physics_world;
    const PhysicsWorld& other = second.physics_world;
    EXPECT_EQ(counted.GetWorldChanges(), 0u);
    EXPECT_EQ(counted.GetBodiesMoved(), 0u);

    // Made and put: the body is placed once, and the list has changed once.
    StillObject* meteor = Meteor(first, 500);
    EXPECT_EQ(counted.GetBodiesMoved(), 1u);
    EXPECT_EQ(counted.GetWorldChanges(), 2u);
    meteor->physics.SetPosition(0, 700, 0);
    EXPECT_EQ(counted.GetBodiesMoved(), 2u);
    EXPECT_EQ(counted.GetWorldChanges(), 3u);
    // Neither a push nor a new velocity moves a body until the step.
    meteor->physics.SetLinearVelocity(10, 0, 0);
    meteor->physics.AddRelativeForce(1, 0, 0);
    EXPECT_EQ(counted.GetBodiesMoved(), 2u);
    first.physics.UpdateTheWorld();
    EXPECT_EQ(counted.GetBodiesMoved(), 3u);
    EXPECT_EQ(counted.GetWorldChanges(), 4u);
    first.data->DestroyObject(meteor);
    EXPECT_EQ(counted.GetBodiesMoved(), 3u);
    EXPECT_EQ(counted.GetWorldChanges(), 5u);

    EXPECT_EQ(other.GetWorldChanges(), 0u);
    EXPECT_EQ(other.GetBodiesMoved(), 0u);
}

// ODE refuses new spheres in a space it is searching: a sphere made during the search waits outside the space and
// joins it afterwards, unless its object is gone by then.
TEST(PhysicsWorld, SpheresMadeDuringAContactSearchJoinTheSpaceAfterIt)
{
    GameState state;
    PhysicsWorld& world = state.physics_world;
    Meteor(state, 0);
    StillObject* kept = nullptr;
    {
        const ContactSearch search(world);
        EXPECT_TRUE(world.SearchingContacts());
        kept = Meteor(state, 1000);
        StillObject* gone = Meteor(state, 2000);
        EXPECT_EQ(dGeomGetSpace(kept->physics.GetGeom()), nullptr);
        EXPECT_EQ(dSpaceGetNumGeoms(world.GetSpaceID()), 1);
        state.data->DestroyObject(gone);
    }
    EXPECT_FALSE(world.SearchingContacts());
    world.Admit();
    EXPECT_EQ(dGeomGetSpace(kept->physics.GetGeom()), world.GetSpaceID());
    EXPECT_EQ(dSpaceGetNumGeoms(world.GetSpaceID()), 2);

    // Outside a search a new sphere goes straight into the space, and takes the waiting ones with it.
    {
        const ContactSearch search(world);
        kept = Meteor(state, 3000);
    }
    StillObject* last = Meteor(state, 4000);
    EXPECT_EQ(dGeomGetSpace(kept->physics.GetGeom()), world.GetSpaceID());
    EXPECT_EQ(dGeomGetSpace(last->physics.GetGeom()), world.GetSpaceID());
    EXPECT_EQ(dSpaceGetNumGeoms(world.GetSpaceID()), 4);
}
