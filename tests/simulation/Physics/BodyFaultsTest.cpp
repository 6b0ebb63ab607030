#include "Physics/BodyFaults.h"

#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/PhysicsModule.h"

#include "GameStateTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

// The physics library normalises every orientation it is given (and stops the program on one it cannot), so a
// broken orientation is only ever what a step left behind: it is written in place, as the step would.
void WriteOrientation(Physics& physics, double w, double x, double y, double z)
{
    double* q = const_cast<double*>(physics.GetRotation());
    q[0] = w, q[1] = x, q[2] = y, q[3] = z;
}

// One object of each kind that can break, and beside it a missile locked on it and an explosion following it.
struct Scene : GameState
{
    static constexpr unsigned int PILOT = 1;

    Object* Subject(char kind)
    {
        switch (kind)
        {
        case OBJECT_SPACESHIP:
            return Put(new Spaceship(physics_world, data->GetUserData(PILOT), PILOT, PILOT, SHIP_CHEETAH, {}, 1, 1, 0,
                                     0, 0, 0));
        case OBJECT_WEAPON:
            return Put(
                new Weapon(physics_world, PILOT, data->GetNextID(), WEAPON_FLARE, {}, {}, {0, 10000, 0}, nullptr));
        case OBJECT_STILL: return Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_LARGE_METEOR, {}));
        case OBJECT_EXPLOSION:
            return Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_FLARE, nullptr, {}, {0, 0, 1}));
        default: return Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, {}));
        }
    }

    Weapon* MissileLockedOn(Object* target)
    {
        return Put(
            new Weapon(physics_world, 2, data->GetNextID(), WEAPON_HOMING_MISSILE, {5000, 0, 0}, {}, {}, target));
    }

    Explosion* ExplosionFollowing(Object* parent)
    {
        return Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_SHIP, parent, {}));
    }

    bool Holds(const Object* wanted) const
    {
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            if (object == wanted)
                return true;
        return false;
    }
};

struct Fault
{
    const char* label;
    char kind;
    std::function<void(Physics&)> corrupt;
    const char* reason; // nullptr: the body is sound and stays
};

const Fault FAULTS[] = {
    {"a ship flying and turning", OBJECT_SPACESHIP,
     [](Physics& p) {
         p.SetPosition(-40000, 25000, 90000);
         p.SetLinearVelocity(3000, 0, -2000);
         p.SetAngularVelocity(0.5, 2, 0);
         p.AddRelativeMoment(0, 0, 480);
     },
     nullptr},
    {"a creature far out, but inside the limit", OBJECT_NPC,
     [](Physics& p) {
         const double along = 0.99 * MAX_BODY_DISTANCE / std::sqrt(3.0);
         p.SetPosition(along, along, -along);
     },
     nullptr},
    {"a ship at a position that is not a number", OBJECT_SPACESHIP,
     [](Physics& p) { p.SetPosition(100, NOT_A_NUMBER, 0); }, "position is not finite"},
    {"a meteor at an infinite position", OBJECT_STILL, [](Physics& p) { p.SetPosition(0, 0, -INFINITE); },
     "position is not finite"},
    {"a shot of infinite velocity", OBJECT_WEAPON, [](Physics& p) { p.SetLinearVelocity(INFINITE, 0, 0); },
     "velocity is not finite"},
    {"a creature turning at a speed that is not a number", OBJECT_NPC,
     [](Physics& p) { p.SetAngularVelocity(0, NOT_A_NUMBER, 0); }, "turning speed is not finite"},
    {"a ship whose orientation is not a number", OBJECT_SPACESHIP,
     [](Physics& p) { WriteOrientation(p, NOT_A_NUMBER, 0, 0, 0); }, "orientation is not finite"},
    {"an explosion whose orientation is zero", OBJECT_EXPLOSION, [](Physics& p) { WriteOrientation(p, 0, 0, 0, 0); },
     "orientation is no rotation"},
    {"a ship pushed with an infinite force", OBJECT_SPACESHIP, [](Physics& p) { p.AddRelativeForce(0, INFINITE, 0); },
     "force is not finite"},
    {"a ship steered with an infinite torque", OBJECT_SPACESHIP,
     [](Physics& p) { p.AddRelativeMoment(0, 0, -INFINITE); }, "torque is not finite"},
    {"a meteor absurdly far out", OBJECT_STILL, [](Physics& p) { p.SetPosition(0, 2 * MAX_BODY_DISTANCE, 0); },
     "position is absurdly far out"},
    {"a shot absurdly fast", OBJECT_WEAPON, [](Physics& p) { p.SetLinearVelocity(0, 0, 2 * MAX_BODY_SPEED); },
     "speed is absurd"},
    {"a ship spun by an enormous steering value", OBJECT_SPACESHIP,
     [](Physics& p) { p.SetAngularVelocity(0, 0, 4e29); }, "turning speed is absurd"},
};

std::string Kind(char kind)
{
    switch (kind)
    {
    case OBJECT_SPACESHIP: return "spaceship";
    case OBJECT_WEAPON: return "weapon";
    case OBJECT_STILL: return "still object";
    case OBJECT_EXPLOSION: return "explosion";
    default: return "creature";
    }
}

