// Full-screen pictures (main menu backdrop, studio splash) and the far-away pictures of the two bases.
#include "DataFolder.h"
#include "ImageOps.h"

#include <algorithm>
#include <cmath>

using namespace imageops;

namespace
{
const float kPi = 3.14159265f;

// The sky seen through a camera looking along +y (x right, z up) with the given half-width of view.
void PaintSkyView(Image& image, float yaw, float pitch, float half_width, float brightness)
{
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            const float u = ((x + 0.5f) / image.width * 2.0f - 1.0f) * half_width;
            const float v = ((y + 0.5f) / image.height * 2.0f - 1.0f) * half_width;
            // Camera frame: forward (0, 1, 0), right (1, 0, 0), up (0, 0, 1); then pitch, then yaw.
            const float fx = u, fy = 1.0f, fz = v;
            const float py = fy * cp - fz * sp, pz = fy * sp + fz * cp;
            const float dx = fx * cy - py * sy, dy = fx * sy + py * cy;
            SetPixel(image, x, y, Scale(SkyColor(dx, dy, pz), brightness));
        }
}

// A planet seen in part: a lit sphere with banded clouds and a thin atmosphere.
void PaintPlanet(Image& image, float cx, float cy, float radius, Rgb ground, Rgb air)
{
    const float lx = 0.75f, ly = 0.45f, lz = 0.48f; // light from the upper right, a little from the front
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            const float u = (x + 0.5f - cx) / radius, v = (y + 0.5f - cy) / radius;
            const float r = std::sqrt(u * u + v * v);
            if (r > 1.08f)
                continue;
            const float edge = (r - 1.0f) * radius;
            if (r <= 1.0f)
            {
                const float nz = std::sqrt(std::max(0.0f, 1.0f - r * r));
                const float light = std::max(0.0f, u * lx + v * ly + nz * lz);
                const float bands =
                    0.5f + 0.5f * Fbm3(u * 2.0f, v * 9.0f + 0.5f * Noise3(u * 3, v * 3, 1, 5), nz, 5, 901);
                Rgb c = Mix(ground, Rgb{0.9f, 0.85f, 0.8f}, SmoothStep(0.55f, 0.85f, bands) * 0.6f);
                c = Scale(c, 0.02f + 1.1f * light * (0.6f + 0.4f * bands));
                const float rim = std::pow(1.0f - nz, 3.0f) * SmoothStep(-0.2f, 0.4f, u * lx + v * ly);
                c = Add(c, Scale(air, rim * 0.9f));
                BlendPixel(image, x, y, c, Coverage(edge));
            }
            const float halo = std::exp(-std::max(edge, 0.0f) / (radius * 0.02f)) *
                               SmoothStep(-0.3f, 0.5f, (u * lx + v * ly) / std::max(r, 0.001f));
            if (edge > -1.0f)
                AddLight(image, x, y, Scale(air, 0.6f * halo));
        }
}

// A feather: a tapering leaf along a slightly curved shaft from base to tip, with barbs.
void PaintFeather(Image& image, float bx, float by, float tx, float ty, float width, float bend, Rgb color)
{
    const int steps = 24;
    float outline[4 * steps + 4];
    const float dx = tx - bx, dy = ty - by, length = std::hypot(dx, dy);
    const float nx = -dy / length, ny = dx / length;
    auto shaft = [&](float t, float& px, float& py) {
        const float curve = bend * std::sin(kPi * t);
        px = bx + dx * t + nx * curve;
        py = by + dy * t + ny * curve;
    };
    for (int k = 0; k <= steps; k++)
    {
        const float t = float(k) / steps;
        float px, py;
        shaft(t, px, py);
        const float w = width * std::pow(std::sin(kPi * std::min(1.0f, t * 0.9f + 0.05f)), 0.7f) * (1.0f - 0.35f * t);
        outline[2 * k] = px + nx * w;
        outline[2 * k + 1] = py + ny * w;
        outline[2 * (2 * steps + 1 - k)] = px - nx * w;
        outline[2 * (2 * steps + 1 - k) + 1] = py - ny * w;
    }
    FillPolygon(image, outline, 2 * steps + 2, color, 0.95f);
    // Barbs sweeping towards the tip, and the shaft.
    const Rgb dark = Scale(color, 0.55f);
    for (int k = 2; k < steps - 1; k += 2)
    {
        const float t = float(k) / steps;
        float px, py, qx, qy;
        shaft(t, px, py);
        shaft(std::min(1.0f, t + 0.12f), qx, qy);
        const float w = width * std::pow(std::sin(kPi * std::min(1.0f, t * 0.9f + 0.05f)), 0.7f) * (1.0f - 0.35f * t);
        const float wq = 0.85f * w;
        StrokeLine(image, px, py, qx + nx * wq, qy + ny * wq, 1.4f, dark, 0.8f);
        StrokeLine(image, px, py, qx - nx * wq, qy - ny * wq, 1.4f, dark, 0.8f);
    }
    float px = bx, py = by;
    for (int k = 1; k <= steps; k++)
    {
        float qx, qy;
        shaft(float(k) / steps, qx, qy);
        StrokeLine(image, px, py, qx, qy, 2.2f, Mix(color, Rgb{1, 1, 1}, 0.6f));
        px = qx;
        py = qy;
    }
}

