#include "Flight/ShipHandling.h"

#include "Objects/ObjectCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Adds one tick of holding to a key counter, up to its limit; a released key starts again from 0.
bool HoldKey(bool pressed, int* counter, int limit)
{
    if (!pressed)
    {
        *counter = 0;
        return false;
    }
    if (*counter < limit)
        (*counter)++;
    return true;
}

// The steering movement the ship takes (see MAX_STEERING).
float SaneSteering(float movement)
{
    if (!std::isfinite(movement))
        return 0;
    return std::max(-ShipHandling::MAX_STEERING, std::min(movement, ShipHandling::MAX_STEERING));
}

struct ShipPerformance
{
    float maximum_speed;
    float stabilize_speed;
    float stabilize_ratio;
};

ShipPerformance PerformanceOf(char ship_type)
{
    switch (ship_type)
    {
    case SHIP_CHEETAH: return {15000, 4000, 40};
    case SHIP_BLACKBIRD: return {20000, 5000, 40};
    case SHIP_MAMMOTH: return {10000, 3000, 40};
    default: printf("Unknown ship type\n"); return {0, 0, 1}; // no drive at all, and no division by zero
    }
}
}

void ShipHandling::KeyboardLeft(bool pressed, Physics& body)
{
    if (HoldKey(pressed, &left, 8))
        body.AddRelativeMoment(0, -2.0 * left, 0);
}

void ShipHandling::KeyboardRight(bool pressed, Physics& body)
{
    if (HoldKey(pressed, &right, 8))
        body.AddRelativeMoment(0, 2.0 * right, 0);
}

void ShipHandling::KeyboardThrust(bool pressed)
{
    if (HoldKey(pressed, &thrust, 600))
        speed += 25.0f * float(thrust);
}

void ShipHandling::KeyboardBrake(bool pressed)
{
    if (HoldKey(pressed, &brake, 100))
        speed -= 80.0f * float(brake);
}

void ShipHandling::Keys(char keys, Physics& body)
{
    KeyboardLeft(keys & 1, body);
    KeyboardRight(keys & 2, body);
    KeyboardThrust(keys & 4);
    KeyboardBrake(keys & 8);
}

void ShipHandling::Drive(char ship_type, int speed_skill, Physics& body)
{
    // A negative skill, from a hand-edited account, counts as none: it would make the top speed not a number,
    // and so no limit at all.
    const float speed_multiplier = float(pow(double(std::max(speed_skill, 0)) + 1, 0.13));
    speed += (GetShipStabilizeSpeed(ship_type) - speed) / GetShipStabilizeRatio(ship_type);
    const float top_speed = GetShipMaximumSpeed(ship_type) * speed_multiplier;
    if (speed > top_speed)
        speed = top_speed;
    if (speed < 0)
        speed = 0;
    body.AddRelativeForce(0, speed, 0);
}

void ShipHandling::MouseX(float x, Physics& body)
{
    body.AddRelativeMoment(0, 0, -120.0f * SaneSteering(x));
}

void ShipHandling::MouseY(float y, Physics& body)
{
    body.AddRelativeMoment(120.0f * SaneSteering(y), 0, 0);
}

float ShipHandling::GetShipMaximumSpeed(char ship_type)
{
    return PerformanceOf(ship_type).maximum_speed;
}

float ShipHandling::GetShipStabilizeSpeed(char ship_type)
{
    return PerformanceOf(ship_type).stabilize_speed;
}

float ShipHandling::GetShipStabilizeRatio(char ship_type)
{
    return PerformanceOf(ship_type).stabilize_ratio;
}
