/*
 * Builds triangle meshes by sweeping a series of rings (centre, two axes, two radii) along a
 * parameter t and stitching neighbouring rings into quads, each split into two triangles. Lathe,
 * Spike and Blob each supply a ring function to Sweep, and Blob adds a noise displacement, where
 * Noise sums octaves of hashed value noise. After stitching, Sweep flips the winding when the
 * signed volume about the points' centroid is negative, so faces point outward. MirrorX reflects x
 * and swaps the winding to keep that orientation.
 */
#include "Mesh.h"

#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;

// Mixes three lattice coordinates and a seed into 32 bits, so the same inputs always give the same
// value and the noise is repeatable.
uint32_t Hash(int x, int y, int z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double Lattice(int x, int y, int z, uint32_t seed)
{
    // Maps the whole 32-bit range onto [-1, 1): 0 gives -1, 2147483648 gives 0.
    return Hash(x, y, z, seed) / 2147483648.0 - 1.0;
}

double Smooth(double t)
{
    // Zero slope at 0 and 1 hides the cell borders in the blend; for example 0.25 gives 0.15625.
    return t * t * (3 - 2 * t);
}

double ValueNoise(V3 p, uint32_t seed)
{
    const int ix = int(std::floor(p.x)), iy = int(std::floor(p.y)), iz = int(std::floor(p.z));
    const double fx = Smooth(p.x - ix), fy = Smooth(p.y - iy), fz = Smooth(p.z - iz);
    double result = 0;
    // The bits of k pick one of the eight cell corners; the eight weights sum to 1, so the result
    // stays in [-1, 1).
    for (int k = 0; k < 8; ++k)
    {
        const int dx = k & 1, dy = (k >> 1) & 1, dz = (k >> 2) & 1;
        const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy) * (dz ? fz : 1 - fz);
        result += w * Lattice(ix + dx, iy + dy, iz + dz, seed);
    }
    return result;
}
} // namespace

V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}
V3 Normalized(V3 a)
{
    const double l = Length(a);
    // A zero-length vector comes back unchanged instead of being divided by zero.
    return l > 0 ? a * (1 / l) : a;
}

double Noise(V3 p, uint32_t seed, int octaves)
{
    double sum = 0, amplitude = 1, norm = 0;
    // Each octave halves the amplitude, shifts the seed and scales by 2.03, so the lattices of
    // successive octaves do not line up; dividing by norm keeps the sum in [-1, 1].
    for (int o = 0; o < octaves; ++o)
    {
        sum += amplitude * ValueNoise(p, seed + uint32_t(o) * 101u);
        norm += amplitude;
        amplitude *= 0.5;
        p = p * 2.03;
    }
    return sum / norm;
}

void MeshPart::Add(V3 p, double tu, double tv)
{
    points.push_back(p);
    u.push_back(tu);
    v.push_back(tv);
}

void MeshPart::Triangle(int a, int b, int c)
{
    const V3 n = Cross(points[b] - points[a], points[c] - points[a]);
    // Zero-area triangles, such as those touching a ring collapsed to one point, are dropped;
    // their points stay in the list.
    if (Length(n) < 1e-9)
        return;
    triangles.insert(triangles.end(), {a, b, c});
}

void TurnOutwards(MeshPart& part)
{
    double volume = 0;
    // Sums a·(b×c) over all triangles, six times the signed volume seen from the origin; it is
    // only meaningful when the origin lies inside the shape.
    for (size_t i = 0; i + 2 < part.triangles.size(); i += 3)
        volume += Dot(part.points[part.triangles[i]],
                      Cross(part.points[part.triangles[i + 1]], part.points[part.triangles[i + 2]]));
    if (volume < 0)
        for (size_t i = 0; i + 2 < part.triangles.size(); i += 3)
            std::swap(part.triangles[i + 1], part.triangles[i + 2]);
}

