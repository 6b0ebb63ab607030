#include "Objects/ObjectCodes.h"
#include "Objects/Spaceship.h"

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

bool FireControl(bool pressed, int interval, int* counter)
{
    if (pressed && *counter > interval)
    {
        *counter = 0;
        return true;
    }
    (*counter)++;
    return false;
}

// The steering movement the ship takes (see MAX_STEERING).
float SaneSteering(float movement)
{
    if (!std::isfinite(movement))
        return 0;
    return std::max(-Spaceship::MAX_STEERING, std::min(movement, Spaceship::MAX_STEERING));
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
    default:
        printf("Unknown ship type\n");
        return {0, 0, 1}; // no drive at all, and no division by zero
    }
}
}

void Spaceship::KeyboardLeft(bool pressed)
{
    if (HoldKey(pressed, &keyboard_left, 8))
        physics.AddRelativeMoment(0, -2.0 * keyboard_left, 0);
}

void Spaceship::KeyboardRight(bool pressed)
{
    if (HoldKey(pressed, &keyboard_right, 8))
        physics.AddRelativeMoment(0, 2.0 * keyboard_right, 0);
}

void Spaceship::KeyboardThrust(bool pressed)
{
    if (HoldKey(pressed, &keyboard_thrust, 600))
        speed += 25.0f * float(keyboard_thrust);
}

void Spaceship::KeyboardBrake(bool pressed)
{
    if (HoldKey(pressed, &keyboard_brake, 100))
        speed -= 80.0f * float(keyboard_brake);
}

void Spaceship::MouseX(float x)
{
    physics.AddRelativeMoment(0, 0, -120.0f * SaneSteering(x));
}

void Spaceship::MouseY(float y)
{
    physics.AddRelativeMoment(120.0f * SaneSteering(y), 0, 0);
}

bool Spaceship::LeftMouseClick(bool pressed, int interval)
{
    return FireControl(pressed, interval, &left_mouse_click);
}

bool Spaceship::RightMouseClick(bool pressed, int interval)
{
    return FireControl(pressed, interval, &right_mouse_click);
}

float Spaceship::GetShipMaximumSpeed(char ship_type)
{
    return PerformanceOf(ship_type).maximum_speed;
}

float Spaceship::GetShipStabilizeSpeed(char ship_type)
{
    return PerformanceOf(ship_type).stabilize_speed;
}

float Spaceship::GetShipStabilizeRatio(char ship_type)
{
    return PerformanceOf(ship_type).stabilize_ratio;
}
