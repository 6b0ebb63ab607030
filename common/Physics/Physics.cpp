/*
 * Wraps the physics library for game objects. Initialize creates a body in the shared world, sizes
 * its sphere and mass from the object's kind and subtype, sets the starting motion, and links the
 * sphere to both the body and the object. Spheres made while ContactSearch::Running() is true stay
 * out of the space in a waiting list until Admit adds them. The destructor removes a sphere from
 * that list before destroying it. SetPosition counts each placement in world_changes and
 * bodies_moved.
 */
#include "Physics/Physics.h"

#include "Objects/Explosion.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"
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
    // Spheres queued by an earlier search are added first, so every sphere joins the space in the
    // order it was made.
    ContactSearch::Admit();
    return dCreateSphere(space_id, radius);
}

struct BodySize
{
    double radius;
    float mass; // the game's masses are single-precision constants
};

BodySize SpaceshipSize(char ship_type)
{
    switch (ship_type)
    {
    case SHIP_CHEETAH: return {120, 1};
    case SHIP_BLACKBIRD: return {100, 1};
    case SHIP_MAMMOTH: return {120, 1};
    default: FatalExit(1, "Wrong sub type in spaceship\n");
    }
}

BodySize StillObjectSize(char still_type)
{
    switch (still_type)
    {
    case STILL_LARGE_METEOR: return {150, 2};
    case STILL_SMALL_METEOR: return {90, 1.6f};
    case STILL_QUASAR_HQ: return {7700, 50000};
    case STILL_SYLAN_MOTHER: return {13000, 50000};
    case STILL_CREDITS:
    case STILL_HEALTH:
    case STILL_SHIELD:
    case STILL_TRITIUM: return {40, 2};
    case STILL_LAIR: return {1700, 1000};
    default: FatalExit(1, "Wrong sub type in still object: %d\n", still_type);
    }
}

BodySize WeaponSize(char weapon_type)
{
    switch (weapon_type)
    {
    // A Flare of mass 0.0002 is 5000 times lighter than a ship of mass 1, so the same force speeds
    // it up 5000 times more.
    case WEAPON_FLARE: return {35, 0.0002f};
    case WEAPON_THORNBACK_SHOT: return {35, 0.0002f};
    case WEAPON_HOMING_MISSILE: return {45, 0.0003f};
    case WEAPON_ANTARES_DRONE: return {40, 0.0002f};
    case WEAPON_LIGHTBEAMS: return {40, 0.0002f};
    case WEAPON_BREEDER_SHOT: return {40, 0.0002f};
    case WEAPON_KING_SHOT: return {40, 0.0004f};
    case WEAPON_BREED_SHOT: return {20, 0.0002f};
    default: FatalExit(1, "Wrong sub type in laser\n");
    }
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

BodySize NpcSize(char npc_type)
{
    switch (npc_type)
    {
    case NPC_THORNBACK: return {90, 1};
    case NPC_DRONE: return {60, 1};
    case NPC_BREEDER: return {140, 1};
    case NPC_BREED: return {80, 1};
    case NPC_THORNBACK_KING: return {260, 1};
    default: FatalExit(1, "Wrong sub type in npcs\n");
    }
}
}

void ContactSearch::Admit()
{
    // Each queued sphere is added once and the list is then emptied, so a second call adds
    // nothing.
    for (dGeomID sphere : waiting)
        dSpaceAdd(space_id, sphere);
    waiting.clear();
}

Physics::~Physics()
{
    // InitializeShip makes only a body and no sphere.
    if (geom_id != nullptr)
    {
        // Without this, a sphere still in the queue would be added to the space after it was
        // destroyed.
        waiting.erase(std::remove(waiting.begin(), waiting.end(), geom_id), waiting.end());
        dGeomDestroy(geom_id);
    }
    if (body_id != nullptr)
        dBodyDestroy(body_id);
}

