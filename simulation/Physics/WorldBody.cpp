#include "Physics/WorldBody.h"

#include "Physics/PhysicsWorld.h"

namespace
{
// Each value is rounded as it is handed to the body, never into a Vec3 of its own: GCC 12 at -O2 vectorises
// `Vec3{float(v.x), float(v.y), float(v.z)}` and leaves x and y unrounded.
float Single(double value)
{
    return float(value);
}
} // namespace

WorldBody::~WorldBody()
{
    if (geom_id != nullptr)
    {
        physics_world->ForgetSphere(geom_id);
        dGeomDestroy(geom_id);
    }
}

void WorldBody::Initialize(PhysicsWorld& world, void* parent, const BodyShape& shape, const BodyState& state)
{
    physics_world = &world;
    CreateBody(world.GetWorldID());
    geom_id = world.NewSphere(shape.radius);
    if (shape.collides)
        Weigh(shape.mass);
    else
        dGeomDisable(geom_id);

    const Vec3 &at = state.position, &velocity = state.linear_velocity, &spin = state.angular_velocity;
    const Quat& rotation = state.rotation;
    SetPosition(Single(at.x), Single(at.y), Single(at.z));
    SetRotation(Single(rotation.w), Single(rotation.x), Single(rotation.y), Single(rotation.z));
    SetLinearVelocity(Single(velocity.x), Single(velocity.y), Single(velocity.z));
    SetAngularVelocity(Single(spin.x), Single(spin.y), Single(spin.z));
    AddRelativeForce(Single(state.force.x), Single(state.force.y), Single(state.force.z));
    AddRelativeMoment(Single(state.torque.x), Single(state.torque.y), Single(state.torque.z));

    dGeomSetData(geom_id, parent);
    dGeomSetBody(geom_id, GetBody());
}

void WorldBody::Placed()
{
    physics_world->CountMove();
}

void WorldBody::DisableCollision()
{
    if (dGeomIsEnabled(geom_id))
        dGeomDisable(geom_id);
}

void WorldBody::EnableCollision()
{
    if (!dGeomIsEnabled(geom_id))
        dGeomEnable(geom_id);
}
