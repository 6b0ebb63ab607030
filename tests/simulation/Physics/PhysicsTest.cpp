/*
 * Tests the physics bodies that game objects carry. They cover each kind's and subtype's sphere
 * radius, mass and collision switch, how a body's starting state reaches the world, and the
 * conversions between the body frame and the world frame. They also cover pushes given in the body
 * frame, enabling and disabling, and how unknown kinds end the process. Make builds objects and
 * hands them to the game data list, and Body wraps Make to give a ship body at a chosen place.
 * Tests read the ODE geom and body directly through the dGeom and dBody calls, alongside
 * WorldBody's own getters, so both views must agree.
 */
#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
#include "Physics/BodyShapes.h"
#include "Physics/PhysicsModule.h"
#include "Physics/WorldBody.h"

#include "GameStateTest.h"
#include "VectorChecks.h"

#include "FatalOnStderr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// Fixture on GameStateTest, which supplies physics_world and data; every test body works through
// these two.
class Bodies : public GameStateTest
{
protected:
    // One object of the given kind, put into the list (which frees it), spread out so that no two touch.
    Object* Make(char type, char subtype)
    {
        // Objects sit 100000 apart on x by ID order: the third made (next ID FIRST_OBJECT_ID + 2)
        // lands at 200000. The largest radius in the table is 13000, so two spheres need only
        // 26000 to touch and never do.
        const float x = float(data->GetNextID() - FIRST_OBJECT_ID) * 100000;
        Object* object = nullptr;
        switch (type)
        {
        case OBJECT_SPACESHIP:
            object = new Spaceship(physics_world, data->GetUserData(1), 1, 1, subtype, {x, 0, 0}, 1, 1, 0, 0, 0, 0);
            break;
        case OBJECT_WEAPON:
            object = new Weapon(physics_world, 1, data->GetNextID(), subtype, {x, 0, 0}, {}, {}, nullptr);
            break;
        case OBJECT_STILL: object = new StillObject(physics_world, 0, data->GetNextID(), subtype, {x, 0, 0}); break;
        case OBJECT_EXPLOSION:
            object = new Explosion(physics_world, 0, data->GetNextID(), subtype, nullptr, {x, 0, 0});
            break;
        case OBJECT_NPC: object = new Npc(physics_world, 0, data->GetNextID(), subtype, {x, 0, 0}); break;
        }
        data->PutObject(object);
        return object;
    }

    // A plain ship body to move and turn.
    WorldBody& Body(double x = 0, double y = 0, double z = 0)
    {
        // The spread position from Make is overwritten, so two bodies made with the same arguments
        // coincide; tests needing two bodies pass distinct positions.
        WorldBody& body = *GetPhysics(Make(OBJECT_SPACESHIP, SHIP_CHEETAH));
        body.SetPosition(x, y, z);
        return body;
    }
};

// Each row pairs a kind and subtype with the sphere radius and mass its body must get.
TEST_F(Bodies, RadiusAndMassOfEveryKind)
{
    const struct
    {
        char type, subtype;
        double radius;
        float mass;
    } sizes[] = {
        {OBJECT_SPACESHIP, 11, 120, 1},   {OBJECT_SPACESHIP, 12, 100, 1},   {OBJECT_SPACESHIP, 13, 120, 1},
        {OBJECT_STILL, 51, 150, 2},       {OBJECT_STILL, 52, 90, 1.6f},     {OBJECT_STILL, 53, 7700, 50000},
        {OBJECT_STILL, 54, 13000, 50000}, {OBJECT_STILL, 55, 40, 2},        {OBJECT_STILL, 56, 40, 2},
        {OBJECT_STILL, 57, 40, 2},        {OBJECT_STILL, 58, 40, 2},        {OBJECT_STILL, 59, 1700, 1000},
        {OBJECT_WEAPON, 31, 35, 0.0002f}, {OBJECT_WEAPON, 32, 35, 0.0002f}, {OBJECT_WEAPON, 33, 45, 0.0003f},
        {OBJECT_WEAPON, 34, 40, 0.0002f}, {OBJECT_WEAPON, 35, 40, 0.0002f}, {OBJECT_WEAPON, 36, 40, 0.0002f},
        {OBJECT_WEAPON, 37, 40, 0.0004f}, {OBJECT_WEAPON, 38, 20, 0.0002f}, {OBJECT_NPC, 91, 90, 1},
        {OBJECT_NPC, 92, 60, 1},          {OBJECT_NPC, 93, 140, 1},         {OBJECT_NPC, 94, 80, 1},
        {OBJECT_NPC, 95, 260, 1},
    };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(::testing::Message() << "type " << int(size.type) << " subtype " << int(size.subtype));
        Object* object = Make(size.type, size.subtype);
        const WorldBody& body = *GetPhysics(object);
        // Compared exactly, so radii must be stored without arithmetic on them.
        EXPECT_EQ(dGeomSphereGetRadius(body.GetGeom()), size.radius);
        // Enabled geoms take part in collisions, unlike the explosions tested below.
        EXPECT_TRUE(dGeomIsEnabled(body.GetGeom()));
        // The geom's data is the owning object itself, and the geom is attached to that object's
        // body.
        EXPECT_EQ(dGeomGetData(body.GetGeom()), object);
        EXPECT_EQ(dGeomGetBody(body.GetGeom()), body.GetBody());
        dMass mass;
        dBodyGetMass(body.GetBody(), &mass);
        // The single-precision constant widened, not the decimal value in double precision.
        EXPECT_EQ(mass.mass, double(size.mass));
        // The unit inertia is scaled with the mass.
        EXPECT_EQ(mass.I[0], double(size.mass));
        // dMass.I is a 3x4 row-major matrix with a padding column, so the diagonal sits at indices
        // 0, 5 and 10.
        EXPECT_EQ(mass.I[5], double(size.mass));
        EXPECT_EQ(mass.I[10], double(size.mass));
    }
}