// The studio's mark: a moth whose four wings are quill feathers, centred at (cx, cy), `size` across.
void PaintStudioMark(Image& image, float cx, float cy, float size)
{
    const float k = size / 300.0f;
    const Rgb gold{0.95f, 0.75f, 0.35f}, pale{1.0f, 0.9f, 0.65f};
    // Soft glow behind.
    for (int y = int(cy - size); y < int(cy + size); y++)
        for (int x = int(cx - size); x < int(cx + size); x++)
        {
            const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / size;
            if (x >= 0 && y >= 0 && x < image.width && y < image.height)
                AddLight(image, x, y, Scale(Rgb{0.35f, 0.22f, 0.1f}, std::exp(-r * r * 6.0f)));
        }
    for (int side = -1; side <= 1; side += 2)
    {
        PaintFeather(image, cx + side * 8 * k, cy + 10 * k, cx + side * 150 * k, cy + 120 * k, 34 * k, side * -12 * k,
                     gold);
        PaintFeather(image, cx + side * 8 * k, cy - 10 * k, cx + side * 110 * k, cy - 95 * k, 24 * k, side * 10 * k,
                     Scale(gold, 0.85f));
        // Antennae: thin feathered quills.
        PaintFeather(image, cx + side * 4 * k, cy + 48 * k, cx + side * 40 * k, cy + 120 * k, 5 * k, side * 6 * k,
                     pale);
    }
    // Body.
    for (int y = int(cy - 80 * k); y < int(cy + 60 * k); y++)
        for (int x = int(cx - 20 * k); x < int(cx + 20 * k); x++)
        {
            const float u = (x + 0.5f - cx) / (13 * k), v = (y + 0.5f - cy + 10 * k) / (60 * k);
            const float r = std::sqrt(u * u + v * v);
            const float shade = 0.55f + 0.45f * std::sqrt(std::max(0.0f, 1.0f - r * r)) - 0.2f * u;
            BlendPixel(image, x, y, Scale(pale, shade), Coverage((r - 1.0f) * 13 * k));
        }
    FillCircle(image, cx, cy + 52 * k, 11 * k, pale);
}

void PaintTitle(Image& image, float x, float y, float cap, bool centered)
{
    // A wide soft glow, then the letters with a cool gradient edge.
    for (int pass = 0; pass < 3; pass++)
    {
        const float spread = 6.0f - pass * 2.5f;
        for (int k = 0; k < 8; k++)
        {
            const float a = k * kPi / 4.0f;
            DrawText(image, "KORVANE", x + spread * std::cos(a), y + spread * std::sin(a), cap, Rgb{0.3f, 0.6f, 1.0f},
                     0.06f + 0.04f * pass, centered);
        }
    }
    DrawText(image, "KORVANE", x, y - 2, cap, Rgb{0.05f, 0.1f, 0.25f}, 0.8f, centered);
    DrawText(image, "KORVANE", x, y, cap, Rgb{0.92f, 0.96f, 1.0f}, 1.0f, centered);
}

