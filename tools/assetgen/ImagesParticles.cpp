// Particle and star sprites. They are drawn additively and tinted by the particle's colour, so the
// single-colour ones are grey images (alpha-only textures) and the coloured ones carry their own alpha.
// Every sprite fades to nothing before its border.
#include "DataFolder.h"
#include "ImageOps.h"

#include <algorithm>
#include <cmath>

using namespace imageops;

namespace
{
const float kPi = 3.14159265f;

// Position in the sprite: u, v in [-1, 1] from the centre, r the distance, angle around the centre.
struct Spot
{
    float u, v, r, angle;
};

Spot SpotAt(const Image& image, int x, int y)
{
    const float u = (x + 0.5f) / image.width * 2.0f - 1.0f;
    const float v = (y + 0.5f) / image.height * 2.0f - 1.0f;
    return {u, v, std::sqrt(u * u + v * v), std::atan2(v, u)};
}

// 1 inside, falling smoothly to 0 before the border.
float EdgeFade(float r)
{
    return 1.0f - SmoothStep(0.72f, 0.98f, r);
}

template <typename Shade>
Image Grey(int size, Shade shade)
{
    Image image(size, size, 1);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            const Spot s = SpotAt(image, x, y);
            SetGrey(image, x, y, shade(s) * EdgeFade(s.r));
        }
    return image;
}

// `shade` writes colour and returns alpha.
template <typename Shade>
Image Colored(int size, Shade shade)
{
    Image image(size, size, 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
        {
            const Spot s = SpotAt(image, x, y);
            Rgb c{0, 0, 0};
            const float alpha = shade(s, c) * EdgeFade(s.r);
            SetPixel(image, x, y, c, alpha);
        }
    return image;
}

float Gauss(float r, float width)
{
    return std::exp(-r * r / (width * width));
}

// A puff of smoke: a lumpy soft ball with billows inside.
float Smoke(const Spot& s, uint32_t seed)
{
    const float wobble = 0.18f * Fbm3(std::cos(s.angle) * 1.5f, std::sin(s.angle) * 1.5f, 0.5f, 3, seed);
    const float body = 1.0f - SmoothStep(0.2f, 0.85f + wobble, s.r);
    const float billows = 0.5f + 0.5f * Fbm3(s.u * 3.5f, s.v * 3.5f, 1.7f, 5, seed + 7);
    return Clamp01(body * (0.25f + 0.95f * billows));
}

// Colour ramp of fire by heat: dark red, orange, yellow, white.
Rgb Fire(float heat)
{
    if (heat < 0.35f)
        return Mix(Rgb{0.45f, 0.05f, 0.0f}, Rgb{1.0f, 0.35f, 0.05f}, heat / 0.35f);
    if (heat < 0.7f)
        return Mix(Rgb{1.0f, 0.35f, 0.05f}, Rgb{1.0f, 0.8f, 0.25f}, (heat - 0.35f) / 0.35f);
    return Mix(Rgb{1.0f, 0.8f, 0.25f}, Rgb{1.0f, 1.0f, 0.9f}, Clamp01((heat - 0.7f) / 0.3f));
}
}

