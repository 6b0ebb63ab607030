#pragma once

#include "Objects/Object.h"
#include "Objects/Vectors.h"
#include "Physics/WorldBody.h"

class PhysicsWorld;

// Meteors, pickups, the two bases and the lair.
class StillObject : public Object
{
public:
    // A still object of `world` at `position`, unturned, drifting at `velocity` and spinning at `spin` (all taken
    // in single precision).
    StillObject(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char still_object_kind,
                const Vec3& position, const Vec3& velocity = {}, const Vec3& spin = {});

    WorldBody physics;

    char GetType() const { return still_object_type; }
    float GetHealth() const { return health; }
    void SetHealth(float new_health) { health = new_health; }
    bool IsAlive() const { return is_alive; }
    void Kill() { is_alive = false; }
    // What a pickup gives when taken.
    float GetValue() const { return value; }
    void SetValue(float amount) { value = amount; }

private:
    char still_object_type;
    float health = 1.0f;
    bool is_alive = true;
    float value = 0;
};