Image MainMenu()
{
    Image image(1024, 1024, 3);
    PaintSkyView(image, 4.71f, 0.15f, 0.8f, 0.9f);
    PaintPlanet(image, 140.0f, -420.0f, 700.0f, Rgb{0.35f, 0.45f, 0.6f}, Rgb{0.35f, 0.65f, 1.0f});
    // The screen shows rows 0 to 767: the title stands in the upper right, the studio mark bottom right.
    PaintTitle(image, 700.0f, 630.0f, 78.0f, true);
    StrokeLine(image, 470.0f, 605.0f, 930.0f, 605.0f, 2.0f, Rgb{0.5f, 0.75f, 1.0f}, 0.6f);
    DrawText(image, "SPACE COMBAT", 700.0f, 575.0f, 16.0f, Rgb{0.7f, 0.8f, 0.95f}, 0.85f, true);
    PaintStudioMark(image, 960.0f, 62.0f, 62.0f);
    DrawText(image, "QUILLMOTH", 960.0f, 18.0f, 11.0f, Rgb{1.0f, 0.85f, 0.55f}, 0.9f, true);
    return image;
}

Image Splash()
{
    Image image(1024, 1024, 3);
    PaintSkyView(image, 2.4f, -0.4f, 0.7f, 0.35f);
    // Rows 148 to 915 are the splash screen, rows 0 to 767 the credits backdrop, whose text fills rows 110 to
    // 360: the mark and its lines stand above that, and still near the middle of the splash.
    PaintStudioMark(image, 512.0f, 640.0f, 250.0f);
    DrawText(image, "QUILLMOTH", 512.0f, 480.0f, 48.0f, Rgb{1.0f, 0.85f, 0.55f}, 1.0f, true);
    DrawText(image, "STUDIO", 512.0f, 442.0f, 20.0f, Rgb{0.9f, 0.8f, 0.6f}, 0.9f, true);
    DrawText(image, "PRESENTS  KORVANE", 512.0f, 385.0f, 18.0f, Rgb{0.75f, 0.85f, 1.0f}, 0.9f, true);
    return image;
}

// Shading of a sphere of the given centre and radius at (x, y): -1 outside, else the lit amount.
float SphereLight(float x, float y, float cx, float cy, float radius)
{
    const float u = (x - cx) / radius, v = (y - cy) / radius;
    const float r2 = u * u + v * v;
    if (r2 > 1.0f)
        return -1.0f;
    const float nz = std::sqrt(1.0f - r2);
    return Clamp01(0.12f + 0.88f * (0.6f * u + 0.45f * v + 0.66f * nz));
}

// The Quasar Headquarters from afar: a ring station around a hub, solar wings, running lights.
Image QuasarPicture()
{
    Image image(256, 256, 4);
    const float cx = 128, cy = 128;
    // Ring: a tilted torus drawn as an elliptic band, the far half first, hub, then the near half.
    auto ring = [&](bool near_half) {
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
            {
                const float u = (x + 0.5f - cx) / 100.0f, v = (y + 0.5f - cy) / 38.0f;
                const float r = std::sqrt(u * u + v * v);
                const bool is_near = y + 0.5f < cy;
                if (is_near != near_half)
                    continue;
                const float band = std::fabs(r - 1.0f) * 38.0f - 7.0f;
                if (band > 1.0f)
                    continue;
                const float light = 0.35f + 0.65f * Clamp01(0.5f + 0.5f * u) * (near_half ? 1.0f : 0.7f);
                const float segment = (int(std::floor((std::atan2(v, u) + kPi) * 12.0f / kPi)) % 2) ? 1.0f : 0.85f;
                BlendPixel(image, x, y, Scale(Rgb{0.75f, 0.8f, 0.88f}, light * segment), Coverage(band));
            }
    };
    ring(false);
    // Spokes and the solar wings.
    StrokeLine(image, cx - 100, cy, cx + 100, cy, 3.0f, Rgb{0.55f, 0.58f, 0.65f});
    StrokeLine(image, cx, cy - 38, cx, cy + 38, 3.0f, Rgb{0.55f, 0.58f, 0.65f});
    StrokeLine(image, cx, cy + 20, cx, cy + 110, 4.0f, Rgb{0.6f, 0.62f, 0.68f});
    const float wing_a[] = {cx - 40, cy + 80, cx - 6, cy + 80, cx - 6, cy + 104, cx - 40, cy + 104};
    const float wing_b[] = {cx + 6, cy + 80, cx + 40, cy + 80, cx + 40, cy + 104, cx + 6, cy + 104};
    FillPolygon(image, wing_a, 4, Rgb{0.15f, 0.25f, 0.55f});
    FillPolygon(image, wing_b, 4, Rgb{0.2f, 0.3f, 0.65f});
    for (int k = 0; k < 256 * 256; k++)
    {
        const int x = k % 256, y = k / 256;
        const float light = SphereLight(x + 0.5f, y + 0.5f, cx, cy, 30.0f);
        if (light >= 0.0f)
        {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - 30.0f;
            const float windows = (y % 5 == 0 && Hash3(x / 2, y, 0, 1201) % 3 == 0) ? 0.45f * light : 0.0f;
            BlendPixel(image, x, y,
                       Add(Scale(Rgb{0.82f, 0.85f, 0.9f}, light), Rgb{windows, windows * 0.8f, 0.2f * windows}),
                       Coverage(d));
        }
    }
    ring(true);
    // A faint glow so the station reads as a light in the distance.
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
        {
            const float u = (x + 0.5f - cx) / 110.0f, v = (y + 0.5f - cy) / 60.0f;
            const float halo =
                0.3f * std::exp(-(u * u + v * v) * 2.5f) *
                (1.0f - SmoothStep(0.9f, 1.0f, std::max(std::fabs(u) * 110.0f, std::fabs(v) * 60.0f) / 126.0f));
            if (GetAlpha(image, x, y) < halo)
                SetPixel(image, x, y, GetAlpha(image, x, y) > 0.0f ? GetRgb(image, x, y) : Rgb{0.6f, 0.75f, 1.0f},
                         halo);
        }
    // Docking beacon and running lights.
    FillCircle(image, cx, cy - 36, 3.5f, Rgb{0.5f, 1.0f, 0.6f});
    FillCircle(image, cx - 100, cy, 3.0f, Rgb{1.0f, 0.3f, 0.3f});
    FillCircle(image, cx + 100, cy, 3.0f, Rgb{0.4f, 1.0f, 0.4f});
    return image;
}

