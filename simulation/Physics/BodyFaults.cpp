/*
 * Screens bodies before the physics step. FindBodyFault runs a fixed order of checks and returns
 * the first failing reason. RemoveFaultyBodies walks the object list, skips objects without a
 * body, and logs and destroys each faulty one through the list.
 */
#include "Physics/BodyFaults.h"

#include "GameData/ServerGameData.h"
#include "Objects/Object.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Physics/WorldBody.h"

#include <cmath>
#include <cstdio>

namespace
{
bool AllFinite(const double* values, int count)
{
    for (int k = 0; k < count; k++)
        if (!std::isfinite(values[k]))
            return false;
    return true;
}

double Length(const double* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The physics library keeps every orientation at length 1; one far from it was never a rotation.
bool IsRotation(const double* q)
{
    // The squared length must lie strictly between 0.5 and 2: (1,0,0,0) gives 1 and passes, while
    // (0.6,0,0,0) gives 0.36 and fails.
    const double squared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    return squared > 0.5 && squared < 2;
}

const char* KindName(char object_type)
{
    switch (object_type)
    {
    case OBJECT_SPACESHIP: return "spaceship";
    case OBJECT_WEAPON: return "weapon";
    case OBJECT_STILL: return "still object";
    case OBJECT_EXPLOSION: return "explosion";
    case OBJECT_NPC: return "creature";
    default: return "object";
    }
}
} // namespace

const char* FindBodyFault(const Physics& physics)
{
    const double* position = physics.GetPosition();
    const double* velocity = physics.GetLinearVelocity();
    const double* spin = physics.GetAngularVelocity();
    const double* orientation = physics.GetRotation();
    // Finiteness is tested before the length limits because every comparison with NaN is false, so
    // a NaN position would slip past the distance test.
    if (!AllFinite(position, 3))
        return "position is not finite";
    if (!AllFinite(velocity, 3))
        return "velocity is not finite";
    if (!AllFinite(spin, 3))
        return "turning speed is not finite";
    if (!AllFinite(orientation, 4))
        return "orientation is not finite";
    if (!IsRotation(orientation))
        return "orientation is no rotation";
    // What the game pushed this tick is integrated by the next step.
    if (!AllFinite(physics.GetForce(), 3))
        return "force is not finite";
    if (!AllFinite(physics.GetTorque(), 3))
        return "torque is not finite";
    // Each limit applies to the vector's length, not to its single components.
    if (Length(position) > MAX_BODY_DISTANCE)
        return "position is absurdly far out";
    if (Length(velocity) > MAX_BODY_SPEED)
        return "speed is absurd";
    if (Length(spin) > MAX_BODY_SPIN)
        return "turning speed is absurd";
    return nullptr;
}

void RemoveFaultyBodies(ServerGameData* data)
{
    data->SelectFirstObject();
    // The loop ends when GetNextObject gives null.
    while (Object* object = data->GetNextObject())
    {
        const Physics* physics = GetPhysics(object);
        if (physics == nullptr)
            continue;
        const char* fault = FindBodyFault(*physics);
        if (fault == nullptr)
            continue;
        // The reason completes this sentence, as in "Removed weapon 12 from the world: its speed
        // is absurd."
        printf("Removed %s %u from the world: its %s.\n", KindName(object->GetObjectType()), object->GetID(), fault);
        // The list's own removal: explosions, missiles and creatures that point at it let go.
        data->DestroyObject(object);
    }
}
