/*
 * Wraps one rigid body of the ODE library: Physics owns `body_id` from CreateBody until its
 * destructor and passes each getter and setter through to the matching dBody call. CreateBody,
 * which InitializeShip calls, must come first, since every other method hands `body_id` to the
 * library. The getters return pointers into the body's own storage, so their values change as the
 * world steps and become invalid when the body is destroyed.
 */
#include "Flight/Physics.h"

#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <cmath>

Physics::~Physics()
{
    // An object that was never given a body is destroyed without a library call.
    if (body_id != nullptr)
        dBodyDestroy(body_id);
}

void Physics::CreateBody(dWorldID world)
{
    body_id = dBodyCreate(world);
}

void Physics::Weigh(float kilos)
{
    dMass mass;
    dMassSetZero(&mass);
    dBodyGetMass(body_id, &mass);
    // dMassAdjust scales both mass and inertia so that the total becomes `kilos`. A body of the
    // library's mass 1 given 120 kilos has its inertia scaled by 120.
    dMassAdjust(&mass, kilos);
    dBodySetMass(body_id, &mass);
}

BodyShape ShipShape(char ship_type)
{
    switch (ship_type)
    {
    case SHIP_CHEETAH: return {120, 1};
    case SHIP_BLACKBIRD: return {100, 1};
    case SHIP_MAMMOTH: return {120, 1};
    default: FatalExit(1, "Wrong sub type in spaceship\n");
    }
}

void Physics::InitializeShip(dWorldID world, char ship_type)
{
    CreateBody(world);
    // Only the mass of the shape is used here; this body gets no collision sphere.
    Weigh(ShipShape(ship_type).mass);
}

void Physics::SetPosition(double x, double y, double z)
{
    dBodySetPosition(body_id, x, y, z);
    // Placed runs after the library has moved the body, so an override sees the new position.
    Placed();
}

const double* Physics::GetPosition() const
{
    return dBodyGetPosition(body_id);
}

void Physics::SetRotation(double angle, double x, double y, double z)
{
    dQuaternion q = {angle, x, y, z};
    dBodySetQuaternion(body_id, q);
}

void Physics::SetRotation(const double* q)
{
    dBodySetQuaternion(body_id, q);
}

const double* Physics::GetRotation() const
{
    return dBodyGetQuaternion(body_id);
}

void Physics::SetLinearVelocity(double x, double y, double z)
{
    dBodySetLinearVel(body_id, x, y, z);
}

const double* Physics::GetLinearVelocity() const
{
    return dBodyGetLinearVel(body_id);
}

float Physics::GetLinearSpeed() const
{
    const double* v = GetLinearVelocity();
    // The speed is the Euclidean length of the velocity: (3, 4, 0) gives 5.
    return float(sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

void Physics::SetAngularVelocity(double x, double y, double z)
{
    dBodySetAngularVel(body_id, x, y, z);
}

const double* Physics::GetAngularVelocity() const
{
    return dBodyGetAngularVel(body_id);
}

void Physics::SetForce(double x, double y, double z)
{
    dBodySetForce(body_id, x, y, z);
}

const double* Physics::GetForce() const
{
    return dBodyGetForce(body_id);
}

void Physics::SetTorque(double x, double y, double z)
{
    dBodySetTorque(body_id, x, y, z);
}

const double* Physics::GetTorque() const
{
    return dBodyGetTorque(body_id);
}

void Physics::AddRelativeForce(double fx, double fy, double fz)
{
    dBodyAddRelForce(body_id, fx, fy, fz);
}

void Physics::AddRelativeForceAtPoint(double fx, double fy, double fz, double x, double y, double z)
{
    dBodyAddForceAtRelPos(body_id, fx, fy, fz, x, y, z);
}

void Physics::AddRelativeMoment(double x, double y, double z)
{
    dBodyAddRelTorque(body_id, x, y, z);
}

void Physics::GetBodyCoordinates(double& x, double& y, double& z) const
{
    dVector3 result;
    // The library call maps a world point into the body frame.
    dBodyGetPosRelPoint(body_id, x, y, z, result);
    x = result[0];
    y = result[1];
    z = result[2];
}

void Physics::GetRelativeCoordinates(double& x, double& y, double& z) const
{
    dVector3 result;
    dBodyGetRelPointPos(body_id, x, y, z, result);
    x = result[0];
    y = result[1];
    z = result[2];
}

void Physics::GetRotatedCoordinates(double& x, double& y, double& z) const
{
    // Mapping a body-frame point to the world and then subtracting the body's position leaves only
    // the rotation. For an unrotated body at (10, 0, 0), the direction (0, 1, 0) becomes (10, 1,
    // 0) and then (0, 1, 0) again.
    GetRelativeCoordinates(x, y, z);
    const double* position = GetPosition();
    x -= position[0];
    y -= position[1];
    z -= position[2];
}

void Physics::Disable()
{
    // The world's step leaves a disabled body where it is until Enable is called.
    dBodyDisable(body_id);
}

void Physics::Enable()
{
    dBodyEnable(body_id);
}
