#include "MeshShapes.h"
#include "ModelsBuild.h"

#include <cmath>
#include <string>

// Meteors, pickups, the two bases, the Thornback lair and the hangar deck. Still objects are drawn unturned.

namespace
{
const double kTwoPi = 6.28318530717959;

std::string Numbered(const char* name, int i)
{
    return name + std::to_string(i);
}
} // namespace

// A lumpy, irregular rock: large noise for the shape, finer noise for its craggy surface.
Mesh BuildMeteor(bool large)
{
    const double r = large ? 150 : 90;
    const uint32_t seed = large ? 51 : 52;
    MeshPart rock =
        Blob("Rock", "Rock", {0, 0, 0}, large ? V3{r * 0.88, r * 0.74, r * 0.66} : V3{r * 0.7, r * 0.9, r * 0.62},
             large ? 28 : 22, large ? 20 : 16, 0.3, seed, 1.3);
    for (V3& p : rock.points)
        p = p * (1 + 0.09 * Noise(p * (5.0 / r), seed + 10, 3));
    return {rock};
}

// Pickups: 0 a credit coin, 1 a medical cross, 2 a shield ring, 3 a tritium crystal cluster.
Mesh BuildPickup(int kind)
{
    Mesh mesh;
    switch (kind)
    {
    case 0:
        mesh.push_back(Lathe("Coin", "Gold", {0, 0, 0}, {{0, -6}, {28, -6}, {34, -3}, {34, 3}, {28, 6}, {0, 6}}, 32));
        mesh.push_back(Spike("StampFront", "Gold", {0, 5, 0}, {0, 14, 0}, 10, 4));
        mesh.push_back(Spike("StampBack", "Gold", {0, -5, 0}, {0, -14, 0}, 10, 4));
        break;
    case 1:
        mesh.push_back(Rod("Upright", "Medic", {0, 0, -34}, {0, 0, 34}, 10, 12));
        mesh.push_back(Rod("Crossbar", "Medic", {-34, 0, 0}, {34, 0, 0}, 10, 12));
        break;
    case 2:
        mesh.push_back(Torus("Ring", "ShieldGlow", {0, 0, 0}, 28, 6, 10, 32));
        mesh.push_back(Blob("Core", "ShieldGlow", {0, 0, 0}, {14, 14, 14}, 14, 10, 0, 1, 1));
        break;
    default:
        for (int i = 0; i < 6; ++i)
        {
            const double a = i * kTwoPi / 5;
            const V3 d = i == 0 ? V3{0, 0, 1} : Normalized(V3{std::cos(a), std::sin(a), 0.4});
            const double length = i == 0 ? 42 : 28 + 4 * (i % 3);
            mesh.push_back(Spike(Numbered("Crystal", i), "Tritium", d * -6, d * length, i == 0 ? 9 : 7, 6));
        }
        break;
    }
    return mesh;
}

// The Thornback lair: a swollen organic mound with chimneys and thorns.
Mesh BuildLair()
{
    Mesh mesh;
    mesh.push_back(Blob("Mound", "LairFlesh", {0, 0, -100}, {1300, 1300, 950}, 30, 22, 0.2, 59, 2.2));
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * kTwoPi / 6 + 0.3;
        const V3 d = Normalized(V3{std::cos(a), std::sin(a), 0.9});
        mesh.push_back(Lathe(Numbered("Chimney", i), "LairFlesh", {0, 0, 0},
                             {{0, 0}, {220, 0}, {170, 300}, {200, 420}, {140, 430}, {0, 360}}, 12));
        // Stand the chimney on the mound, leaning outwards along d.
        MeshPart& c = mesh.back();
        const V3 up = d, side = Normalized(Cross(up, {0, 0, 1})), front = Cross(side, up);
        for (V3& p : c.points)
            p = d * 1000 + side * p.x + up * p.y + front * p.z;
    }
    for (int i = 0; i < 10; ++i)
    {
        const double a = i * kTwoPi / 10;
        const V3 d = Normalized(V3{std::cos(a), std::sin(a), 0.15});
        mesh.push_back(Spike(Numbered("Thorn", i), "Bone", d * 1150, d * 1640, 90, 8));
    }
    return mesh;
}