// Every explosion subtype, from EXPLOSION_FIRST to EXPLOSION_LAST inclusive, must share one unit
// sphere.
TEST_F(Bodies, ExplosionSphereIsOneWideNeverCollidesAndWeighsOne)
{
    for (char type = EXPLOSION_FIRST; type <= EXPLOSION_LAST; type++)
    {
        SCOPED_TRACE(int(type));
        Object* explosion = Make(OBJECT_EXPLOSION, type);
        const WorldBody& body = *GetPhysics(explosion);
        EXPECT_EQ(dGeomSphereGetRadius(body.GetGeom()), 1.0);
        // Explosions have a geom but it is switched off, so they never collide.
        EXPECT_FALSE(dGeomIsEnabled(body.GetGeom()));
        EXPECT_EQ(dGeomGetData(body.GetGeom()), explosion);
        dMass mass;
        dBodyGetMass(body.GetBody(), &mass);
        EXPECT_EQ(mass.mass, 1.0);
        EXPECT_EQ(mass.I[0], 1.0);
    }
}

// The initial force and torque are given in the body frame, so the orientation is set before them.
TEST_F(Bodies, InitializeSetsOrientationBeforeTheBodyFramePushes)
{
    Object* owner = Make(OBJECT_SPACESHIP, SHIP_BLACKBIRD);
    // A bare WorldBody, not tied to any object in the list, is filled in by Initialize from the
    // owner's shape and the given state.
    WorldBody body;
    BodyState state;
    state.position = {1, 2, 3};
    // Quaternion order is w, x, y, z, so this is half a turn about X.
    state.rotation = {0, 1, 0, 0};
    state.linear_velocity = {4, 5, 6};
    state.angular_velocity = {0.5, 0, 0};
    // Force and torque here are in the body frame; the checks below read them back in the world
    // frame.
    state.force = {0, 5, 0};
    state.torque = {0, 0, 1};
    body.Initialize(physics_world, owner, BodyShapeOf(owner), state);
    EXPECT_TRUE(VectorNear(body.GetPosition(), {1, 2, 3}, EXACT));
    EXPECT_TRUE(VectorNear(body.GetLinearVelocity(), {4, 5, 6}, EXACT));
    EXPECT_TRUE(VectorNear(body.GetAngularVelocity(), {0.5, 0, 0}, EXACT));
    // Half a turn about X: the body's +y is the world's -y, its +z the world's -z.
    EXPECT_TRUE(VectorNear(body.GetForce(), {0, -5, 0}, EXACT));
    EXPECT_TRUE(VectorNear(body.GetTorque(), {0, 0, -1}, EXACT));
    EXPECT_EQ(dGeomSphereGetRadius(body.GetGeom()), 100.0);
    EXPECT_EQ(dGeomGetData(body.GetGeom()), owner);
}

