#pragma once

#include <ode/ode.h>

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

// One rigid body of the flight model: the client's model of its own ship, or (as a WorldBody) an object of the
// server's world.
class Physics
{
public:
    Physics() {}
    // Destroys the body.
    virtual ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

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

    dBodyID GetBody() const { return body_id; }

protected:
    // A new body of `world`, with the library's mass.
    void CreateBody(dWorldID world);
    // The body keeps the library's shape of inertia, scaled to the object's weight.
    void Weigh(float kilos);
    // Told after every SetPosition: a body of a world that counts its bodies' moves counts one there.
    virtual void Placed() {}

private:
    dBodyID body_id = nullptr;
};
