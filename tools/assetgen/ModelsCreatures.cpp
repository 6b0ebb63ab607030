#include "MeshShapes.h"
#include "ModelsBuild.h"

#include <cmath>
#include <string>

// The Thornbacks, the Breeder, its Breed and the Antares drone. Built nose +y, top +z.

namespace
{
using C = std::vector<std::pair<double, double>>;

std::function<double(double)> Flat(double value)
{
    return [value](double) { return value; };
}

std::string Numbered(const char* name, int i)
{
    return name + std::to_string(i);
}

// A row of spikes along the back and pairs along the flanks of a body of half width w and half height h.
void AddSpikes(Mesh& mesh, double y0, double y1, const std::function<double(double)>& w,
               const std::function<double(double)>& h, int dorsal, int flank, double length, double r, int around,
               const char* material)
{
    for (int i = 0; i < dorsal; ++i)
    {
        const double t = 0.2 + 0.6 * (i + 0.5) / dorsal;
        const double y = y0 + (y1 - y0) * t;
        const double top = h(t) * 0.85;
        const double l = length * (0.7 + 0.3 * std::sin(3.14159 * (t - 0.2) / 0.6));
        mesh.push_back(Spike(Numbered("Dorsal", i), material, {0, y, top}, {0, y - l * 0.5, top + l}, r, around));
    }
    for (int i = 0; i < flank; ++i)
    {
        const double t = 0.3 + 0.5 * (i + 0.5) / flank;
        const double y = y0 + (y1 - y0) * t;
        const double side = w(t) * 0.85;
        const MeshPart spike = Spike(Numbered("FlankRight", i), material, {side, y, 0},
                                     {side + length * 0.6, y - length * 0.4, length * 0.2}, r * 0.8, around);
        mesh.push_back(spike);
        mesh.push_back(MirrorX(spike, Numbered("FlankLeft", i)));
    }
}
} // namespace

// Thornback: a long segmented beast covered in thorns, its tail drawn out behind it.
Mesh BuildThornback(bool low)
{
    Mesh mesh;
    const double y0 = -140, y1 = 125;
    const auto w = Curve(C{{0, 3}, {0.3, 26}, {0.6, 34}, {0.85, 26}, {0.97, 12}, {1, 0}});
    const auto h = Curve(C{{0, 3}, {0.3, 22}, {0.6, 28}, {0.85, 22}, {0.97, 10}, {1, 0}});
    mesh.push_back(Creature("Body", "ThornbackHide", y0, y1, w, h, Flat(0), low ? 8 : 20, low ? 10 : 36, 0.18, 91, 12));
    AddSpikes(mesh, y0, y1, w, h, low ? 3 : 7, low ? 2 : 4, 42, 7, low ? 4 : 8, "Bone");
    const MeshPart jaw = Spike("JawRight", "Bone", {10, y1 - 20, -6}, {18, y1 + 22, -12}, 5, low ? 4 : 8);
    mesh.push_back(jaw);
    mesh.push_back(MirrorX(jaw, "JawLeft"));
    return mesh;
}

// Thornback King: far larger, plated in ridged armour, with a crest of horns and heavy jaws.
Mesh BuildThornbackKing(bool low)
{
    Mesh mesh;
    const double y0 = -360, y1 = 330;
    const auto base_w = Curve(C{{0, 8}, {0.3, 90}, {0.6, 110}, {0.85, 85}, {0.97, 40}, {1, 0}});
    const auto base_h = Curve(C{{0, 8}, {0.3, 70}, {0.6, 82}, {0.85, 65}, {0.97, 30}, {1, 0}});
    // Overlapping plates: each segment swells and steps back in.
    const auto w = [base_w](double t) { return base_w(t) * (0.86 + 0.22 * std::fmod(t * 9, 1.0)); };
    const auto h = [base_h](double t) { return base_h(t) * (0.86 + 0.22 * std::fmod(t * 9, 1.0)); };
    mesh.push_back(Creature("Body", "KingArmour", y0, y1, w, h, Flat(0), low ? 10 : 24, low ? 14 : 72, 0.1, 95, 10));
    AddSpikes(mesh, y0, y1, base_w, base_h, low ? 4 : 9, low ? 3 : 6, 150, 22, low ? 4 : 8, "Bone");
    for (int i = 0; i < (low ? 1 : 3); ++i)
    {
        const double x = (i - (low ? 0 : 1)) * 35.0;
        mesh.push_back(Spike(Numbered("Horn", i), "Bone", {x, y1 - 60, 45}, {x * 1.6, y1 + 40, 120}, 14, low ? 4 : 8));
    }
    const MeshPart jaw = Spike("JawRight", "Bone", {30, y1 - 50, -20}, {55, y1 + 60, -40}, 16, low ? 4 : 8);
    mesh.push_back(jaw);
    mesh.push_back(MirrorX(jaw, "JawLeft"));
    return mesh;
}

