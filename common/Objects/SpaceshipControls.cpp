/*
 * Turns a pilot's input into pushes on the ship's body. Key bits update hold counters that add
 * moments about the ship's y axis or change the drive speed. Drive eases that speed toward the
 * cruise level, clamps it and pushes forward, and mouse moves become moments about z and x. Each
 * fire button keeps a counter that spaces out shots.
 */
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
    // With interval 3 and the button held, the counter climbs 1, 2, 3, 4 after a shot. The fifth
    // tick sees 4 > 3 and fires, interval + 2 ticks after the last shot.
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

void Spaceship::Handling::KeyboardLeft(bool pressed, Physics& body)
{
    // The moment grows with the hold, at 2, 4 and so on, reaching 16 on the eighth tick and
    // staying there.
    if (HoldKey(pressed, &left, 8))
        body.AddRelativeMoment(0, -2.0 * left, 0);
}

void Spaceship::Handling::KeyboardRight(bool pressed, Physics& body)
{
    if (HoldKey(pressed, &right, 8))
        body.AddRelativeMoment(0, 2.0 * right, 0);
}

void Spaceship::Handling::KeyboardThrust(bool pressed)
{
    if (HoldKey(pressed, &thrust, 600))
        speed += 25.0f * float(thrust);
}

void Spaceship::Handling::KeyboardBrake(bool pressed)
{
    if (HoldKey(pressed, &brake, 100))
        speed -= 80.0f * float(brake);
}

void Spaceship::Handling::Keys(char keys, Physics& body)
{
    KeyboardLeft(keys & 1, body);
    KeyboardRight(keys & 2, body);
    KeyboardThrust(keys & 4);
    KeyboardBrake(keys & 8);
}

void Spaceship::Handling::Drive(char ship_type, int speed_skill, Physics& body)
{
    // A negative skill, from a hand-edited account, counts as none: it would make the top speed not a number,
    // and so no limit at all.
    const float speed_multiplier = float(pow(double(std::max(speed_skill, 0)) + 1, 0.13));
    // For example, a Cheetah at speed 0 moves (4000 - 0) / 40 = 100 toward its cruise level of
    // 4000 this tick.
    speed += (GetShipStabilizeSpeed(ship_type) - speed) / GetShipStabilizeRatio(ship_type);
    const float top_speed = GetShipMaximumSpeed(ship_type) * speed_multiplier;
    if (speed > top_speed)
        speed = top_speed;
    if (speed < 0)
        speed = 0;
    body.AddRelativeForce(0, speed, 0);
}

void Spaceship::Handling::MouseX(float x, Physics& body)
{
    body.AddRelativeMoment(0, 0, -120.0f * SaneSteering(x));
}

void Spaceship::Handling::MouseY(float y, Physics& body)
{
    body.AddRelativeMoment(120.0f * SaneSteering(y), 0, 0);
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
