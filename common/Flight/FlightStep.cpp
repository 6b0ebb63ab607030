#include "Flight/FlightStep.h"

#include "Flight/Physics.h"

dWorldID CreateDynamicsWorld()
{
    // The library is set up once for the whole process, and stays up: worlds come and go in it.
    static const bool library_ready = [] {
        dInitODE();
        return true;
    }();
    (void)library_ready;
    return dWorldCreate();
}

void DampMotion(Physics& physics)
{
    const double factor = MOTION_KEPT_PER_TICK;
    const double* v = physics.GetLinearVelocity();
    physics.SetLinearVelocity(float(v[0] * factor), float(v[1] * factor), float(v[2] * factor));
    const double* w = physics.GetAngularVelocity();
    physics.SetAngularVelocity(float(w[0] * factor), float(w[1] * factor), float(w[2] * factor));
}
