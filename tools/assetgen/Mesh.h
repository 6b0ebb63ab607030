#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A point or direction in the object's own frame: nose along +y, top along +z, right along +x.
struct V3
{
    double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
V3 Cross(V3 a, V3 b);
double Dot(V3 a, V3 b);
double Length(V3 a);
V3 Normalized(V3 a);
// Two unit vectors square to `axis` (a unit vector) and to each other, for rings round it.
void AxisFrame(V3 axis, V3& e1, V3& e2);

// One group of a model: its own vertices (each with its texture vertex) and triangles over them.
struct MeshPart
{
    std::string name;
    std::string material;
    std::vector<V3> points;
    std::vector<double> u, v;
    std::vector<int> triangles; // three local indices a triangle
    void Add(V3 p, double tu, double tv);
    void Triangle(int a, int b, int c); // dropped when it has no area
};

// A cross-section of a sweep: the ellipse c + e1 a cos + e2 b sin.
struct Ring
{
    V3 c;
    V3 e1{1, 0, 0}, e2{0, 0, 1};
    double a = 1, b = 1;
};
using RingAt = std::function<Ring(double t)>;                 // t in [0, 1] along the sweep
using Displace = std::function<V3(V3 p, double s, double t)>; // s in [0, 1] round the ring

// The swept surface of `along` x `around` cells; rings of zero size close the ends. Faces turn outwards.
MeshPart Sweep(const std::string& name, const std::string& material, int around, int along, const RingAt& ring,
               const Displace& displace = nullptr);
// A surface of revolution round the +y axis through `base`: profile (radius, y) pairs from back to front.
MeshPart Lathe(const std::string& name, const std::string& material, V3 base,
               const std::vector<std::pair<double, double>>& profile, int around, double squash_z = 1);
// A spike (cone) from `root` of radius r to `tip`.
MeshPart Spike(const std::string& name, const std::string& material, V3 root, V3 tip, double r, int around);
// An ellipsoid with radii (rx, ry, rz) round `c`, its surface moved along the normal by `bump` x noise.
MeshPart Blob(const std::string& name, const std::string& material, V3 c, V3 radii, int around, int along, double bump,
              uint32_t seed, double frequency);
// The mirror image through the x = 0 plane (winding kept outwards).
MeshPart MirrorX(const MeshPart& part, const std::string& name);
// Makes the faces turn outwards: reverses them when the enclosed volume comes out negative.
void TurnOutwards(MeshPart& part);

// Smooth deterministic noise in about [-1, 1]; several octaves.
double Noise(V3 p, uint32_t seed, int octaves = 3);

using Mesh = std::vector<MeshPart>;
