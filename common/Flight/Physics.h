#pragma once

#include <ode/ode.h>

// The one dynamics world, collision space and contact joint group, created by PhysicsModule.
extern dWorldID world_id;
extern dSpaceID space_id;
extern dJointGroupID contact_joints;
// Counts the changes of what is where: an object added to or removed from a world, a body placed, a step of
// the world. Whoever keeps positions from one call to the next compares it.
extern unsigned long long world_changes;
// Counts the moves only: a body placed, a step of the world. Positions kept beside objects that are added and
// removed with them stay true while it stands still.
extern unsigned long long bodies_moved;

// ODE refuses new spheres in a space while it searches that space for contacts. An object made during the search
// (a hit's explosion, a dropped reward, a mission object) gets its sphere outside the space; the sphere joins the
// space when Admit is called after the search, or when the next object is made outside a search.
class ContactSearch
{
public:
    // Marks the scope of one contact callback: the space is locked.
    ContactSearch() { depth++; }
    ~ContactSearch() { depth--; }
    ContactSearch(const ContactSearch&) = delete;
    ContactSearch& operator=(const ContactSearch&) = delete;

    static bool Running() { return depth > 0; }
    // Puts the waiting spheres into the space. Only when the space is not being searched.
    static void Admit();

private:
    static int depth;
};

// The collision sphere and weight of one kind of object. A blast's sphere (`collides` false) never touches
// anything, and its body keeps the library's mass of 1.
struct BodyShape
{
    double radius;
    float mass; // the game's masses are single-precision constants
    bool collides = true;
};

// The hull of each ship; a type the game does not know is a fatal error.
BodyShape ShipShape(char ship_type);

// One object's rigid body and collision sphere.
class Physics
{
public:
    Physics() {}
    // Destroys the sphere, then the body.
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // A body in the world's space for `parent`, the owning object its sphere reports in contacts, shaped as its
    // kind is. The force and torque are given in the body frame.
    void Initialize(void* parent, const BodyShape& shape, double x, double y, double z, double Ra, double Rx, double Ry,
                    double Rz, double Lx, double Ly, double Lz, double Ax, double Ay, double Az, double Fx, double Fy,
                    double Fz, double Tx, double Ty, double Tz);
    // A ship's body alone in `world`, weighed as the server weighs its ships, with no collision sphere: a model
    // of one ship that the client runs ahead of the server. Its place and motion are the caller's to set.
    void InitializeShip(dWorldID world, char ship_type);

    void SetPosition(double x, double y, double z);
    const double* GetPosition() const;
    // The four values are the quaternion's w, x, y, z as they stand (not an axis and an angle).
    void SetRotation(double angle, double x, double y, double z);
    void SetRotation(const double* q);
    const double* GetRotation() const;
    void SetLinearVelocity(double x, double y, double z);
    const double* GetLinearVelocity() const;
    float GetLinearSpeed() const;
    void SetAngularVelocity(double x, double y, double z);
    const double* GetAngularVelocity() const;
    void SetForce(double x, double y, double z);
    const double* GetForce() const;
    void SetTorque(double x, double y, double z);
    const double* GetTorque() const;

    // A force in the body frame at the centre of mass.
    void AddRelativeForce(double fx, double fy, double fz);
    // A force in the world frame at a point of the body frame.
    void AddRelativeForceAtPoint(double fx, double fy, double fz, double x, double y, double z);
    // A torque in the body frame.
    void AddRelativeMoment(double x, double y, double z);

    // World point -> the same point in the body frame.
    void GetBodyCoordinates(double& x, double& y, double& z) const;
    // Body-frame point -> world point.
    void GetRelativeCoordinates(double& x, double& y, double& z) const;
    // Body-frame direction -> world direction.
    void GetRotatedCoordinates(double& x, double& y, double& z) const;

    void Disable();
    void Enable();
    void DisableCollision();
    void EnableCollision();

    dBodyID GetBody() const { return body_id; }
    dGeomID GetGeom() const { return geom_id; }

private:
    dBodyID body_id = nullptr;
    dGeomID geom_id = nullptr;
};
