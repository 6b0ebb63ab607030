#pragma once

#include "Objects/Object.h"
#include "Objects/Vectors.h"
#include "Physics/WorldBody.h"

class PhysicsWorld;

// A blast's direction.
struct BlastNormal
{
    float x, y, z;
};

// The end of something: it marks where its parent dies and removes the parent when its health runs out.
class Explosion : public Object
{
public:
    // An explosion of `world` at rest at `position` (taken in single precision), blasting along `normal`; a death's
    // normal is (0, 0, 0).
    Explosion(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char explosion_kind,
              Object* parent_object, const Vec3& position, const Vec3& normal = {});

    WorldBody physics;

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