bool WriteParticleImages(const DataFolder& data)
{
    // Flares, shots and the sun: a hot core in a wide halo.
    const Image flare = Grey(64, [](const Spot& s) {
        return Clamp01(Gauss(s.r, 0.16f) + 0.5f * Gauss(s.r, 0.42f) + 0.12f * Gauss(s.r, 0.8f));
    });

    // Engine glow: white-hot centre going blue towards the rim.
    const Image afterburner = Colored(64, [](const Spot& s, Rgb& c) {
        c = Mix(Rgb{1.0f, 1.0f, 1.0f}, Rgb{0.35f, 0.6f, 1.0f}, SmoothStep(0.05f, 0.55f, s.r));
        return Clamp01(Gauss(s.r, 0.22f) + 0.35f * Gauss(s.r, 0.55f));
    });

    const Image smoke1 = Grey(128, [](const Spot& s) { return Smoke(s, 101); });
    const Image smoke2 = Grey(128, [](const Spot& s) {
        // A looser puff made of two lobes.
        const Spot shifted{s.u * 1.1f + 0.1f, s.v * 0.95f, std::hypot(s.u * 1.1f + 0.1f, s.v * 0.95f), s.angle};
        return Clamp01(
            Smoke(shifted, 211) * 0.8f +
            0.35f * Smoke(Spot{s.u - 0.25f, s.v + 0.2f, std::hypot(s.u - 0.25f, s.v + 0.2f) * 1.4f, s.angle}, 307));
    });

    // Flame: turbulent fire, hottest in the middle.
    const Image flame = Colored(64, [](const Spot& s, Rgb& c) {
        const float turbulence = 0.5f + 0.5f * Fbm3(s.u * 3.0f, s.v * 3.0f, 4.2f, 5, 401);
        const float tongues = Fbm3(std::cos(s.angle) * 2.5f, std::sin(s.angle) * 2.5f, s.r * 2.0f, 4, 402);
        const float body = 1.0f - SmoothStep(0.1f, 0.75f, s.r * (1.0f - 0.6f * tongues) + 0.3f * (turbulence - 0.5f));
        const float heat = Clamp01(body * (0.5f + 0.8f * turbulence));
        c = Fire(heat);
        return Clamp01(heat * 1.3f);
    });

    // Nova: a bright shock ring with streaks, a pale fill and a small core.
    const Image nova = Colored(128, [](const Spot& s, Rgb& c) {
        const float streaks = 0.6f + 0.4f * Fbm3(std::cos(s.angle) * 2.0f, std::sin(s.angle) * 2.0f, 0.3f, 3, 503);
        const float ring = Gauss(s.r - 0.64f, 0.1f) * streaks;
        const float fill = 0.25f * (1.0f - SmoothStep(0.0f, 0.66f, s.r)) * (0.7f + 0.6f * streaks - 0.3f);
        const float core = Gauss(s.r, 0.12f);
        c = Mix(Rgb{0.75f, 0.85f, 1.0f}, Rgb{1.0f, 1.0f, 1.0f}, Clamp01(core + ring * 0.5f));
        return Clamp01(ring + fill + core);
    });

    // Light beams: a white core with a four-pointed glint, edged in cyan.
    const Image cluster_child = Colored(64, [](const Spot& s, Rgb& c) {
        const float rays = std::pow(std::fabs(std::cos(2.0f * s.angle)), 40.0f) * (1.0f - SmoothStep(0.0f, 0.9f, s.r));
        const float diagonal =
            0.5f * std::pow(std::fabs(std::sin(2.0f * s.angle)), 60.0f) * (1.0f - SmoothStep(0.0f, 0.5f, s.r));
        const float core = Gauss(s.r, 0.14f) + 0.4f * Gauss(s.r, 0.35f);
        c = Mix(Rgb{1.0f, 1.0f, 1.0f}, Rgb{0.45f, 0.95f, 1.0f}, SmoothStep(0.05f, 0.45f, s.r));
        return Clamp01(core + rays + diagonal);
    });

    // Thornicle: a spiky seed pod, yellow-green with a bright heart.
    const Image thornicle = Colored(64, [](const Spot& s, Rgb& c) {
        const float jag = 0.85f + 0.3f * HashUnit(int(std::floor((s.angle + kPi) / (2.0f * kPi) * 9.0f)), 0, 0, 601);
        const float spike = std::pow(std::fabs(std::cos(s.angle * 4.5f)), 6.0f);
        const float reach = 0.3f + 0.55f * spike * jag;
        const float body = 1.0f - SmoothStep(reach - 0.15f, reach, s.r);
        const float heart = Gauss(s.r, 0.2f);
        c = Mix(Rgb{0.55f, 0.9f, 0.2f}, Rgb{1.0f, 1.0f, 0.75f}, heart);
        return Clamp01(body * 0.75f + heart);
    });

    // Trails: a soft round glow without a hard core.
    const Image trail =
        Grey(64, [](const Spot& s) { return Clamp01(0.85f * Gauss(s.r, 0.4f) + 0.2f * Gauss(s.r, 0.15f)); });

    // Stars: a sharp point with a faint glint.
    const Image star = Grey(32, [](const Spot& s) {
        const float glint = 0.35f * (Gauss(s.u, 0.06f) * Gauss(s.v, 0.5f) + Gauss(s.v, 0.06f) * Gauss(s.u, 0.5f));
        return Clamp01(Gauss(s.r, 0.14f) + 0.3f * Gauss(s.r, 0.35f) + glint);
    });

    return Save(data, "Particles/flare.bmp", flare) && Save(data, "Particles/afterburner.bmp", afterburner) &&
           Save(data, "Particles/smoke1.bmp", smoke1) && Save(data, "Particles/smoke2.bmp", smoke2) &&
           Save(data, "Particles/flame.bmp", flame) && Save(data, "Particles/nova.bmp", nova) &&
           Save(data, "Particles/clusterChild.bmp", cluster_child) &&
           Save(data, "Particles/thornicle.bmp", thornicle) && Save(data, "Particles/trail.bmp", trail) &&
           Save(data, "Particles/star.bmp", star);
}