// The world's objects are placed and set moving in single precision, whatever their maker worked the values out
// in: every kind's start is the float nearest to what it was given.
TEST_F(Bodies, EveryKindStartsInSinglePrecision)
{
    // Values no float holds, and the floats nearest to them. (Written out: GCC 12 at -O2 leaves x and y of
    // `{float(v.x), float(v.y), float(v.z)}` unrounded when the braces make doubles.)
    const Vec3 at{0.1, -1234.56789, 98765.4321}, velocity{0.3, -0.7, 1e-5}, spin{0.01, 0.02, -0.03};
    // Braced float literals widen to doubles, giving the exact single-precision values to compare
    // against.
    const std::vector<double> at_single{0.1f, -1234.56789f, 98765.4321f}, velocity_single{0.3f, -0.7f, 1e-5f},
        spin_single{0.01f, 0.02f, -0.03f};
    // If any value were exactly representable as a float, the checks below could not tell rounding
    // from no rounding.
    ASSERT_NE(at_single[0], at.x);
    ASSERT_NE(at_single[1], at.y);
    ASSERT_NE(at_single[2], at.z);
    // Copies the three doubles at v so whole vectors can be compared with EXPECT_EQ.
    auto vector = [](const double* v) { return std::vector<double>(v, v + 3); };

    Spaceship* ship = Put(new Spaceship(physics_world, data->GetUserData(1), 1, 1, SHIP_CHEETAH, at, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(vector(ship->physics.GetPosition()), at_single);
    Weapon* shot = Put(new Weapon(physics_world, 1, data->GetNextID(), WEAPON_FLARE, at, {}, velocity, nullptr));
    EXPECT_EQ(vector(shot->physics.GetPosition()), at_single);
    EXPECT_EQ(vector(shot->physics.GetLinearVelocity()), velocity_single);
    StillObject* meteor =
        Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, at, velocity, spin));
    EXPECT_EQ(vector(meteor->physics.GetPosition()), at_single);
    EXPECT_EQ(vector(meteor->physics.GetLinearVelocity()), velocity_single);
    EXPECT_EQ(vector(meteor->physics.GetAngularVelocity()), spin_single);
    Explosion* blast = Put(new Explosion(physics_world, 0, data->GetNextID(), EXPLOSION_FLARE, nullptr, at, velocity));
    EXPECT_EQ(vector(blast->physics.GetPosition()), at_single);
    // The explosion's normal is the velocity argument rounded to float.
    EXPECT_EQ(blast->GetNormal()->x, 0.3f);
    EXPECT_EQ(blast->GetNormal()->y, -0.7f);
    EXPECT_EQ(blast->GetNormal()->z, 1e-5f);
    Npc* creature = Put(new Npc(physics_world, 0, data->GetNextID(), NPC_THORNBACK, at));
    EXPECT_EQ(vector(creature->physics.GetPosition()), at_single);
    // The NPC's guard point is its start position, also rounded to float.
    EXPECT_EQ(creature->GetGuardX(), 0.1f);
    EXPECT_EQ(creature->GetGuardY(), -1234.56789f);
    EXPECT_EQ(creature->GetGuardZ(), 98765.4321f);
}

TEST_F(Bodies, RotationIsAQuaternionNotAnAxisAndAngle)
{
    WorldBody& body = Body(5, 6, 7);

    // The identity quaternion must give the identity rotation matrix; R uses the same 3x4 layout,
    // hence row * 4 + column.
    body.SetRotation(1, 0, 0, 0);
    const double* R = dBodyGetRotation(body.GetBody());
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            EXPECT_NEAR(R[row * 4 + column], row == column ? 1 : 0, EXACT) << row << "," << column;

    // (0, 1, 0, 0) is half a turn about X.
    body.SetRotation(0, 1, 0, 0);
    // GetRotation returns the quaternion as set, w first, not an axis with an angle.
    EXPECT_EQ(body.GetRotation()[0], 0.0);
    EXPECT_EQ(body.GetRotation()[1], 1.0);
    double x = 1, y = 0, z = 0;
    // GetRotatedCoordinates turns a body-frame direction into the world frame in place, without
    // adding the position.
    body.GetRotatedCoordinates(x, y, z);
    EXPECT_TRUE(VectorNear({x, y, z}, {1, 0, 0}, EXACT));
    x = 0, y = 1, z = 0;
    body.GetRotatedCoordinates(x, y, z);
    EXPECT_TRUE(VectorNear({x, y, z}, {0, -1, 0}, EXACT));
    x = 0, y = 0, z = 1;
    body.GetRotatedCoordinates(x, y, z);
    EXPECT_TRUE(VectorNear({x, y, z}, {0, 0, -1}, EXACT));
}

