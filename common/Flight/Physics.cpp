#include "Flight/Physics.h"

#include "Objects/ObjectCodes.h"
#include "Platform/Fatal.h"

#include <algorithm>
#include <cmath>
#include <vector>

dWorldID world_id;
dSpaceID space_id;
unsigned long long world_changes = 0;
unsigned long long bodies_moved = 0;
dJointGroupID contact_joints;

int ContactSearch::depth = 0;

namespace
{
// Spheres made during a contact search, not yet in the space.
std::vector<dGeomID> waiting;

dGeomID NewSphere(double radius)
{
    if (ContactSearch::Running())
    {
        dGeomID sphere = dCreateSphere(nullptr, radius);
        waiting.push_back(sphere);
        return sphere;
    }
    ContactSearch::Admit();
    return dCreateSphere(space_id, radius);
}

// A body's mass keeps the library's default shape of inertia, scaled to the object's weight.
void Weigh(dBodyID body, float kilos)
{
    dMass mass;
    dMassSetZero(&mass);
    dBodyGetMass(body, &mass);
    dMassAdjust(&mass, kilos);
    dBodySetMass(body, &mass);
}
}

void ContactSearch::Admit()
{
    for (dGeomID sphere : waiting)
        dSpaceAdd(space_id, sphere);
    waiting.clear();
}

Physics::~Physics()
{
    if (geom_id != nullptr)
    {
        waiting.erase(std::remove(waiting.begin(), waiting.end(), geom_id), waiting.end());
        dGeomDestroy(geom_id);
    }
    if (body_id != nullptr)
        dBodyDestroy(body_id);
}

void Physics::Initialize(void* parent, const BodyShape& shape, double x, double y, double z, double Ra, double Rx,
                         double Ry, double Rz, double Lx, double Ly, double Lz, double Ax, double Ay, double Az,
                         double Fx, double Fy, double Fz, double Tx, double Ty, double Tz)
{
    body_id = dBodyCreate(world_id);
    geom_id = NewSphere(shape.radius);
    if (shape.collides)
        Weigh(body_id, shape.mass);
    else
        dGeomDisable(geom_id);

    SetPosition(x, y, z);
    SetRotation(Ra, Rx, Ry, Rz);
    SetLinearVelocity(Lx, Ly, Lz);
    SetAngularVelocity(Ax, Ay, Az);
    AddRelativeForce(Fx, Fy, Fz);
    AddRelativeMoment(Tx, Ty, Tz);

    dGeomSetData(geom_id, parent);
    dGeomSetBody(geom_id, body_id);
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
    body_id = dBodyCreate(world);
    Weigh(body_id, ShipShape(ship_type).mass);
}

void Physics::SetPosition(double x, double y, double z)
{
    dBodySetPosition(body_id, x, y, z);
    world_changes++;
    bodies_moved++;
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
    GetRelativeCoordinates(x, y, z);
    const double* position = GetPosition();
    x -= position[0];
    y -= position[1];
    z -= position[2];
}

void Physics::Disable()
{
    dBodyDisable(body_id);
}

void Physics::Enable()
{
    dBodyEnable(body_id);
}

void Physics::DisableCollision()
{
    if (dGeomIsEnabled(geom_id))
        dGeomDisable(geom_id);
}

void Physics::EnableCollision()
{
    if (!dGeomIsEnabled(geom_id))
        dGeomEnable(geom_id);
}
