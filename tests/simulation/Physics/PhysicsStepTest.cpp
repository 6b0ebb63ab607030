/*
 * Tests the server's per-tick physics and object handling: how UpdateTheWorld damps each kind of
 * body before stepping it, and how HandleObjects ages weapons into explosions, steers homing and
 * jittering shots, fades explosions and removes their parents, decays and explodes NPCs and times
 * ship firing states. Each test builds a fresh Scene, puts objects into its game data and runs
 * ticks of UpdateTheWorld or passes of HandleObjects, then reads results through the object list
 * and each body's physics. Expected values are often single-precision numbers widened to double,
 * or counts of passes.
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
#include "Physics/PhysicsModule.h"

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
// Length of one UpdateTheWorld step in seconds; expected displacements are velocity times STEP.
constexpr double STEP = 0.025;

// A game state with its physics and the objects the tests need.
struct Scene : GameState
{
    StillObject* Meteor(float x, float y, float z)
    {
        // A small meteor at the given point, with a fresh id from the game data.
        return Put(new StillObject(physics_world, 0, data->GetNextID(), STILL_SMALL_METEOR, {x, y, z}));
    }

    Weapon* Shot(char type, float x, float y, float z, Object* locked = nullptr)
    {
        // A weapon of the given type at the given point, optionally locked on a target, with its
        // two other vectors left empty.
        return Put(new Weapon(physics_world, 3, data->GetNextID(), type, {x, y, z}, {}, {}, locked));
    }

    std::vector<Object*> Objects() const
    {
        std::vector<Object*> objects;
        // Walks the game data's linked list from its head, so tests can check order as well as
        // membership.
        for (Object* object = data->GetFirstObject(); object != nullptr; object = object->GetNext())
            objects.push_back(object);
        return objects;
    }

    // The explosions in the list, oldest first.
    std::vector<Explosion*> Explosions() const
    {
        std::vector<Explosion*> explosions;
        for (Object* object : Objects())
            if (object->GetObjectType() == OBJECT_EXPLOSION)
                explosions.push_back(static_cast<Explosion*>(object));
        return explosions;
    }

    bool Holds(const Object* wanted) const
    {
        // Compares pointers only, so it is fine to ask after the object was removed and freed.
        for (Object* object : Objects())
            if (object == wanted)
                return true;
        return false;
    }
};

void Passes(ServerGameData& game, int count)
{
    // One HandleObjects call is one pass; tests count passes to time lives.
    for (int pass = 0; pass < count; pass++)
        HandleObjects(game);
}

// ---- Damping in UpdateTheWorld ----

TEST(UpdateTheWorld, ShipDriftingAt100HasSpeed85WhenTheStepMovesIt)
{
    Scene world;
    Spaceship* ship = world.Put(new Spaceship(world.physics_world, world.data->GetUserData(1), 1, 1, SHIP_CHEETAH,
                                              {500, 0, 0}, 1, 1, 0, 0, 0, 0));
    ship->physics.SetLinearVelocity(100, 0, 0);
    world.physics.UpdateTheWorld();
    // With no force on it, the step moves the ship by its damped velocity over 0.025 s.
    EXPECT_DOUBLE_EQ(ship->physics.GetPosition()[0] - 500, 85 * STEP);
    EXPECT_EQ(ship->physics.GetLinearVelocity()[0], 85.0);
    EXPECT_EQ(ship->physics.GetLinearSpeed(), 85.0f);
}

TEST(UpdateTheWorld, DampingByKind)
{
    // Expected damping per kind of body.
    enum Damping
    {
        SHIP_OR_NPC, // 0.85 of both velocities, through single precision
        ANCHORED,    // 0.001 of the linear velocity, through single precision; the spin is kept
        NONE
    };
    const struct
    {
        const char* label;
        std::function<Object*(Scene&)> make;
        Damping damping;
    } kinds[] = {
        {"ship",
         [](Scene& w) {
             return w.Put(
                 new Spaceship(w.physics_world, w.data->GetUserData(2), 2, 2, SHIP_MAMMOTH, {}, 1, 1, 0, 0, 0, 0));
         },
         SHIP_OR_NPC},
        {"npc", [](Scene& w) { return w.Put(new Npc(w.physics_world, 0, w.data->GetNextID(), NPC_BREEDER, {})); },
         SHIP_OR_NPC},
        {"drone", [](Scene& w) { return w.Put(new Npc(w.physics_world, 2, w.data->GetNextID(), NPC_DRONE, {})); },
         SHIP_OR_NPC},
        {"Quasar Headquarters",
         [](Scene& w) { return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_QUASAR_HQ, {})); },
         ANCHORED},
        {"Sylan Mother",
         [](Scene& w) {
             return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_SYLAN_MOTHER, {}));
         },
         ANCHORED},
        {"Thornback Lair",
         [](Scene& w) { return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_LAIR, {})); },
         ANCHORED},
        {"large meteor",
         [](Scene& w) {
             return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_LARGE_METEOR, {}));
         },
         NONE},
        {"small meteor", [](Scene& w) { return w.Meteor(0, 0, 0); }, NONE},
        {"credits",
         [](Scene& w) { return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_CREDITS, {})); },
         NONE},
        {"tritium",
         [](Scene& w) { return w.Put(new StillObject(w.physics_world, 0, w.data->GetNextID(), STILL_TRITIUM, {})); },
         NONE},
        {"flare", [](Scene& w) { return w.Shot(WEAPON_FLARE, 0, 0, 0); }, NONE},
    };
    // Each kind gets its own Scene so no other body shares its world.
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.label);
        Scene world;
        Physics& body = *GetPhysics(kind.make(world));
        // For SHIP_OR_NPC these become 85, 0.085 and -2.55 with spin 0.17; for ANCHORED 0.1,
        // 0.0001 and -0.003 with spin 0.2.
        body.SetLinearVelocity(100, 0.1, -3);
        body.SetAngularVelocity(0.2, 0, 0);
        world.physics.UpdateTheWorld();

        float linear[3] = {100, 0.1f, -3};
        float angular = 0.2f;
        switch (kind.damping)
        {
        case SHIP_OR_NPC:
            linear[0] = 85.0f, linear[1] = 0.085f, linear[2] = -2.55f;
            angular = 0.17f;
            break;
        case ANCHORED: linear[0] = 0.1f, linear[1] = 0.0001f, linear[2] = -0.003f; break;
        case NONE: break;
        }
        const double* v = body.GetLinearVelocity();
        if (kind.damping == NONE)
        {
            // Undamped kinds keep the exact doubles they were given.
            EXPECT_EQ(v[0], 100.0);
            EXPECT_EQ(v[1], 0.1);
            EXPECT_EQ(v[2], -3.0);
            EXPECT_DOUBLE_EQ(body.GetAngularVelocity()[0], 0.2);
        }
        else
        {
            // Values rounded to single precision and widened, not the products in double precision.
            EXPECT_DOUBLE_EQ(v[0], double(linear[0]));
            EXPECT_DOUBLE_EQ(v[1], double(linear[1]));
            EXPECT_DOUBLE_EQ(v[2], double(linear[2]));
            // Anchored bodies keep their spin of 0.2 untouched.
            EXPECT_DOUBLE_EQ(body.GetAngularVelocity()[0], kind.damping == ANCHORED ? 0.2 : double(angular));
        }
        // The damping comes before the step: the body moved by the damped velocity.
        const double* at = body.GetPosition();
        // Every kind was made at the origin, so after one step its position is STEP times the
        // damped velocity.
        EXPECT_DOUBLE_EQ(at[0], STEP * v[0]);
        EXPECT_DOUBLE_EQ(at[1], STEP * v[1]);
        EXPECT_DOUBLE_EQ(at[2], STEP * v[2]);
    }
}

TEST(UpdateTheWorld, QuasarHeadquartersKeepsAThousandthPerTickALargeMeteorAll)
{
    Scene world;
    StillObject* base =
        world.Put(new StillObject(world.physics_world, 0, world.data->GetNextID(), STILL_QUASAR_HQ, {}));
    StillObject* meteor =
        world.Put(new StillObject(world.physics_world, 0, world.data->GetNextID(), STILL_LARGE_METEOR, {100000, 0, 0}));
    base->physics.SetLinearVelocity(0, 5000, 0);
    meteor->physics.SetLinearVelocity(0, 5000, 0);
    world.physics.UpdateTheWorld();
    // 5000 × 0.001 = 5 after one tick and 0.005 after two, the second rounded through float.
    EXPECT_DOUBLE_EQ(base->physics.GetLinearVelocity()[1], 5.0);
    EXPECT_EQ(meteor->physics.GetLinearVelocity()[1], 5000.0);
    world.physics.UpdateTheWorld();
    EXPECT_DOUBLE_EQ(base->physics.GetLinearVelocity()[1], double(0.005f));
    EXPECT_EQ(meteor->physics.GetLinearVelocity()[1], 5000.0);
    // Undamped at 5000 for two ticks: 2 × 0.025 × 5000 = 250 along Y.
    EXPECT_DOUBLE_EQ(meteor->physics.GetPosition()[1], 2 * STEP * 5000);
}

// ---- Weapons ----

TEST(HandleObjects, WeaponFlightTimeAndItsExplosion)
{
    const struct
    {
        char weapon;
        // For the flare, 82 means: still healthy after 80 passes, spent on the 81st, exploded on
        // the 82nd.
        int passes; // the pass on which the explosion appears
        char explosion;
    } weapons[] = {
        {WEAPON_FLARE, 82, EXPLOSION_FLARE},
        {WEAPON_THORNBACK_SHOT, 82, EXPLOSION_THORNBACK_SHOT},
        {WEAPON_HOMING_MISSILE, 135, EXPLOSION_HOMING_MISSILE},
        {WEAPON_ANTARES_DRONE, 202, EXPLOSION_ANTARES_DRONE},
        {WEAPON_LIGHTBEAMS, 42, EXPLOSION_LIGHTBEAMS},
        {WEAPON_BREEDER_SHOT, 82, EXPLOSION_BREEDER_SHOT},
        {WEAPON_KING_SHOT, 202, EXPLOSION_KING_SHOT},
        {WEAPON_BREED_SHOT, 102, EXPLOSION_BREED_SHOT},
    };
    for (const auto& weapon : weapons)
    {
        SCOPED_TRACE(int(weapon.weapon));
        Scene world;
        Weapon* shot = world.Shot(weapon.weapon, 100, 200, 300);
        // Two passes short of the explosion, the weapon must still have health.
        Passes(*world.data, weapon.passes - 2);
        ASSERT_GT(shot->GetHealth(), 0.0f);
        Passes(*world.data, 1);
        // Spent, but it only explodes on the next pass.
        EXPECT_LE(shot->GetHealth(), 0.0f);
        EXPECT_TRUE(shot->IsAlive());
        // Nothing new was created yet: the spent weapon is still the only object.
        EXPECT_EQ(world.Objects(), std::vector<Object*>{shot});

        Passes(*world.data, 1);
        // The new explosion was reached in the same pass and removed the weapon.
        const std::vector<Object*> objects = world.Objects();
        // Only the explosion is left, so the weapon was removed in the same pass.
        ASSERT_EQ(objects.size(), 1u);
        ASSERT_EQ(objects[0]->GetObjectType(), OBJECT_EXPLOSION);
        Explosion* explosion = static_cast<Explosion*>(objects[0]);
        EXPECT_EQ(explosion->GetExplosionType(), weapon.explosion);
        // A timed-out weapon's explosion has no owner, no parent, radius 40, frame 1 and a zero
        // normal.
        EXPECT_EQ(explosion->GetOwner(), 0u);
        EXPECT_EQ(explosion->GetParent(), nullptr);
        EXPECT_EQ(explosion->GetHealth(), 0.0f);
        EXPECT_EQ(explosion->GetRadius(), 40.0f);
        EXPECT_EQ(explosion->GetFrame(), 1);
        EXPECT_EQ(explosion->GetNormal()->x, 0.0f);
        EXPECT_EQ(explosion->GetNormal()->y, 0.0f);
        EXPECT_EQ(explosion->GetNormal()->z, 0.0f);
    }
}

TEST(UpdateTheWorld, LightbeamsThatHitNothingExplodeOnThe42ndTickWhereTheyAre)
{
    Scene world;
    Weapon* beam = world.Put(new Weapon(world.physics_world, 3, world.data->GetNextID(), WEAPON_LIGHTBEAMS,
                                        {10, -20, 30}, {}, {0.3f, 4000, -7.7f}, nullptr));
    // After 41 ticks the beam is still the only object.
    for (int tick = 0; tick < 41; tick++)
        world.physics.UpdateTheWorld();
    ASSERT_EQ(world.Objects(), std::vector<Object*>{beam});
    const double* at = beam->physics.GetPosition();
    const double* v = beam->physics.GetLinearVelocity();
    // Where the 42nd step takes it.
    const Vector end = {at[0] + STEP * v[0], at[1] + STEP * v[1], at[2] + STEP * v[2]};

    world.physics.UpdateTheWorld();
    const std::vector<Explosion*> explosions = world.Explosions();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(world.Objects().size(), 1u);
    EXPECT_EQ(explosions[0]->GetExplosionType(), EXPLOSION_LIGHTBEAMS);
    // The explosion sits where that last step would have taken the beam, rounded to single
    // precision.
    EXPECT_TRUE(VectorEq(explosions[0]->physics.GetPosition(), InSinglePrecision(end)));
}

TEST(HandleObjects, AWeaponThatHitSomethingIsLeftForItsHitExplosion)
{
    Scene world;
    Weapon* shot = world.Shot(WEAPON_FLARE, 0, 0, 0);
    // Health at zero and already killed, as a weapon looks after it hits something.
    shot->SetHealth(0);
    shot->Kill();
    Passes(*world.data, 3);
    // Three passes neither remove it nor turn it into an explosion of its own.
    EXPECT_EQ(world.Objects(), std::vector<Object*>{shot});
    EXPECT_EQ(shot->GetHealth(), 0.0f);
}

TEST(HandleObjects, SteeringByWeaponType)
{
    enum Steering
    {
        NONE,
        HOMING,
        FUZZY
    };
    const struct
    {
        char weapon;
        Steering steering;
    } weapons[] = {
        {WEAPON_FLARE, NONE},         {WEAPON_THORNBACK_SHOT, NONE}, {WEAPON_HOMING_MISSILE, HOMING},
        {WEAPON_ANTARES_DRONE, NONE}, {WEAPON_LIGHTBEAMS, NONE},     {WEAPON_BREEDER_SHOT, NONE},
        {WEAPON_KING_SHOT, HOMING},   {WEAPON_BREED_SHOT, FUZZY},
    };
    for (const auto& weapon : weapons)
    {
        SCOPED_TRACE(int(weapon.weapon));
        Scene world;
        Weapon* shot = world.Shot(weapon.weapon, 1000, 2000, 3000);
        // Flying along +Y so homing's slowdown and push show up in Y.
        shot->physics.SetLinearVelocity(0, 100, 0);
        HandleObjects(*world.data);
        const double* at = shot->physics.GetPosition();
        // Only one HandleObjects pass runs and no world step, so only the fuzzy kind can have
        // changed position.
        const bool moved = at[0] != 1000 || at[1] != 2000 || at[2] != 3000;
        EXPECT_EQ(moved, weapon.steering == FUZZY);
        // Homing pushes the nose forward and slows the flight to nine tenths.
        EXPECT_TRUE(VectorNear(shot->physics.GetForce(), {0, weapon.steering == HOMING ? 5.0 : 0.0, 0}, EXACT));
        EXPECT_EQ(shot->physics.GetLinearVelocity()[1], weapon.steering == HOMING ? 100 * 0.9 : 100);
    }
}

TEST(HandleHoming, TurnsTowardsTheTargetWhateverItsDistanceAhead)
{
    // Quaternions are given w first; half = √0.5 forms the quarter turn about Y.
    const double half = std::sqrt(0.5);
    const struct
    {
        const char* label;
        double q[4];      // the missile's orientation
        float target[3];  // world position of the target
        double torque[3]; // world frame
    } cases[] = {
        {"straight ahead", {1, 0, 0, 0}, {0, 20000, 0}, {0, 0, 0}},
        {"straight behind", {1, 0, 0, 0}, {0, -20000, 0}, {0, 0, 0}},
        {"far to the -X side", {1, 0, 0, 0}, {-20000, 0, 0}, {0, 0, 0.005}},
        {"far to the +X side", {1, 0, 0, 0}, {20000, 5000, 0}, {0, 0, -0.005}},
        {"a little to the +X side", {1, 0, 0, 0}, {30, 5000, 0}, {0, 0, -0.003}},
        {"far below", {1, 0, 0, 0}, {0, 5000, -20000}, {-0.005, 0, 0}},
        {"a little above", {1, 0, 0, 0}, {0, 5000, 40}, {0.004, 0, 0}},
        {"behind, left and above", {1, 0, 0, 0}, {-10, -5000, 20}, {0.002, 0, 0.001}},
        // Half a turn about Z: the world's +X is the missile's -X.
        {"turned, world +X", {0, 0, 0, 1}, {20000, 0, 0}, {0, 0, 0.005}},
        // A quarter turn about Y: the missile's +X is the world's -Z and its +Z the world's +X.
        {"quarter turned, world -Z", {half, 0, half, 0}, {0, 0, -20000}, {-0.005, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Scene world;
        // The target is a small meteor; the missile starts at the origin, locked on it.
        StillObject* target = world.Meteor(c.target[0], c.target[1], c.target[2]);
        Weapon* missile = world.Shot(WEAPON_HOMING_MISSILE, 0, 0, 0, target);
        missile->physics.SetRotation(c.q[0], c.q[1], c.q[2], c.q[3]);
        // Called directly, outside a pass, so the torque comes only from this call.
        missile->HandleHoming();
        // Targets dead ahead or behind give no torque; in these cases the torque never exceeds
        // 0.005 per axis.
        EXPECT_TRUE(VectorNear(missile->physics.GetTorque(), c.torque, EXACT));
    }
}

TEST(HandleHoming, TargetKinds)
{
    const struct
    {
        const char* label;
        // Only ships, NPCs and still objects make the missile steer; explosions, weapons and no
        // target do not.
        std::function<Object*(Scene&)> make; // a target 20000 to the -X side, or none
        bool steers;
    } cases[] = {
        {"ship",
         [](Scene& w) {
             return w.Put(new Spaceship(w.physics_world, w.data->GetUserData(5), 5, 5, SHIP_CHEETAH, {-20000, 0, 0}, 1,
                                        1, 0, 0, 0, 0));
         },
         true},
        {"npc",
         [](Scene& w) {
             return w.Put(new Npc(w.physics_world, 0, w.data->GetNextID(), NPC_BREED, {-20000, 0, 0}));
         },
         true},
        {"still object", [](Scene& w) { return w.Meteor(-20000, 0, 0); }, true},
        {"explosion",
         [](Scene& w) {
             return w.Put(
                 new Explosion(w.physics_world, 0, w.data->GetNextID(), EXPLOSION_METEOR, nullptr, {-20000, 0, 0}));
         },
         false},
        {"another weapon", [](Scene& w) { return w.Shot(WEAPON_FLARE, -20000, 0, 0); }, false},
        {"none", [](Scene&) { return nullptr; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Scene world;
        Object* target = c.make(world);
        Weapon* missile = world.Shot(WEAPON_KING_SHOT, 0, 0, 0, target);
        // Scaled by nine tenths these become 9, 90 and -18, and the spin of 1 becomes 0.9.
        missile->physics.SetLinearVelocity(10, 100, -20);
        missile->physics.SetAngularVelocity(0, 0, 1);
        missile->HandleHoming();
        // With the target 20000 to the -X side and the missile unturned, steering gives +0.005
        // about Z.
        EXPECT_TRUE(VectorNear(missile->physics.GetTorque(), {0, 0, c.steers ? 0.005 : 0}, EXACT));
        // Whatever the target, the missile slows to nine tenths and is pushed nose first.
        EXPECT_TRUE(VectorNear(missile->physics.GetLinearVelocity(), {9, 90, -18}, EXACT));
        EXPECT_TRUE(VectorNear(missile->physics.GetAngularVelocity(), {0, 0, 0.9}, EXACT));
        EXPECT_TRUE(VectorNear(missile->physics.GetForce(), {0, 5, 0}, EXACT));
    }
}

TEST(JitterPosition, JittersEachCoordinateByUpTo20InStepsOfFourThousandths)
{
    Scene world;
    Weapon* shot = world.Shot(WEAPON_BREED_SHOT, 1000, -2000, 3000);
    shot->physics.SetLinearVelocity(0, 50, 0);
    bool moved = false;
    // Jitter is random, so 200 calls are checked and at least one must move the shot.
    for (int call = 0; call < 200; call++)
    {
        const double before[3] = {shot->physics.GetPosition()[0], shot->physics.GetPosition()[1],
                                  shot->physics.GetPosition()[2]};
        shot->JitterPosition();
        for (int k = 0; k < 3; k++)
        {
            const double jitter = shot->physics.GetPosition()[k] - before[k];
            ASSERT_GE(jitter, -20 - EXACT) << call;
            // Range is -20 up to 19.996: -20 plus a whole number of 0.004 steps, never reaching
            // +20.
            ASSERT_LE(jitter, 19.996 + EXACT) << call;
            const double steps = jitter / 0.004;
            // Each change must be a whole number of 0.004 steps.
            ASSERT_NEAR(steps, std::round(steps), 1e-6) << call;
            moved = moved || jitter != 0;
        }
    }
    EXPECT_TRUE(moved);
    // Jittering moves the shot without touching its velocity.
    EXPECT_TRUE(VectorNear(shot->physics.GetLinearVelocity(), {0, 50, 0}, EXACT));
}

// ---- Explosions ----

TEST(HandleObjects, FlareExplosionRemovesItsParentAtOnceAndFadesInFiveMorePasses)
{
    Scene world;
    Weapon* flare = world.Shot(WEAPON_FLARE, 0, 0, 0);
    flare->SetHealth(0);
    flare->Kill();
    // Parent is the killed flare; the explosion starts at the origin with normal (1, 0, 0).
    Explosion* explosion = world.Put(
        new Explosion(world.physics_world, 0, world.data->GetNextID(), EXPLOSION_FLARE, flare, {}, {1, 0, 0}));

    HandleObjects(*world.data);
    // The first pass removes the parent and leaves the explosion at health 0 and radius 40.
    EXPECT_EQ(world.Objects(), std::vector<Object*>{explosion});
    EXPECT_EQ(explosion->GetParent(), nullptr);
    EXPECT_EQ(explosion->GetHealth(), 0.0f);
    EXPECT_EQ(explosion->GetRadius(), 40.0f);
    // Health falls by 0.2 per pass; the pass after -0.8 removes the explosion, six passes in all.
    const float fading[] = {-0.2f, -0.4f, -0.6f, -0.8f};
    for (float health : fading)
    {
        HandleObjects(*world.data);
        ASSERT_EQ(world.Objects(), std::vector<Object*>{explosion});
        EXPECT_FLOAT_EQ(explosion->GetHealth(), health);
    }
    HandleObjects(*world.data);
    EXPECT_TRUE(world.Objects().empty());
}

TEST(HandleObjects, ExplosionLifeByType)
{
    const struct
    {
        char type;
        bool follows;
        float radius;
        int parent_pass; // the pass that removes the parent
        int last_pass;   // the pass that removes the explosion
    } rows[] = {
        {EXPLOSION_FLARE, false, 40, 1, 6},
        {EXPLOSION_METEOR, true, 100, 3, 11},
        {EXPLOSION_SHIP, true, 120, 14, 24},
        {EXPLOSION_THORNBACK, true, 100, 10, 20},
        {EXPLOSION_THORNBACK_SHOT, false, 40, 1, 6},
        {EXPLOSION_HOMING_MISSILE, false, 40, 1, 6},
        {EXPLOSION_ANTARES_DRONE, false, 40, 1, 6},
        {EXPLOSION_LIGHTBEAMS, false, 40, 1, 6},
        {EXPLOSION_BREEDER, true, 100, 10, 20},
        {EXPLOSION_BREED, true, 100, 10, 20},
        {EXPLOSION_DRONE, true, 100, 10, 20},
        {EXPLOSION_PICKUP, false, 100, 3, 11},
        {EXPLOSION_THORNBACK_KING, true, 100, 20, 30},
        {EXPLOSION_BREED_SHOT, false, 40, 1, 6},
        {EXPLOSION_BREEDER_SHOT, false, 40, 1, 6},
        {EXPLOSION_KING_SHOT, false, 40, 1, 11},
        {EXPLOSION_LAIR, true, 100, 51, 71},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(int(row.type));
        Scene world;
        // Parent at (-700, 30, 0.5) and explosion at (500, 0, 0), so following shows as a jump to
        // the parent's point.
        StillObject* parent = world.Meteor(-700, 30, 0.5f);
        Explosion* explosion =
            world.Put(new Explosion(world.physics_world, 0, world.data->GetNextID(), row.type, parent, {500, 0, 0}));

        HandleObjects(*world.data);
        EXPECT_EQ(explosion->GetRadius(), row.radius);
        EXPECT_EQ(explosion->GetFrame(), 1);
        if (row.follows)
        {
            EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), {-700, 30, 0.5}));
        }
        else
        {
            EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), {500, 0, 0}));
        }

        // pass counts HandleObjects calls made; leaving the loop with pass 1 means the first pass
        // removed the parent.
        int pass = 1;
        while (world.Holds(parent) && pass < 200)
        {
            HandleObjects(*world.data);
            pass++;
        }
        EXPECT_EQ(pass, row.parent_pass);
        EXPECT_EQ(explosion->GetParent(), nullptr);
        EXPECT_LE(explosion->GetHealth(), 0.0f);
        while (world.Holds(explosion) && pass < 200)
        {
            // While the explosion lives, its frame equals the number of passes made.
            EXPECT_EQ(explosion->GetFrame(), pass);
            HandleObjects(*world.data);
            pass++;
        }
        // For EXPLOSION_FLARE this gives 1 and 6, as in the flare test above.
        EXPECT_EQ(pass, row.last_pass);
        EXPECT_TRUE(world.Objects().empty());
    }
}

TEST(UpdateTheWorld, ShipExplosionFollowsTheShipWhileItExists)
{
    Scene world;
    Spaceship* ship = world.Put(
        new Spaceship(world.physics_world, world.data->GetUserData(4), 4, 4, SHIP_BLACKBIRD, {}, 0, 0, 0, 0, 0, 0));
    // Killed and moving, so the ship stays in the world while its explosion runs.
    ship->Kill();
    ship->physics.SetLinearVelocity(300, -100, 50);
    Explosion* explosion =
        world.Put(new Explosion(world.physics_world, 0, world.data->GetNextID(), EXPLOSION_SHIP, ship, {}));
    for (int tick = 1; tick <= 13; tick++)
    {
        world.physics.UpdateTheWorld();
        ASSERT_TRUE(world.Holds(ship)) << tick;
        const double* at = ship->physics.GetPosition();
        // The ship has moved off the origin, so the next check compares a real position.
        ASSERT_NE(at[0], 0.0);
        EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), at));
    }
    world.physics.UpdateTheWorld();
    // The 14th tick removes the ship, matching EXPLOSION_SHIP's parent pass of 14.
    ASSERT_FALSE(world.Holds(ship));
    const Vector last = explosion->physics.GetPosition();
    world.physics.UpdateTheWorld();
    // With no parent left, the explosion stays where the ship was last.
    EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), last));
}

// Removing an explosion starts the pass again: what came before it is handled twice in that tick,
// what came after it once.
TEST(HandleObjects, RemovingAnExplosionRestartsThePass)
{
    Scene world;
    Weapon* before = world.Shot(WEAPON_FLARE, 0, 0, 0);
    Explosion* fading =
        world.Put(new Explosion(world.physics_world, 0, world.data->GetNextID(), EXPLOSION_FLARE, nullptr, {}));
    // At -0.9 the explosion is removed in this pass.
    fading->SetHealth(-0.9f);
    Weapon* after = world.Shot(WEAPON_FLARE, 0, 0, 0);

    HandleObjects(*world.data);
    EXPECT_EQ(world.Objects(), (std::vector<Object*>{before, after}));
    // The two flares differ by exactly one handling: 0.9875 - 0.975 = 0.0125.
    EXPECT_FLOAT_EQ(before->GetHealth(), 0.975f);
    EXPECT_FLOAT_EQ(after->GetHealth(), 0.9875f);
}

// A ship whose pilot logs out while it burns leaves its explosion without a parent: the explosion keeps
// fading where it is, and a missile homing on the ship flies on unguided.
TEST(HandleObjects, ExplosionAndMissileOutliveATargetThatLeftTheWorld)
{
    Scene world;
    Spaceship* ship = world.Put(new Spaceship(world.physics_world, world.data->GetUserData(7), 7, 7, SHIP_CHEETAH,
                                              {-20000, 0, 0}, 0, 0, 0, 0, 0, 0));
    ship->Kill();
    Explosion* explosion =
        world.Put(new Explosion(world.physics_world, 0, world.data->GetNextID(), EXPLOSION_SHIP, ship, {-20000, 0, 0}));
    Weapon* missile = world.Shot(WEAPON_HOMING_MISSILE, 0, 0, 0, ship);
    HandleObjects(*world.data);
    // After one pass, removing user 7's objects clears both the explosion's parent and the
    // missile's lock.
    world.data->DeleteAllObjectsOfUser(7);
    ASSERT_EQ(explosion->GetParent(), nullptr);
    ASSERT_EQ(missile->GetLocked(), nullptr);

    // Clears the torque set by the first pass, so the final check shows no steering since.
    missile->physics.SetTorque(0, 0, 0);
    int pass = 1;
    while (world.Holds(explosion) && pass < 100)
    {
        EXPECT_TRUE(VectorEq(explosion->physics.GetPosition(), {-20000, 0, 0}));
        HandleObjects(*world.data);
        pass++;
    }
    // 24 matches EXPLOSION_SHIP's last pass in the table above.
    EXPECT_EQ(pass, 24);
    EXPECT_TRUE(VectorNear(missile->physics.GetTorque(), {0, 0, 0}, EXACT));
}

// ---- NPCs ----

TEST(HandleObjects, DroneDecaysForTwoThousandPassesThenExplodes)
{
    Scene world;
    Npc* drone = world.Put(new Npc(world.physics_world, 5, world.data->GetNextID(), NPC_DRONE, {250, -125, 62.5f}));
    Passes(*world.data, 1);
    // Each pass takes 0.0005 off, so 1 lasts 2000 passes.
    EXPECT_FLOAT_EQ(drone->GetHealth(), 1 - 0.0005f);
    Passes(*world.data, 1998);
    // After 1999 passes, 0.0005 remains and the drone is still alive and alone.
    ASSERT_EQ(world.Objects(), std::vector<Object*>{drone});
    EXPECT_GT(drone->GetHealth(), 0.0f);
    EXPECT_TRUE(drone->IsAlive());

    Passes(*world.data, 1);
    EXPECT_FALSE(drone->IsAlive());
    const std::vector<Explosion*> explosions = world.Explosions();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0]->GetExplosionType(), EXPLOSION_DRONE);
    // The explosion takes the worn-out drone as its parent and has no owner.
    EXPECT_EQ(explosions[0]->GetParent(), drone);
    EXPECT_EQ(explosions[0]->GetOwner(), 0u);
    EXPECT_TRUE(VectorEq(explosions[0]->physics.GetPosition(), {250, -125, 62.5}));
    // Nobody is rewarded for a drone that wore out.
    EXPECT_EQ(world.data->GetUserData(5)->GetCredits(), 0);
    EXPECT_EQ(world.data->GetUserData(5)->GetExperience(), 0);
}

TEST(HandleObjects, NpcWithoutHealthExplodesByItsKindOnce)
{
    const struct
    {
        char npc;
        char explosion;
    } kinds[] = {{NPC_THORNBACK, EXPLOSION_THORNBACK},
                 {NPC_DRONE, EXPLOSION_DRONE},
                 {NPC_BREEDER, EXPLOSION_BREEDER},
                 {NPC_BREED, EXPLOSION_BREED},
                 {NPC_THORNBACK_KING, EXPLOSION_THORNBACK_KING}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(int(kind.npc));
        Scene world;
        Npc* npc = world.Put(new Npc(world.physics_world, 0, world.data->GetNextID(), kind.npc, {123.5f, -4, 8}));
        npc->SetHealth(0);
        // Health 0 makes this one pass kill the NPC and create its explosion.
        HandleObjects(*world.data);
        EXPECT_FALSE(npc->IsAlive());
        std::vector<Explosion*> explosions = world.Explosions();
        ASSERT_EQ(explosions.size(), 1u);
        EXPECT_EQ(explosions[0]->GetExplosionType(), kind.explosion);
        EXPECT_EQ(explosions[0]->GetParent(), npc);
        EXPECT_TRUE(VectorEq(explosions[0]->physics.GetPosition(), {123.5, -4, 8}));
        EXPECT_EQ(explosions[0]->GetNormal()->x, 0.0f);
        // The explosion was reached in the pass that made it.
        EXPECT_EQ(explosions[0]->GetFrame(), 1);

        HandleObjects(*world.data);
        // A second pass adds no second explosion for the same NPC.
        EXPECT_EQ(world.Explosions().size(), 1u);
    }
}

TEST(HandleObjects, LiveNpcWithHealthIsLeftAlone)
{
    Scene world;
    Npc* npc = world.Put(new Npc(world.physics_world, 0, world.data->GetNextID(), NPC_THORNBACK, {}));
    npc->SetHealth(0.25f);
    // Unlike a drone, a thornback with health loses none over ten passes.
    Passes(*world.data, 10);
    EXPECT_EQ(npc->GetHealth(), 0.25f);
    EXPECT_TRUE(npc->IsAlive());
    EXPECT_EQ(world.Objects(), std::vector<Object*>{npc});
}

// ---- Ship states ----

TEST(HandleObjects, FiringStatesAreHeldFor11Passes)
{
    // States 1 to 4 each count frames 1 to 10, then the 11th pass resets state and frame to 0.
    for (char state = 1; state <= 4; state++)
    {
        SCOPED_TRACE(int(state));
        Scene world;
        Spaceship* ship = world.Put(
            new Spaceship(world.physics_world, world.data->GetUserData(2), 2, 2, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
        ship->SetShipState(state);
        for (int pass = 1; pass <= 10; pass++)
        {
            HandleObjects(*world.data);
            ASSERT_EQ(ship->GetShipState(), state) << pass;
            ASSERT_EQ(ship->GetShipFrame(), pass);
        }
        HandleObjects(*world.data);
        EXPECT_EQ(ship->GetShipState(), 0);
        EXPECT_EQ(ship->GetShipFrame(), 0);
    }
}

TEST(HandleObjects, IdleShipHasFrameZero)
{
    Scene world;
    Spaceship* ship = world.Put(
        new Spaceship(world.physics_world, world.data->GetUserData(2), 2, 2, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
    // A state-0 ship has its frame reset to 0 on the next pass.
    ship->SetShipFrame(7);
    HandleObjects(*world.data);
    EXPECT_EQ(ship->GetShipState(), 0);
    EXPECT_EQ(ship->GetShipFrame(), 0);
}

TEST(HandleObjectsDeathTest, UnknownShipStateEndsTheServer)
{
    // The threadsafe style reruns the test binary in a child process for the death test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Scene world;
    Spaceship* ship = world.Put(
        new Spaceship(world.physics_world, world.data->GetUserData(2), 2, 2, SHIP_CHEETAH, {}, 1, 1, 0, 0, 0, 0));
    ship->SetShipState(5);
    EXPECT_EXIT(
        {
            ReportFatalOnStderr();
            HandleObjects(*world.data);
        },
        ::testing::ExitedWithCode(1), "^Unknown ship state\\.\n$");
}
} // namespace