// Breeder: a swollen, veined sac taller than it is long, a small head in front, feelers hanging below.
Mesh BuildBreeder(bool low)
{
    Mesh mesh;
    mesh.push_back(Blob("Sac", "BreederFlesh", {0, -5, 10}, {72, 70, 118}, low ? 10 : 28, low ? 8 : 22, 0.12, 93, 2.5));
    mesh.push_back(Blob("Head", "BreederFlesh", {0, 58, -35}, {34, 28, 30}, low ? 8 : 16, low ? 6 : 12, 0.1, 94, 2));
    if (!low)
        for (int i = 0; i < 4; ++i)
        {
            const double a = 0.8 + i * 1.57;
            const V3 c{58 * std::cos(a), 40 * std::sin(a) - 5, 30 - 25.0 * (i % 2)};
            mesh.push_back(Blob(Numbered("Swelling", i), "BreederFlesh", c, {28, 28, 28}, 12, 8, 0.15, 100 + i, 2));
        }
    const int feelers = low ? 3 : 6;
    for (int i = 0; i < feelers; ++i)
    {
        const double a = i * 6.2832 / feelers;
        const V3 root{30 * std::cos(a), 30 * std::sin(a), -95};
        const V3 tip{48 * std::cos(a), 48 * std::sin(a) - 15, -132};
        mesh.push_back(Spike(Numbered("Feeler", i), "Bone", root, tip, 9, low ? 4 : 8));
    }
    return mesh;
}

// Breed: a small larva with a pointed head, two pairs of flapping fins and a tail sting.
Mesh BuildBreed(bool low)
{
    Mesh mesh;
    const auto w = Curve(C{{0, 2}, {0.3, 18}, {0.65, 26}, {0.9, 16}, {1, 0}});
    const auto h = Curve(C{{0, 2}, {0.3, 15}, {0.65, 20}, {0.9, 12}, {1, 0}});
    mesh.push_back(Creature("Body", "BreedHide", -80, 75, w, h, Flat(0), low ? 8 : 16, low ? 8 : 20, 0.12, 94, 8));
    for (int pair = 0; pair < 2; ++pair)
    {
        const double y = pair == 0 ? 25 : -15;
        const MeshPart fin = Wing(Numbered("FinRight", pair), "BreedHide", 15, pair == 0 ? 75 : 58,
                                  Curve(C{{0, 18}, {1, 6}}), Curve(C{{0, 3}, {1, 1}}), Curve(C{{0, y}, {1, y - 30}}),
                                  Curve(C{{0, 2}, {1, 14}}), low ? 6 : 10, low ? 3 : 6);
        mesh.push_back(fin);
        mesh.push_back(MirrorX(fin, Numbered("FinLeft", pair)));
    }
    mesh.push_back(Spike("Sting", "Bone", {0, -70, 0}, {0, -98, 8}, 6, low ? 4 : 8));
    return mesh;
}

// The Antares drone: a machine, a armoured ball in a guard ring, sensor eye in front, a thruster behind.
Mesh BuildDrone(bool low)
{
    Mesh mesh;
    mesh.push_back(Blob("Core", "DroneMetal", {0, 0, 0}, {24, 24, 24}, low ? 10 : 20, low ? 6 : 14, 0, 1, 1));
    mesh.push_back(Torus("Ring", "DroneMetal", {0, 0, 0}, 38, 5, low ? 6 : 10, low ? 12 : 32));
    mesh.push_back(Blob("Eye", "Canopy", {0, 20, 0}, {10, 8, 10}, low ? 6 : 12, low ? 4 : 8, 0, 1, 1));
    mesh.push_back(Nozzle("Thruster", {0, -27, 0}, 9, low ? 8 : 14));
    for (int i = 0; i < (low ? 2 : 4); ++i)
    {
        const double a = i * 6.2832 / (low ? 2 : 4) + 0.785;
        const V3 d{std::cos(a), 0, std::sin(a)};
        mesh.push_back(Rod(Numbered("Spoke", i), "DroneMetal", d * 20, d * 36, 3.5, low ? 4 : 8));
        if (!low)
            mesh.push_back(Spike(Numbered("Antenna", i), "DroneMetal", d * 40, d * 49 + V3{0, 8, 0}, 2.5, 6));
    }
    return mesh;
}
