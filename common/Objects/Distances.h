#pragma once

#include <cmath>

inline double SquaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Exactly std::sqrt(SquaredDistance(a, b)) < reach, rounding included. Most pairs a creature measures are far
// apart: those are settled without the root, and the margin leaves the few near the edge to the root.
inline bool IsNearerThan(const double* a, const double* b, double reach)
{
    const double squared = SquaredDistance(a, b);
    if (squared >= reach * reach * (1 + 1e-9))
        return false;
    return std::sqrt(squared) < reach;
}
