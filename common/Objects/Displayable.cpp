/*
 * Turns a server snapshot record into what the client draws. Fill swaps in a new record while
 * keeping the object's owner and id, and clears selection and lock-on. The coordinate helpers
 * build a 3x3 matrix from the record's quaternion and apply it to directions, then add the
 * position for points.
 */
#include "Objects/Displayable.h"

#include "Objects/ObjectCodes.h"

#include <ode/ode.h>

Displayable::Displayable(const ObjectRecord& first_record)
    : Object(first_record.owner, first_record.id, OBJECT_DISPLAYABLE), record(first_record)
{}

void Displayable::Fill(const ObjectRecord& next_record)
{
    record = next_record;
    record.owner = GetOwner();
    record.id = GetID();
    selected = false;
    locked = 0;
}

Displayable::Rotation Displayable::GetRotationMatrix() const
{
    // ODE's conversion, so the client turns objects exactly as the server's bodies turn.
    const dQuaternion q = {GetRotationW(), GetRotationX(), GetRotationY(), GetRotationZ()};
    dMatrix3 r;
    dRfromQ(r, q);
    // dMatrix3 holds three rows of four doubles with the fourth of each unused, so indices 3, 7
    // and 11 are skipped.
    return {r[0], r[1], r[2], r[4], r[5], r[6], r[8], r[9], r[10]};
}

void Displayable::GetRotatedCoordinates(float& dx, float& dy, float& dz) const
{
    const Rotation r = GetRotationMatrix();
    // The inputs are copied first because dx is overwritten before dy and dz are computed from the
    // original x.
    const double x = dx, y = dy, z = dz;
    dx = float(r[0] * x + r[1] * y + r[2] * z);
    dy = float(r[3] * x + r[4] * y + r[5] * z);
    dz = float(r[6] * x + r[7] * y + r[8] * z);
}

void Displayable::GetRelativeCoordinates(float& px, float& py, float& pz) const
{
    GetRotatedCoordinates(px, py, pz);
    px += GetX();
    py += GetY();
    pz += GetZ();
}

void Displayable::GetPosition(float& px, float& py, float& pz) const
{
    px = GetX();
    py = GetY();
    pz = GetZ();
}

void Displayable::GetNormal(float& nx, float& ny, float& nz) const
{
    nx = GetNx();
    ny = GetNy();
    nz = GetNz();
}
