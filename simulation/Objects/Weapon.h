#pragma once

#include "Objects/Object.h"
#include "Objects/Vectors.h"
#include "Physics/WorldBody.h"

class PhysicsWorld;

// A projectile in flight.
class Weapon : public Object
{
public:
    // A projectile of `world` at `position`, turned by `rotation` and flying at `velocity` (all taken in single
    // precision), homing on `homing_target` if it is a homing missile.
    Weapon(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char weapon_kind, const Vec3& position,
           const Quat& rotation, const Vec3& velocity, Object* homing_target);

    WorldBody physics;

    char GetWeaponType() const { return weapon_type; }
    // Flight time left: 1.0 at launch.
    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    bool IsAlive() const { return is_alive; }
    void Kill() { is_alive = false; }
    Object* GetLocked() const { return locked; }
    void SetLocked(Object* target) { locked = target; }

    // Ticks between shots and rounds spent per shot of a ship's weapon; 0 for the creatures' weapons.
    static int GetInterval(int weapon_type);
    static int GetShootCount(int weapon_type);

    // Steers towards the locked target, nose first.
    void HandleHoming();
    // Jitters the projectile's position a little.
    void JitterPosition();

private:
    bool is_alive = true;
    char weapon_type;
    float health = 1.0f;
    Object* locked; // the homing target; not owned
};