TEST_F(Bodies, FrameConversions)
{
    // (cos 45°, 0, 0, sin 45°) is a 90° turn about Z, and both components equal sqrt(0.5).
    const double half = std::sqrt(0.5);
    enum Conversion
    {
        // ROTATED turns a direction only. RELATIVE turns a body point and adds the body's
        // position. BODY maps a world point back into the body frame.
        ROTATED,
        RELATIVE,
        BODY
    };
    const struct
    {
        const char* label;
        double q[4];
        double at[3];
        Conversion conversion;
        double in[3];
        double out[3];
    } cases[] = {
        {"unrotated direction", {1, 0, 0, 0}, {100, -200, 300}, ROTATED, {0, 1, 0}, {0, 1, 0}},
        {"unrotated point", {1, 0, 0, 0}, {100, -200, 300}, RELATIVE, {0, 1, 0}, {100, -199, 300}},
        {"own position", {1, 0, 0, 0}, {100, -200, 300}, BODY, {100, -200, 300}, {0, 0, 0}},
        {"point ahead", {1, 0, 0, 0}, {100, -200, 300}, BODY, {100, -190, 300}, {0, 10, 0}},
        {"half turn direction", {0, 1, 0, 0}, {10, 20, 30}, ROTATED, {0, 1, 0}, {0, -1, 0}},
        {"half turn point", {0, 1, 0, 0}, {10, 20, 30}, RELATIVE, {2, 1, 3}, {12, 19, 27}},
        {"half turn world point", {0, 1, 0, 0}, {10, 20, 30}, BODY, {10, 20, 35}, {0, 0, -5}},
        // A quarter turn to the left about Z: the nose points along world -x.
        {"quarter turn direction", {half, 0, 0, half}, {-50, 0, 0}, ROTATED, {0, 2, 0}, {-2, 0, 0}},
        {"quarter turn point", {half, 0, 0, half}, {-50, 0, 0}, RELATIVE, {3, 0, 0}, {-50, 3, 0}},
        {"quarter turn world point", {half, 0, 0, half}, {-50, 0, 0}, BODY, {-57, 0, 1}, {0, 7, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh body moved to c.at, so earlier rotations do not carry over.
        WorldBody& body = Body(c.at[0], c.at[1], c.at[2]);
        body.SetRotation(c.q[0], c.q[1], c.q[2], c.q[3]);
        // All three conversions overwrite x, y and z in place.
        double x = c.in[0], y = c.in[1], z = c.in[2];
        switch (c.conversion)
        {
        case ROTATED: body.GetRotatedCoordinates(x, y, z); break;
        case RELATIVE: body.GetRelativeCoordinates(x, y, z); break;
        case BODY: body.GetBodyCoordinates(x, y, z); break;
        }
        EXPECT_TRUE(VectorNear({x, y, z}, c.out, EXACT));
    }
}

TEST_F(Bodies, RelativePushesFollowTheBody)
{
    WorldBody& body = Body(0, 0, 0);
    body.SetRotation(0, 1, 0, 0);
    // After the half turn, body (0, 5, 0) becomes world (0, -5, 0).
    body.AddRelativeForce(0, 5, 0);
    EXPECT_TRUE(VectorNear(body.GetForce(), {0, -5, 0}, EXACT));
    body.AddRelativeMoment(0, 0, 2);
    EXPECT_TRUE(VectorNear(body.GetTorque(), {0, 0, -2}, EXACT));

    // A world-frame force at the body's nose, which points along world -y: it also turns the body.
    WorldBody& other = Body(1000, 0, 0);
    other.SetRotation(0, 1, 0, 0);
    // The force (1, 0, 0) acts at body point (0, 1, 0), which after the half turn lies at world
    // offset (0, -1, 0). The torque r × F is therefore (0, -1, 0) × (1, 0, 0) = (0, 0, 1).
    other.AddRelativeForceAtPoint(1, 0, 0, 0, 1, 0);
    EXPECT_TRUE(VectorNear(other.GetForce(), {1, 0, 0}, EXACT));
    EXPECT_TRUE(VectorNear(other.GetTorque(), {0, 0, 1}, EXACT));

    // SetForce and SetTorque replace the accumulated values rather than adding to them.
    other.SetForce(0, 0, 0);
    other.SetTorque(0, 0, 0);
    EXPECT_TRUE(VectorNear(other.GetForce(), {0, 0, 0}, EXACT));
    EXPECT_TRUE(VectorNear(other.GetTorque(), {0, 0, 0}, EXACT));
}

TEST_F(Bodies, CollisionSwitchesCanBeThrownTwice)
{
    WorldBody& body = Body();
    // Calling either switch twice must leave the same state as calling it once.
    body.DisableCollision();
    body.DisableCollision();
    EXPECT_FALSE(dGeomIsEnabled(body.GetGeom()));
    body.EnableCollision();
    body.EnableCollision();
    EXPECT_TRUE(dGeomIsEnabled(body.GetGeom()));
}

TEST_F(Bodies, LinearSpeedInSinglePrecision)
{
    WorldBody& body = Body();
    // The speed is the vector's length as a float: 3, -4, 12 gives exactly 13.
    body.SetLinearVelocity(3, -4, 12);
    EXPECT_EQ(body.GetLinearSpeed(), 13.0f);
    body.SetLinearVelocity(1, 1, 1);
    // Compared exactly, so the speed must round to the same float as the double root.
    EXPECT_EQ(body.GetLinearSpeed(), float(std::sqrt(3.0)));
    body.SetLinearVelocity(0, 0, 0);
    // A zero velocity must give a zero speed.
    EXPECT_EQ(body.GetLinearSpeed(), 0.0f);
}

TEST_F(Bodies, DisabledBodyDoesNotMove)
{
    WorldBody& body = Body(0, 0, 0);
    body.SetLinearVelocity(100, 0, 0);
    body.Disable();
    EXPECT_FALSE(dBodyIsEnabled(body.GetBody()));
    // Stepping the ODE world directly, 0.025 s at 100 units/s would move an enabled body 2.5;
    // disabled, it stays put.
    dWorldQuickStep(physics_world.GetWorldID(), 0.025);
    EXPECT_TRUE(VectorNear(body.GetPosition(), {0, 0, 0}, EXACT));
    // Re-enabling keeps the velocity set before Disable, so one step moves the body exactly 2.5.
    body.Enable();
    dWorldQuickStep(physics_world.GetWorldID(), 0.025);
    EXPECT_TRUE(VectorNear(body.GetPosition(), {2.5, 0, 0}, EXACT));
}

using BodiesDeathTest = Bodies;

TEST_F(BodiesDeathTest, KindsOutsideTheTableEndTheServer)
{
    // The threadsafe style runs each death case in a freshly started copy of the test binary
    // rather than a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each case captures the world by reference, so it must outlive the loop, which it does as a
    // fixture member.
    PhysicsWorld& world = physics_world;
    const struct
    {
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {[&world] { Spaceship ship(world, nullptr, 1, 1, 14, {}, 1, 1, 0, 0, 0, 0); }, "Wrong sub type in spaceship\n"},
        {[&world] { Spaceship ship(world, nullptr, 1, 1, 10, {}, 1, 1, 0, 0, 0, 0); }, "Wrong sub type in spaceship\n"},
        {[&world] { StillObject still(world, 0, 10000, 60, {}); }, "Wrong sub type in still object: 60\n"},
        {[&world] { StillObject still(world, 0, 10000, 50, {}); }, "Wrong sub type in still object: 50\n"},
        {[&world] { Weapon weapon(world, 0, 10000, 30, {}, {}, {}, nullptr); }, "Wrong sub type in laser\n"},
        {[&world] { Weapon weapon(world, 0, 10000, 39, {}, {}, {}, nullptr); }, "Wrong sub type in laser\n"},
        {[&world] { Explosion explosion(world, 0, 10000, 70, nullptr, {}); }, "Wrong sub type in explosion\n"},
        {[&world] { Explosion explosion(world, 0, 10000, 88, nullptr, {}); }, "Wrong sub type in explosion\n"},
        {[&world] { Npc npc(world, 0, 10000, 90, {}); }, "Wrong sub type in npcs\n"},
        {[&world] { Npc npc(world, 0, 10000, 96, {}); }, "Wrong sub type in npcs\n"},
        {[&world] {
             // Type 3 is none of the kinds Make handles, so Initialize cannot find a shape for it.
             Object plain(0, 10000, 3);
             WorldBody body;
             body.Initialize(world, &plain, BodyShapeOf(&plain), {});
         },
         "Undefined object type in physics\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The regex is anchored at both ends, so stderr must hold exactly the one message and the
        // child must exit with code 1.
        EXPECT_EXIT(
            {
                ReportFatalOnStderr();
                c.make();
            },
            ::testing::ExitedWithCode(1), std::string("^") + c.message + "$");
    }
}
} // namespace