void Physics::Initialize(void* parent, double x, double y, double z, double Ra, double Rx, double Ry, double Rz,
                         double Lx, double Ly, double Lz, double Ax, double Ay, double Az, double Fx, double Fy,
                         double Fz, double Tx, double Ty, double Tz)
{
    // The body exists before the switch runs, and an unknown kind or subtype below stops the
    // process.
    body_id = dBodyCreate(world_id);

    // parent must point to an Object-derived instance whose type code matches its real class,
    // because each case casts by that code.
    Object* object = static_cast<Object*>(parent);
    BodySize size {0, 0};
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: size = SpaceshipSize(static_cast<Spaceship*>(object)->GetShipType()); break;
    case OBJECT_STILL: size = StillObjectSize(static_cast<StillObject*>(object)->GetType()); break;
    case OBJECT_WEAPON: size = WeaponSize(static_cast<Weapon*>(object)->GetWeaponType()); break;
    case OBJECT_NPC: size = NpcSize(static_cast<Npc*>(object)->GetType()); break;
    case OBJECT_EXPLOSION:
    {
        Explosion* explosion = static_cast<Explosion*>(object);
        // The accepted codes run from EXPLOSION_FIRST to EXPLOSION_LAST, that is 71 through 87.
        if (explosion->GetExplosionType() < EXPLOSION_FIRST || explosion->GetExplosionType() > EXPLOSION_LAST)
            FatalExit(1, "Wrong sub type in explosion\n");
        // An explosion's reach is its radius field; its sphere never collides and its mass stays 1.
        geom_id = NewSphere(explosion->GetRadius());
        dGeomDisable(geom_id);
        break;
    }
    default: FatalExit(1, "Undefined object type in physics\n");
    }
    // Explosions made their sphere above. Every other kind gets a sphere of its table radius and
    // is weighed; a Large Meteor, for example, gets radius 150 and mass 2.
    if (object->GetObjectType() != OBJECT_EXPLOSION)
    {
        geom_id = NewSphere(size.radius);
        Weigh(body_id, size.mass);
    }

    SetPosition(x, y, z);
    // Ra, Rx, Ry and Rz are a quaternion in w, x, y, z order; Npc passes 1, 0, 0, 0, meaning no
    // turn.
    SetRotation(Ra, Rx, Ry, Rz);
    SetLinearVelocity(Lx, Ly, Lz);
    SetAngularVelocity(Ax, Ay, Az);
    // The relative force and moment act along the body's own axes, so the rotation set above
    // decides their world direction.
    AddRelativeForce(Fx, Fy, Fz);
    AddRelativeMoment(Tx, Ty, Tz);

    // Storing the object on the sphere lets code that holds only the sphere reach the game object
    // through dGeomGetData. Attaching the sphere to the body makes it follow the body.
    dGeomSetData(geom_id, parent);
    dGeomSetBody(geom_id, body_id);
}

void Physics::InitializeShip(dWorldID world, char ship_type)
{
    body_id = dBodyCreate(world);
    // This gives only a body with the ship's weight, in the world passed in: no sphere, no
    // placement and no counting.
    Weigh(body_id, SpaceshipSize(ship_type).mass);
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
    // For example, a velocity of (3, 4, 0) gives a speed of 5.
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
    // Turns a world point into the body's own frame.
    dBodyGetPosRelPoint(body_id, x, y, z, result);
    x = result[0];
    y = result[1];
    z = result[2];
}

void Physics::GetRelativeCoordinates(double& x, double& y, double& z) const
{
    dVector3 result;
    // Turns a point of the body's own frame into world coordinates.
    dBodyGetRelPointPos(body_id, x, y, z, result);
    x = result[0];
    y = result[1];
    z = result[2];
}

void Physics::GetRotatedCoordinates(double& x, double& y, double& z) const
{
    // Transforming as a point and then subtracting the body's position leaves only the rotation,
    // so a direction comes out turned but not moved.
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
    // The check makes a second call do nothing.
    if (dGeomIsEnabled(geom_id))
        dGeomDisable(geom_id);
}

void Physics::EnableCollision()
{
    if (!dGeomIsEnabled(geom_id))
        dGeomEnable(geom_id);
}
