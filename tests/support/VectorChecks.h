#pragma once

// Vectors and quaternions for checking where bodies are, how they move and turn and what pushes them, with the
// tolerances the checks use. A failed check prints both sides in full and names the components that are off:
//
//     EXPECT_TRUE(VectorNear(ship->physics.GetForce(), {0, 100, 0}, EXACT));

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <ostream>

// Results worked out in double precision from exact values (frame turns, sums of forces and torques): only the
// last bits can round, far below single-precision rounding.
constexpr double EXACT = 1e-9;

// A point, velocity, force or torque. ODE hands vectors out as three doubles; they read as one of these.
struct Vector
{
    double x = 0, y = 0, z = 0;

    constexpr Vector() = default;
    constexpr Vector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    Vector(const double* v) : x(v[0]), y(v[1]), z(v[2]) {}
};

// A rotation, real part first as ODE keeps it.
struct Quaternion
{
    double w = 1, x = 0, y = 0, z = 0;

    constexpr Quaternion() = default;
    constexpr Quaternion(double qw, double qx, double qy, double qz) : w(qw), x(qx), y(qy), z(qz) {}
    Quaternion(const double* q) : w(q[0]), x(q[1]), y(q[2]), z(q[3]) {}
};

inline std::ostream& operator<<(std::ostream& out, const Vector& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, const Quaternion& q)
{
    return out << "(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}

// `v` as it reads back after being handed over in single precision. The floats pass through memory: GCC 12 at -O2
// drops the round trip of neighbouring components to float and back once it packs them into one register.
inline Vector InSinglePrecision(const Vector& v)
{
    volatile float single[3] = {float(v.x), float(v.y), float(v.z)};
    return {single[0], single[1], single[2]};
}

inline double Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

inline double Distance(const Vector& a, const Vector& b)
{
    return Length({a.x - b.x, a.y - b.y, a.z - b.z});
}

inline Quaternion Conjugate(const Quaternion& q)
{
    return {q.w, -q.x, -q.y, -q.z};
}

// The rotation `a` after `b` (Hamilton's product, terms in ODE's order).
inline Quaternion Product(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z, a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x};
}

// The turn in radians that takes rotation `a` to rotation `b`, whatever the sign of either quaternion. Their
// lengths do not change it.
inline double AngleBetween(const Quaternion& a, const Quaternion& b)
{
    const Quaternion r = Product(b, Conjugate(a));
    return 2 * std::atan2(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), std::fabs(r.w));
}

namespace vector_checks
{
inline std::array<double, 3> Components(const Vector& v)
{
    return {v.x, v.y, v.z};
}

inline std::array<double, 4> Components(const Quaternion& q)
{
    return {q.w, q.x, q.y, q.z};
}

inline const char* Names(const Vector&)
{
    return "xyz";
}

inline const char* Names(const Quaternion&)
{
    return "wxyz";
}

// Components pass as EXPECT_NEAR passes them: off by no more than the tolerance for the expected component (a NaN
// never passes).
template <class T, class Tolerance>
::testing::AssertionResult ComponentsNear(const T& actual, const T& expected, Tolerance tolerance_for)
{
    const auto a = Components(actual), e = Components(expected);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (size_t k = 0; k < a.size(); k++)
    {
        const double off = std::fabs(a[k] - e[k]), tolerance = tolerance_for(e[k]);
        if (off <= tolerance)
            continue;
        if (result)
            result = ::testing::AssertionFailure() << actual << " is not " << expected << ":";
        else
            result << ";";
        result << " " << Names(actual)[k] << " is off by " << off << " (tolerance " << tolerance << ")";
    }
    return result;
}

template <class T>
::testing::AssertionResult ComponentsEqual(const T& actual, const T& expected)
{
    const auto a = Components(actual), e = Components(expected);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (size_t k = 0; k < a.size(); k++)
    {
        if (a[k] == e[k])
            continue;
        if (result)
            result = ::testing::AssertionFailure() << actual << " is not exactly " << expected << ":";
        else
            result << ",";
        result << " " << Names(actual)[k] << " differs";
    }
    return result;
}
} // namespace vector_checks

// Every component within `tolerance` of the expected one.
inline ::testing::AssertionResult VectorNear(const Vector& actual, const Vector& expected, double tolerance)
{
    return vector_checks::ComponentsNear(actual, expected, [tolerance](double) { return tolerance; });
}

// Every component within single-precision rounding of the expected one: for what was handed over as floats.
inline ::testing::AssertionResult VectorNearSingle(const Vector& actual, const Vector& expected)
{
    return vector_checks::ComponentsNear(actual, expected,
                                         [](double component) { return std::fabs(component) * FLT_EPSILON + EXACT; });
}

inline ::testing::AssertionResult VectorEq(const Vector& actual, const Vector& expected)
{
    return vector_checks::ComponentsEqual(actual, expected);
}

// Component by component, not the angle between: the sign of the quaternion counts.
inline ::testing::AssertionResult QuaternionNear(const Quaternion& actual, const Quaternion& expected, double tolerance)
{
    return vector_checks::ComponentsNear(actual, expected, [tolerance](double) { return tolerance; });
}

inline ::testing::AssertionResult QuaternionEq(const Quaternion& actual, const Quaternion& expected)
{
    return vector_checks::ComponentsEqual(actual, expected);
}