// The Sylan Mother from afar: a swollen organic hive with ribbed lobes, thorns and glowing pores.
Image SylanMotherPicture()
{
    Image image(256, 256, 4);
    const float cx = 128, cy = 124;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
        {
            const float u = x + 0.5f - cx, v = y + 0.5f - cy;
            const float angle = std::atan2(v, u), r = std::hypot(u, v);
            // Lumpy outline with thorns.
            const float lumps = 78.0f + 10.0f * Fbm3(std::cos(angle) * 2.0f, std::sin(angle) * 2.0f, 0.3f, 3, 1101);
            const float thorns = 34.0f * std::pow(std::max(0.0f, std::cos(angle * 7.0f + 0.4f)), 30.0f);
            const float edge = r - (lumps + thorns);
            if (edge > 1.5f)
                continue;
            const float depth = Clamp01(1.0f - r / (lumps + thorns));
            const float ribs = 0.5f + 0.5f * std::sin(angle * 14.0f + r * 0.08f);
            const float flesh = 0.5f + 0.5f * Fbm3(u * 0.04f, v * 0.04f, 2.0f, 5, 1102);
            const float light =
                Clamp01(0.15f + 0.9f * std::sqrt(depth) * Clamp01(0.55f + 0.5f * (u * 0.6f + v * 0.45f) / 90.0f));
            Rgb c = Mix(Rgb{0.3f, 0.08f, 0.22f}, Rgb{0.65f, 0.25f, 0.4f}, flesh);
            c = Scale(c, light * (0.75f + 0.25f * ribs));
            // Glowing pores.
            const float pores = SmoothStep(0.62f, 0.75f, 0.5f + 0.5f * Noise3(u * 0.09f, v * 0.09f, 7.0f, 1103));
            c = Add(c, Scale(Rgb{0.45f, 1.0f, 0.35f}, pores * depth * 0.9f));
            BlendPixel(image, x, y, c, Coverage(edge));
        }
    // A faint sickly halo.
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
        {
            const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float halo = 0.35f * std::exp(-std::max(0.0f, r - 80.0f) / 12.0f) * SmoothStep(122.0f, 100.0f, r);
            if (GetAlpha(image, x, y) < halo)
            {
                const float a = GetAlpha(image, x, y);
                const Rgb c = a > 0.0f ? GetRgb(image, x, y) : Rgb{0.5f, 0.9f, 0.4f};
                SetPixel(image, x, y, c, halo);
            }
        }
    return image;
}
}

bool WriteScreenImages(const DataFolder& data)
{
    return Save(data, "Backgrounds/main_menu.bmp", MainMenu()) && Save(data, "Interface/quillmoth.bmp", Splash()) &&
           Save(data, "Interface/quasar.bmp", QuasarPicture()) &&
           Save(data, "Interface/sylanMother.bmp", SylanMotherPicture());
}