// The Quasar Headquarters: a station with a central spindle, a habitat ring on four spokes and solar vanes.
Mesh BuildHeadquarters()
{
    Mesh mesh;
    mesh.push_back(Lathe("Spindle", "StationHull", {0, 0, 0},
                         {{0, -3400},
                          {500, -3300},
                          {700, -2400},
                          {1500, -1500},
                          {1700, -600},
                          {1700, 600},
                          {1500, 1500},
                          {700, 2400},
                          {500, 3300},
                          {0, 3400}},
                         32));
    mesh.push_back(Torus("Ring", "StationHull", {0, 0, 0}, 6600, 650, 14, 64));
    for (int i = 0; i < 4; ++i)
    {
        const double a = i * kTwoPi / 4 + 0.785;
        const V3 d{std::cos(a), 0, std::sin(a)};
        mesh.push_back(Rod(Numbered("Spoke", i), "StationHull", d * 1500, d * 6100, 260, 10));
    }
    for (int side = 0; side < 2; ++side)
    {
        const double s = side == 0 ? 1 : -1;
        mesh.push_back(Lathe(Numbered("Dock", side), "Nozzle", {0, s * 3400, 0},
                             {{0, -s * 10}, {350, s * 0}, {350, s * 300}, {0, s * 300}}, 16));
    }
    return mesh;
}

// The Sylan Mother: a vast living ship, a lumpy hull trailing tendrils, with glowing pods along its flanks.
Mesh BuildSylanMother()
{
    Mesh mesh;
    mesh.push_back(Blob("Hull", "SylanFlesh", {0, 1000, 0}, {6800, 10000, 5300}, 36, 28, 0.16, 54, 2.4));
    for (int i = 0; i < 6; ++i)
    {
        const double a = i * kTwoPi / 6;
        const V3 root{3400 * std::cos(a), -6500, 2800 * std::sin(a)};
        mesh.push_back(Sweep(Numbered("Tendril", i), "SylanFlesh", 10, 12, [=](double t) {
            Ring r;
            r.c = root + V3{1800 * t * std::cos(a) + 500 * std::sin(t * 6 + i), -4600 * t, 1400 * t * std::sin(a)};
            r.a = r.b = t >= 1 ? 0 : 900 * (1 - t) + 80;
            r.e1 = {1, 0, 0};
            r.e2 = {0, 0, 1};
            return r;
        }));
    }
    for (int i = 0; i < 8; ++i)
    {
        const double a = i * kTwoPi / 8;
        const V3 c{6700 * std::cos(a), 2500.0 * ((i % 3) - 1), 5200 * std::sin(a)};
        mesh.push_back(Blob(Numbered("Pod", i), "Tritium", c, {900, 1300, 900}, 12, 8, 0.1, 200 + i, 2));
    }
    return mesh;
}

// The hangar deck, built lying in its own x-z plane (the game stands it up): a tiled floor and three pads.
Mesh BuildHangarFloor()
{
    Mesh mesh;
    MeshPart floor{"Deck", "HangarDeck", {}, {}, {}, {}};
    const int cells = 16;
    const double half = 1200;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            floor.Add({-half + 2 * half * i / cells, 0, -half + 2 * half * j / cells}, double(i) / cells,
                      double(j) / cells);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
        {
            const int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
            floor.Triangle(a, b, c); // facing +y
            floor.Triangle(c, b, d);
        }
    mesh.push_back(floor);
    // The ship stands (x, y) on the deck end up at (x / 2, -y / 2) here once the game turns and stretches it.
    const V3 pads[3] = {{0, 0, 250}, {-216.5, 0, -125}, {216.5, 0, -125}};
    for (int i = 0; i < 3; ++i)
        mesh.push_back(
            Lathe(Numbered("Pad", i), "StationHull", pads[i], {{0, 0}, {110, 0}, {110, 6}, {95, 10}, {0, 10}}, 32));
    return mesh;
}
