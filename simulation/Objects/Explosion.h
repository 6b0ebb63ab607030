#pragma once

#include "Flight/Physics.h"
#include "Objects/Object.h"

// A blast's direction.
struct BlastNormal
{
    float x, y, z;
};

// The end of something: it marks where its parent dies and removes the parent when its health runs out.
class Explosion : public Object
{
public:
    Explosion(unsigned int owner, unsigned int id, char explosion_type, Object* parent, float x, float y, float z,
              float nx, float ny, float nz);

    Physics physics;

    char GetExplosionType() const { return explosion_type; }
    char GetFrame() const { return frame; }
    void SetFrame(char value) { frame = value; }
    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    float GetRadius() const { return radius; }
    void SetRadius(float value) { radius = value; }
    // The direction of the blast; (0, 0, 0) for deaths.
    BlastNormal* GetNormal() { return &n; }
    const BlastNormal* GetNormal() const { return &n; }
    Object* GetParent() const { return parent; }
    void SetParent(Object* object) { parent = object; }

private:
    char explosion_type;
    char frame = 0; // ticks since creation
    float health = 1.0f;
    float radius = 1.0f;
    BlastNormal n;
    Object* parent; // not owned; destroyed by the physics step
};
