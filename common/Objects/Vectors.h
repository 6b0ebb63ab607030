#pragma once

// A point or a direction in the world, in world units.
struct Vec3
{
    double x = 0, y = 0, z = 0;
};

// A rotation as a unit quaternion, w first, as the physics library keeps it. The default turns nothing.
struct Quat
{
    double w = 1, x = 0, y = 0, z = 0;
};
