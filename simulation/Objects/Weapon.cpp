/*
 * Builds projectiles, gives the fire rates of the ship weapons and moves projectiles in flight.
 * Each HandleHoming call damps motion, thrusts along the nose and, while a target is locked, turns
 * towards it. locked is dereferenced on every such call, so it must never outlive its target.
 */
#include "Objects/Weapon.h"

#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Physics/BodyShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Weapon::Weapon(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char weapon_kind,
               const Vec3& position, const Quat& rotation, const Vec3& velocity, Object* homing_target)
    : Object(owner_id, object_id, OBJECT_WEAPON), weapon_type(weapon_kind), locked(homing_target)
{
    BodyState state;
    state.position = position;
    state.rotation = rotation;
    state.linear_velocity = velocity;
    physics.Initialize(world, this, BodyShapeOf(this), state);
}

namespace
{
// Missiles home on ships, still objects and creatures only.
const double* TargetPosition(Object* target)
{
    // Other targets, such as weapons or explosions, give null, and the missile then flies on
    // unsteered.
    const char type = target->GetObjectType();
    if (type != OBJECT_SPACESHIP && type != OBJECT_STILL && type != OBJECT_NPC)
        return nullptr;
    return GetPhysics(target)->GetPosition();
}

// Turning strength towards an offset: stronger the further off, up to a cap.
double SteeringStrength(double offset)
{
    // Full strength is reached at 50 units off: 20 units gives 0.002, and 50 or more gives 0.005.
    return std::min(std::fabs(offset) / 10000, 0.005);
}
}

int Weapon::GetInterval(int weapon_type)
{
    switch (weapon_type)
    {
    case WEAPON_FLARE: return 6;
    case WEAPON_HOMING_MISSILE: return 20;
    case WEAPON_ANTARES_DRONE: return 50;
    case WEAPON_LIGHTBEAMS: return 8;
    default: return 0;
    }
}

int Weapon::GetShootCount(int weapon_type)
{
    switch (weapon_type)
    {
    case WEAPON_FLARE: return 2;
    case WEAPON_HOMING_MISSILE: return 1;
    case WEAPON_ANTARES_DRONE: return 1;
    case WEAPON_LIGHTBEAMS: return 3;
    default: return 0;
    }
}

void Weapon::HandleHoming()
{
    const double* v = physics.GetLinearVelocity();
    // Each call keeps 90% of speed and spin, which bounds what the constant forward push below can
    // build up.
    physics.SetLinearVelocity(v[0] * 0.9, v[1] * 0.9, v[2] * 0.9);
    const double* w = physics.GetAngularVelocity();
    physics.SetAngularVelocity(w[0] * 0.9, w[1] * 0.9, w[2] * 0.9);
    physics.AddRelativeForce(0, 5, 0);
    if (locked == nullptr)
        return;
    const double* target = TargetPosition(locked);
    if (target == nullptr)
        return;

    double bx = target[0], by = target[1], bz = target[2];
    physics.GetBodyCoordinates(bx, by, bz);
    // Yaw about the body's z axis, pitch about its x axis; how far ahead the target is does not matter.
    double yaw = SteeringStrength(bx);
    // An offset of exactly 0 adds no moment. A target to the left (bx < 0) gets a positive z
    // moment.
    if (bx < 0)
        physics.AddRelativeMoment(0, 0, yaw);
    else if (bx > 0)
        physics.AddRelativeMoment(0, 0, -yaw);
    double pitch = SteeringStrength(bz);
    if (bz < 0)
        physics.AddRelativeMoment(-pitch, 0, 0);
    else if (bz > 0)
        physics.AddRelativeMoment(pitch, 0, 0);
}

void Weapon::JitterPosition()
{
    srand(unsigned(rand()));
    const double* position = physics.GetPosition();
    double jittered[3];
    for (int k = 0; k < 3; k++)
    {
        int r = rand() % 10000;
        // r runs from 0 to 9999, so each axis moves by (r / 1000 - 5) * 4, from -20 to just under
        // 20; r = 7500 gives +10.
        jittered[k] = position[k] + (r / 1000.0 - 5) * 4;
    }
    physics.SetPosition(jittered[0], jittered[1], jittered[2]);
}
