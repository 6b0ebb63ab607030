#pragma once

#include "Flight/Physics.h"
#include "Objects/Object.h"

// Meteors, pickups, the two bases and the lair.
class StillObject : public Object
{
public:
    StillObject(unsigned int owner, unsigned int id, char still_object_type, float x, float y, float z, float Lx,
                float Ly, float Lz, float Ax, float Ay, float Az);

    Physics physics;

    char GetType() const { return still_object_type; }
    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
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
