/*
 * Checks that IsNearerThan gives the same answer as taking the square root of SquaredDistance and
 * comparing it with the reach. It checks this on hand-picked points at the edge and on many random
 * points placed just around it.
 */
#include "Objects/Distances.h"

#include "VectorChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
bool MeasuredWithTheRoot(const double* a, const double* b, double reach)
{
    // The reference is strict, so a point exactly at the reach is not nearer.
    return std::sqrt(SquaredDistance(a, b)) < reach;
}
}

TEST(Distances, NearerThanAgreesWithTheRootAtTheEdge)
{
    const double origin[3] = {0, 0, 0};
    struct Case
    {
        double x, y, z, reach;
    };
    // The cases sit on, just inside or just outside the reach, where the squared and rooted
    // comparisons could disagree through rounding.
    const Case cases[] = {
        {1000, 0, 0, 1000},                      // exactly at the reach: not nearer
        {std::nextafter(1000.0, 0), 0, 0, 1000}, // a hair inside
        {0, 0, 0, 1000},                         // the same place
        {600, 800, 0, 1000},                     // 3-4-5: exactly at the reach
        {600, 800, -1e-9, 1000},
        {5000, 0, 0, 2000}, // far
        {-1999.9999999, 0, 0, 2000},
    };
    for (const Case& c : cases)
    {
        const double b[3] = {c.x, c.y, c.z};
        EXPECT_EQ(IsNearerThan(origin, b, c.reach), MeasuredWithTheRoot(origin, b, c.reach))
            << c.x << " " << c.y << " " << c.z << " reach " << c.reach;
    }
}

TEST(Distances, NearerThanAgreesWithTheRootForPointsScatteredRoundTheReach)
{
    // Creatures keep 1000 to 5 × 2000 units apart, at any place in the world.
    std::mt19937_64 random(7);
    // The fixed seed 7 makes the points the same on every run.
    std::uniform_real_distribution<double> place(-200000, 200000), direction(-1, 1), wobble(-3e-9, 3e-9);
    // The last reach is a float product widened to double.
    const double reaches[] = {1000, 1500, 2000, 10000, 5 * 1234.5f};
    int nearer = 0;
    for (int i = 0; i < 200000; i++)
    {
        const double reach = reaches[i % 5];
        const double a[3] = {place(random), place(random), place(random)};
        double d[3] = {direction(random), direction(random), direction(random)};
        // Dividing by Length(d) makes d a unit direction, and the wobble of a few parts in a
        // billion puts b just inside or just outside the reach.
        const double scale = reach * (1 + wobble(random)) / Length(d);
        const double b[3] = {a[0] + d[0] * scale, a[1] + d[1] * scale, a[2] + d[2] * scale};
        const bool expected = MeasuredWithTheRoot(a, b, reach);
        ASSERT_EQ(IsNearerThan(a, b, reach), expected) << "case " << i;
        nearer += expected;
    }
    // The points straddle the edge: both answers are met often.
    EXPECT_GT(nearer, 50000);
    // Both bounds keep each answer at least a quarter of the 200000 cases.
    EXPECT_LT(nearer, 150000);
}
