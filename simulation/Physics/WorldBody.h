#pragma once

#include "Flight/Physics.h"
#include "Objects/Vectors.h"

class PhysicsWorld;

// How a body starts: where it is, how it is turned and how it moves, and the first push it gets (the force and
// torque in the body frame). The world's objects are placed, turned and set moving in single precision: a body
// takes each value rounded to float, whatever the caller worked it out in.
struct BodyState
{
    Vec3 position;
    Quat rotation;
    Vec3 linear_velocity;
    Vec3 angular_velocity;
    Vec3 force;
    Vec3 torque;
};

// One object's rigid body and collision sphere in a server's physics world. A placing of the body counts as a
// move of that world.
class WorldBody : public Physics
{
public:
    WorldBody() {}
    // Destroys the sphere, then the body.
    ~WorldBody() override;

    // A body in `world` for `parent`, the owning object its sphere reports in contacts, shaped as its kind is,
    // starting as `state` says (in single precision). A body made during a contact search gets its sphere into the
    // space after it.
    void Initialize(PhysicsWorld& world, void* parent, const BodyShape& shape, const BodyState& state);

    void DisableCollision();
    void EnableCollision();

    dGeomID GetGeom() const { return geom_id; }

private:
    void Placed() override;

    PhysicsWorld* physics_world = nullptr;
    dGeomID geom_id = nullptr;
};
