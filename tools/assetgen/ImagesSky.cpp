// The sky box: six faces sampled from one function of the view direction, so the nebula and the stars run on
// across every edge of the cube.
#include "DataFolder.h"
#include "ImageOps.h"

#include <algorithm>
#include <cmath>

using namespace imageops;

namespace
{
const int kFaceSize = 512;

struct Vec
{
    float x, y, z;
};

Vec Normalize(Vec v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

float Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Point stars scattered over a 3D lattice: each cell may hold one star near the unit sphere. The result is
// the light at direction d (unit length) from the stars of this layer.
Rgb StarLayer(Vec d, float cells, float density, float size, float brightness, uint32_t seed)
{
    const float px = d.x * cells, py = d.y * cells, pz = d.z * cells;
    const int cx = int(std::floor(px)), cy = int(std::floor(py)), cz = int(std::floor(pz));
    Rgb light{0, 0, 0};
    for (int oz = -1; oz <= 1; oz++)
        for (int oy = -1; oy <= 1; oy++)
            for (int ox = -1; ox <= 1; ox++)
            {
                const int ix = cx + ox, iy = cy + oy, iz = cz + oz;
                if (HashUnit(ix, iy, iz, seed) > density)
                    continue;
                Vec star{ix + HashUnit(ix, iy, iz, seed + 1), iy + HashUnit(ix, iy, iz, seed + 2),
                         iz + HashUnit(ix, iy, iz, seed + 3)};
                const float radius = std::sqrt(Dot(star, star)) / cells;
                if (std::fabs(radius - 1.0f) > 0.5f / cells)
                    continue; // only stars in a thin shell around the sphere, so all directions get the same share
                star = Normalize(star);
                const float dx = d.x - star.x, dy = d.y - star.y, dz = d.z - star.z;
                const float distance2 = dx * dx + dy * dy + dz * dz;
                const float magnitude = HashUnit(ix, iy, iz, seed + 4);
                const float strength = brightness * (0.15f + 0.85f * magnitude * magnitude * magnitude);
                const float sigma = size * (0.7f + 0.8f * magnitude);
                const float glow = strength * std::exp(-distance2 / (2.0f * sigma * sigma));
                if (glow < 0.002f)
                    continue;
                // Colour by temperature: red dwarfs to blue giants.
                const float temperature = HashUnit(ix, iy, iz, seed + 5);
                Rgb tint = temperature < 0.25f   ? Rgb{1.0f, 0.72f, 0.55f}
                           : temperature < 0.55f ? Rgb{1.0f, 0.93f, 0.82f}
                           : temperature < 0.85f ? Rgb{0.9f, 0.95f, 1.0f}
                                                 : Rgb{0.7f, 0.82f, 1.0f};
                light = Add(light, Scale(tint, glow));
            }
    return light;
}
}

Rgb SkyColor(float x, float y, float z)
{
    const Vec d = Normalize({x, y, z});

    // Warped fractal clouds: the warp turns round blobs into streaks and curls.
    const float wx = Fbm3(d.x * 1.3f + 3.1f, d.y * 1.3f, d.z * 1.3f, 3, 11);
    const float wy = Fbm3(d.x * 1.3f, d.y * 1.3f + 7.7f, d.z * 1.3f, 3, 12);
    const float wz = Fbm3(d.x * 1.3f, d.y * 1.3f, d.z * 1.3f - 5.2f, 3, 13);
    const float qx = d.x * 2.0f + 1.6f * wx, qy = d.y * 2.0f + 1.6f * wy, qz = d.z * 2.0f + 1.6f * wz;

    const float mask = SmoothStep(-0.3f, 0.3f, Fbm3(d.x * 0.9f + 2.0f, d.y * 0.9f, d.z * 0.9f, 3, 27));
    const float warm = mask * SmoothStep(0.05f, 0.6f, Fbm3(qx, qy, qz, 6, 21));
    const float cold = mask * SmoothStep(0.0f, 0.55f, Fbm3(qx * 0.8f + 4.0f, qy * 0.8f, qz * 0.8f, 6, 22));
    const float dust = SmoothStep(0.6f, 1.0f, Ridged3(qx * 1.1f, qy * 1.1f, qz * 1.1f, 4, 23));
    const float fine = 0.75f + 0.5f * Fbm3(d.x * 14.0f, d.y * 14.0f, d.z * 14.0f, 3, 24);

    // A faint milky band along a great circle tilted against the ecliptic of the play field.
    const Vec band_normal = Normalize({0.25f, -0.35f, 1.0f});
    const float band_height = Dot(d, band_normal);
    const float band =
        std::exp(-band_height * band_height / 0.03f) * (0.6f + 0.4f * Fbm3(d.x * 5.0f, d.y * 5.0f, d.z * 5.0f, 4, 25));

    Rgb color{0.004f, 0.006f, 0.018f};
    color = Add(color, Scale(Rgb{0.05f, 0.07f, 0.16f}, 0.6f + 0.4f * Fbm3(d.x * 1.5f, d.y * 1.5f, d.z * 1.5f, 3, 26)));
    color = Add(color, Scale(Rgb{0.75f, 0.16f, 0.5f}, warm * 1.1f * fine));
    color = Add(color, Scale(Rgb{0.1f, 0.38f, 0.7f}, cold * 0.9f * fine));
    color = Add(color, Scale(Rgb{0.85f, 0.55f, 0.4f}, warm * cold * 0.35f));
    color = Add(color, Scale(Rgb{0.35f, 0.33f, 0.4f}, band * 0.35f));
    color = Scale(color, 1.0f - 0.55f * dust);

    // The sun's warm haze around its direction.
    const Vec sun = Normalize({22500.0f, 3875.0f, -2125.0f});
    const float toward_sun = Dot(d, sun);
    color = Add(color, Scale(Rgb{1.0f, 0.75f, 0.45f}, 0.35f * std::pow(std::max(toward_sun, 0.0f), 24.0f)));

    // Stars: a dense faint layer (richer inside the band) and a sparse bright one.
    color = Add(color, StarLayer(d, 110.0f, 0.1f + 0.45f * band, 0.0021f, 0.6f, 31));
    color = Add(color, StarLayer(d, 36.0f, 0.07f, 0.003f, 1.8f, 41));

    // Soft roll-off instead of clipping.
    return {1.0f - std::exp(-1.6f * color.r), 1.0f - std::exp(-1.6f * color.g), 1.0f - std::exp(-1.6f * color.b)};
}

bool WriteSkyBox(const DataFolder& data)
{
    // Each face's direction at texture coordinates (s, t): corner + s * along_s + t * along_t, matching the
    // corners and texture coordinates the renderer gives each face of the cube.
    struct Face
    {
        const char* file;
        Vec corner, along_s, along_t;
    };
    const Face faces[6] = {
        {"Backgrounds/1low.bmp", {-1, 1, 1}, {0, -2, 0}, {0, 0, -2}}, // -x
        {"Backgrounds/2low.bmp", {1, -1, 1}, {0, 2, 0}, {0, 0, -2}},  // +x
        {"Backgrounds/3low.bmp", {1, 1, 1}, {-2, 0, 0}, {0, 0, -2}},  // +y
        {"Backgrounds/4low.bmp", {1, -1, 1}, {-2, 0, 0}, {0, 2, 0}},  // top
        {"Backgrounds/5low.bmp", {-1, -1, -1}, {2, 0, 0}, {0, 2, 0}}, // bottom
        {"Backgrounds/6low.bmp", {-1, -1, 1}, {2, 0, 0}, {0, 0, -2}}, // -y
    };
    for (const Face& face : faces)
    {
        Image image(kFaceSize, kFaceSize, 3);
        for (int y = 0; y < kFaceSize; y++)
            for (int x = 0; x < kFaceSize; x++)
            {
                const float s = (x + 0.5f) / kFaceSize, t = (y + 0.5f) / kFaceSize;
                const Vec d{face.corner.x + s * face.along_s.x + t * face.along_t.x,
                            face.corner.y + s * face.along_s.y + t * face.along_t.y,
                            face.corner.z + s * face.along_s.z + t * face.along_t.z};
                SetPixel(image, x, y, SkyColor(d.x, d.y, d.z));
            }
        if (!Save(data, face.file, image))
            return false;
    }
    return true;
}
