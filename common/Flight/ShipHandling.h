#pragma once

#include "Flight/Physics.h"

// What the pilot's controls build up from tick to tick, and the rules that turn one tick of controls into
// pushes on a ship's body. The server's ships and the client's prediction of its own ship run the same rules.
struct ShipHandling
{
    int left = 0, right = 0, thrust = 0, brake = 0; // ticks each key has been held, up to its limit
    float speed = 0;                                // the drive

    // One tick of a held or released key: rolling ramps up over 8 ticks, thrust over 600, brake over 100.
    void KeyboardLeft(bool pressed, Physics& body);
    void KeyboardRight(bool pressed, Physics& body);
    void KeyboardThrust(bool pressed);
    void KeyboardBrake(bool pressed);
    // The four keys of one update: bit 1 rolls left, 2 right, 4 thrusts, 8 brakes.
    void Keys(char keys, Physics& body);
    // One tick of the drive: the speed settles a fortieth of the way towards the cruise level, stays under the
    // top speed (raised by the speed skill) and above 0, then pushes the body along its own forward axis.
    void Drive(char ship_type, int speed_skill, Physics& body);
    // One tick of steering: a turn about the ship's own z (x) and x (y) axes.
    static void MouseX(float x, Physics& body);
    static void MouseY(float y, Physics& body);

    // A steering movement is a fraction of the pilot's screen: beyond MAX_STEERING either way it counts as
    // MAX_STEERING, and an infinite value or one that is not a number steers nothing. (Unbounded, one enormous
    // value spins the ship so fast that its next touch flings both bodies beyond where the physics can place them.)
    static constexpr float MAX_STEERING = 4.0f;

    // The performance of each ship: top speed, cruise level and how slowly the speed settles to it.
    static float GetShipMaximumSpeed(char ship_type);
    static float GetShipStabilizeSpeed(char ship_type);
    static float GetShipStabilizeRatio(char ship_type);
};