MeshPart Sweep(const std::string& name, const std::string& material, int around, int along, const RingAt& ring,
               const Displace& displace)
{
    MeshPart part{name, material, {}, {}, {}, {}};
    for (int i = 0; i <= along; ++i)
    {
        const double t = double(i) / along;
        const Ring r = ring(t);
        for (int j = 0; j <= around; ++j)
        {
            const double s = double(j) / around;
            // The last column repeats angle 0, so the seam gets its own vertices with u = 1;
            // displace also sees s = 0 there, so seam points land in the same place.
            const double angle = 2 * kPi * (j == around ? 0 : s);
            V3 p = r.c + r.e1 * (r.a * std::cos(angle)) + r.e2 * (r.b * std::sin(angle));
            if (displace)
                p = displace(p, j == around ? 0 : s, t);
            part.Add(p, s, t);
        }
    }
    const int row = around + 1;
    for (int i = 0; i < along; ++i)
        for (int j = 0; j < around; ++j)
        {
            // With around = 8, row = 9, and i = 1, j = 2 gives a = 11, b = 12, c = 21, d = 20.
            const int a = i * row + j, b = a + 1, c = a + row + 1, d = a + row;
            part.Triangle(a, b, c);
            part.Triangle(a, c, d);
        }
    // The volume test needs a point inside: measure round the centre of the points.
    V3 centre;
    for (const V3& p : part.points)
        centre = centre + p;
    centre = centre * (1.0 / part.points.size());
    // Only a copy is moved to the centroid, so the returned points keep their place and only the
    // corrected triangle order is taken back.
    MeshPart moved = part;
    for (V3& p : moved.points)
        p = p - centre;
    TurnOutwards(moved);
    part.triangles = moved.triangles;
    return part;
}

MeshPart Lathe(const std::string& name, const std::string& material, V3 base,
               const std::vector<std::pair<double, double>>& profile, int around, double squash_z)
{
    const int along = int(profile.size()) - 1;
    return Sweep(name, material, around, along, [&](double t) {
        // t is i / along exactly, so rounding recovers the profile index; each pair is (radius,
        // height along y).
        const int i = int(std::lround(t * along));
        Ring r;
        r.c = base + V3{0, profile[i].second, 0};
        r.e1 = {1, 0, 0};
        r.e2 = {0, 0, 1};
        r.a = profile[i].first;
        r.b = profile[i].first * squash_z;
        return r;
    });
}

void AxisFrame(V3 axis, V3& e1, V3& e2)
{
    // The helper is never nearly parallel to the axis, so the cross product cannot vanish.
    const V3 helper = std::fabs(axis.z) < 0.9 ? V3{0, 0, 1} : V3{1, 0, 0};
    e1 = Normalized(Cross(axis, helper));
    e2 = Cross(axis, e1);
}

MeshPart Spike(const std::string& name, const std::string& material, V3 root, V3 tip, double r, int around)
{
    const V3 axis = Normalized(tip - root);
    V3 e1, e2;
    AxisFrame(axis, e1, e2);
    return Sweep(name, material, around, 3, [=](double t) {
        Ring ring;
        // With 3 steps: t = 0 is a zero ring at the root, t = 1/3 gives k = 0 and radius r, t =
        // 2/3 gives k = 0.5 and radius 0.425r, and t = 1 gives radius 0 at the tip.
        const double k = t < 0.34 ? 0 : (t - 1.0 / 3) * 1.5; // a closed root, then the taper
        ring.c = root + (tip - root) * k;
        ring.e1 = e1;
        ring.e2 = e2;
        ring.a = ring.b = t < 0.01 ? 0 : r * (1 - k) * (1 - k * 0.3);
        return ring;
    });
}

MeshPart Blob(const std::string& name, const std::string& material, V3 c, V3 radii, int around, int along, double bump,
              uint32_t seed, double frequency)
{
    return Sweep(
        name, material, around, along,
        [=](double t) {
            Ring r;
            const double phi = kPi * (t - 0.5);
            r.c = c + V3{0, radii.y * std::sin(phi), 0};
            r.a = radii.x * std::cos(phi);
            r.b = radii.z * std::cos(phi);
            // cos(±π/2) is not exactly zero in floating point, so the end rings are forced to a
            // point.
            if (t <= 0 || t >= 1)
                r.a = r.b = 0;
            return r;
        },
        [=](V3 p, double, double) {
            const V3 d = p - c;
            // Noise is sampled on radius-scaled coordinates, so the bump pattern keeps its layout
            // whatever the radii, and the point moves along its line from the centre.
            const V3 unit{d.x / radii.x, d.y / radii.y, d.z / radii.z};
            const double n = Noise(unit * frequency, seed);
            return c + d * (1 + bump * n);
        });
}

MeshPart MirrorX(const MeshPart& part, const std::string& name)
{
    MeshPart mirror = part;
    mirror.name = name;
    for (V3& p : mirror.points)
        p.x = -p.x;
    // Reflecting x reverses handedness, so swapping two indices keeps the faces pointing outward.
    for (size_t i = 0; i + 2 < mirror.triangles.size(); i += 3)
        std::swap(mirror.triangles[i + 1], mirror.triangles[i + 2]);
    return mirror;
}