TEST(BodyFaults, ABrokenBodyLeavesTheWorldAsDestroyedWithOneLineASoundOneStays)
{
    for (const Fault& fault : FAULTS)
    {
        SCOPED_TRACE(fault.label);
        Scene scene;
        Object* subject = scene.Subject(fault.kind);
        Weapon* missile = scene.MissileLockedOn(subject);
        Explosion* explosion = scene.ExplosionFollowing(subject);
        const unsigned int id = subject->GetID();
        fault.corrupt(*GetPhysics(subject));

        const char* found = FindBodyFault(*GetPhysics(subject));
        EXPECT_STREQ(found, fault.reason);
        ::testing::internal::CaptureStdout();
        RemoveFaultyBodies(scene.data.get());
        const std::string console = ::testing::internal::GetCapturedStdout();

        // The missile and the explosion are sound and stay either way.
        EXPECT_TRUE(scene.Holds(missile));
        EXPECT_TRUE(scene.Holds(explosion));
        if (fault.reason == nullptr)
        {
            EXPECT_EQ(console, "");
            EXPECT_TRUE(scene.Holds(subject));
            EXPECT_EQ(missile->GetLocked(), subject);
            EXPECT_EQ(explosion->GetParent(), subject);
            if (fault.kind == OBJECT_SPACESHIP)
            {
                EXPECT_FALSE(scene.data->UserIsDead(Scene::PILOT));
            }
            continue;
        }
        EXPECT_EQ(console, "Removed " + Kind(fault.kind) + " " + std::to_string(id) + " from the world: its " +
                               fault.reason + ".\n");
        EXPECT_FALSE(scene.Holds(subject));
        EXPECT_EQ(missile->GetLocked(), nullptr);
        EXPECT_EQ(explosion->GetParent(), nullptr);
        // A pilot whose ship broke is dead.
        if (fault.kind == OBJECT_SPACESHIP)
        {
            EXPECT_TRUE(scene.data->UserIsDead(Scene::PILOT));
        }
    }
}

// Each of these stops the whole program inside the physics library when it reaches the collision search (a box
// that cannot be placed in the space's cells) or the step (an orientation that cannot be normalised).
TEST(BodyFaults, TheWorldStepsOnWithoutTheBrokenBodies)
{
    const struct
    {
        const char* label;
        std::function<void(Physics&)> corrupt;
        const char* line;
    } cases[] = {
        {"a position that is not a number", [](Physics& p) { p.SetPosition(NOT_A_NUMBER, 0, 0); },
         "Removed spaceship 1 from the world: its position is not finite.\n"},
        {"absurdly far out", [](Physics& p) { p.SetPosition(3e12, 0, 0); },
         "Removed spaceship 1 from the world: its position is absurdly far out.\n"},
        {"an infinite torque", [](Physics& p) { p.AddRelativeMoment(INFINITE, 0, 0); },
         "Removed spaceship 1 from the world: its torque is not finite.\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Scene scene;
        Object* ship = scene.Subject(OBJECT_SPACESHIP);
        // A meteor the ship touches, and another pilot's ship that touches nothing.
        StillObject* meteor = scene.Put(
            new StillObject(scene.physics_world, 0, scene.data->GetNextID(), STILL_SMALL_METEOR, {150, 0, 0}));
        Spaceship* other = scene.Put(new Spaceship(scene.physics_world, scene.data->GetUserData(2), 2, 2,
                                                   SHIP_BLACKBIRD, {0, 20000, 0}, 1, 1, 0, 0, 0, 0));
        c.corrupt(*GetPhysics(ship));

        ::testing::internal::CaptureStdout();
        scene.physics.UpdateTheWorld();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line);
        EXPECT_TRUE(scene.data->UserIsDead(1));
        EXPECT_FALSE(scene.data->UserIsDead(2));
        EXPECT_TRUE(scene.Holds(meteor));
        EXPECT_EQ(FindBodyFault(meteor->physics), nullptr);
        EXPECT_EQ(FindBodyFault(other->physics), nullptr);
    }
}

// What a request fuzzer found: a hangar update stored a steering value of -1.5e29 for a pilot who then took off
// beside another. Spun by it, the ship's first touch flung both ships some 10^12 units away, beyond the collision
// space's cells, and the next search stopped the server. Steering is now bounded where the ship takes it.
TEST(BodyFaults, AnEnormousSteeringValueCannotFlingTwoShipsApart)
{
    for (float steering : {-1.5e29f, 1e38f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(steering);
        Scene scene;
        // Both took off at the origin, one into the other.
        Spaceship* spinner = scene.Put(
            new Spaceship(scene.physics_world, scene.data->GetUserData(1), 1, 1, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
        Spaceship* bystander = scene.Put(
            new Spaceship(scene.physics_world, scene.data->GetUserData(2), 2, 2, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
        scene.data->GetUserData(1)->SetMouseX(steering);
        scene.data->GetUserData(1)->SetMouseY(-steering);

        ::testing::internal::CaptureStdout();
        for (int tick = 0; tick < 20; tick++)
        {
            scene.data->HandleUserData();
            scene.physics.UpdateTheWorld();
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        const bool both_stay = scene.Holds(spinner) && scene.Holds(bystander);
        EXPECT_TRUE(both_stay);
        if (!both_stay)
            continue;
        for (Spaceship* ship : {spinner, bystander})
        {
            EXPECT_EQ(FindBodyFault(ship->physics), nullptr);
            // They pushed each other apart at the speed of a touch, not at 10^13 units a second.
            EXPECT_LT(ship->physics.GetLinearSpeed(), 1000);
        }
    }
}
} // namespace
