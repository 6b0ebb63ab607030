// Head-up display pieces: the item panel (weapon panel above, speed bar band below), the marker arrows and
// the weapon icons.
#include "DataFolder.h"
#include "ImageOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace imageops;

namespace
{
// The panel texture is 256 x 256. The upper half is the weapon panel, shown 112 x 56 on screen, so one
// screen unit is 256 / 112 texels; the icons show through two windows, the ammunition counts sit below them.
const float kUnit = 256.0f / 112.0f;

float RoundBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Image ItemPanel()
{
    Image image(256, 256, 4);
    // Weapon panel outline: a plate with chamfered upper corners.
    const float plate[] = {3, 131, 252, 131, 252, 228, 226, 252, 29, 252, 3, 228};
    // Icon windows (screen x 12..44 and 68..100, y 12..44 inside the panel).
    const float window_y0 = 128 + 12 * kUnit, window_y1 = 128 + 44 * kUnit;
    const float windows[2][2] = {{12 * kUnit, 44 * kUnit}, {68 * kUnit, 100 * kUnit}};

    for (int y = 128; y < 256; y++)
        for (int x = 0; x < 256; x++)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = PolygonDistance(px, py, plate, 6);
            if (d > 1.0f)
                continue;
            // Brushed dark steel, lighter towards the top.
            const float grain = 0.04f * Noise3(px * 0.05f, py * 0.8f, 0.5f, 801);
            Rgb c = Mix(Rgb{0.07f, 0.09f, 0.13f}, Rgb{0.16f, 0.2f, 0.27f}, (py - 128.0f) / 128.0f);
            c = Add(c, Rgb{grain, grain, grain});
            float alpha = 0.8f;
            // Bevelled rim.
            const float rim = Clamp01(1.0f - std::fabs(d + 2.5f) / 2.0f);
            c = Mix(c, Rgb{0.45f, 0.7f, 0.85f}, rim * 0.9f);
            // Centre divider between the two windows with a small diamond.
            const float divider = Clamp01(1.5f - std::fabs(px - 128.0f)) * (py > 140 && py < 240 ? 1.0f : 0.0f);
            c = Mix(c, Rgb{0.3f, 0.45f, 0.55f}, divider);
            const float diamond = std::fabs(px - 128.0f) + std::fabs(py - 190.0f) - 7.0f;
            c = Mix(c, Rgb{0.55f, 0.85f, 1.0f}, Coverage(diamond));
            // Counter strips under the windows.
            for (const auto& w : windows)
            {
                const float strip = RoundBoxDistance(px, py, w[0] - 4, 136, w[1] + 4, window_y0 - 2, 4);
                if (strip < 0.0f)
                    c = Mix(c, Rgb{0.02f, 0.05f, 0.04f}, 0.8f * Coverage(strip));
                // Window: clear, with a lit frame around it.
                const float frame = RoundBoxDistance(px, py, w[0], window_y0, w[1], window_y1, 6);
                const float ring = Clamp01(1.0f - std::fabs(frame + 0.5f) / 2.0f);
                c = Mix(c, Rgb{0.55f, 0.9f, 1.0f}, ring);
                if (frame < -2.0f)
                    alpha = 0.0f;
                else if (frame < 0.0f)
                    alpha = std::max(ring, 0.8f * Clamp01(-frame));
            }
            SetPixel(image, x, y, c, alpha * Coverage(d));
        }

    // Speed bar band, t 0.25 to 0.5 (rows 64 to 127). The game shows the middle part of it, widening with the
    // speed: cool blue in the middle, turning hot towards the ends. Only rows up to the top of the band are
    // on screen; the glow is centred low in the visible part and fades out before the panel rows.
    for (int y = 64; y < 128; y++)
        for (int x = 0; x < 256; x++)
        {
            const float s = std::fabs((x + 0.5f) / 256.0f - 0.5f) * 2.0f; // 0 centre, 1 ends
            const float height = (y + 0.5f - 100.0f) / 9.0f;
            const float core = std::exp(-height * height);
            const float halo = 0.35f * std::exp(-height * height / 6.0f);
            const float tick = (x % 8 == 0 || x % 8 == 7) ? 0.55f : 1.0f;
            Rgb c = s < 0.5f ? Mix(Rgb{0.3f, 0.8f, 1.0f}, Rgb{0.4f, 1.0f, 0.5f}, s / 0.5f)
                             : Mix(Rgb{0.4f, 1.0f, 0.5f}, Rgb{1.0f, 0.35f, 0.15f}, (s - 0.5f) / 0.5f);
            c = Mix(c, Rgb{1, 1, 1}, 0.45f * core);
            const float fade = 1.0f - SmoothStep(118.0f, 127.0f, y + 0.5f);
            SetPixel(image, x, y, c, Clamp01((core * tick + halo) * fade));
        }
    return image;
}

// Marker arrow: an arrowhead pointing up, its tip at the middle of the top edge, with a soft glow.
Image Arrow(Rgb color)
{
    Image image(64, 64, 4);
    const float head[] = {32, 62, 58, 16, 32, 28, 6, 16};
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = PolygonDistance(px, py, head, 4);
            const float inside = Coverage(d);
            const float light = 0.6f + 0.4f * (py - 16.0f) / 46.0f;
            Rgb c = Scale(color, Clamp01(light));
            const float rim = Clamp01(1.0f - std::fabs(d + 1.5f) / 1.5f);
            const float spine = Clamp01(1.2f - std::fabs(px - 32.0f)) * (py > 30 && py < 58 ? 1.0f : 0.0f);
            c = Mix(c, Mix(color, Rgb{1, 1, 1}, 0.7f), std::max(rim, spine * 0.6f));
            const float glow = d > 0.0f ? 0.45f * std::exp(-d / 2.5f) : 0.0f;
            const float alpha = std::max(inside * 0.95f, glow) * (1.0f - SmoothStep(62.5f, 64.0f, py));
            SetPixel(image, x, y, d > 0.0f ? color : c, alpha);
        }
    return image;
}

// Weapon icons, 64 x 64, drawn in the panel windows.
Image FlareIcon()
{
    Image image(64, 64, 4);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const float u = x + 0.5f - 38.0f, v = y + 0.5f - 38.0f;
            // A bolt flying up and right, trailing a streak.
            const float along = (u + v) * 0.7071f, across = (u - v) * 0.7071f;
            const float streak =
                along < 0.0f ? std::exp(-across * across / (9.0f - along * 0.2f)) * std::exp(along / 22.0f) : 0.0f;
            const float r2 = u * u + v * v;
            const float core = std::exp(-r2 / 40.0f), halo = std::exp(-r2 / 160.0f);
            const Rgb c = Mix(Rgb{1.0f, 0.85f, 0.3f}, Rgb{1, 1, 0.9f}, core);
            SetPixel(image, x, y, c, Clamp01(core + 0.5f * halo + 0.7f * streak));
        }
    return image;
}

Image RocketIcon()
{
    Image image(64, 64, 4);
    // Exhaust glow behind the tail (lower left); the missile points up and right.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const float u = x + 0.5f - 14.0f, v = y + 0.5f - 14.0f;
            const float glow = std::exp(-(u * u + v * v) / 50.0f);
            SetPixel(image, x, y, Mix(Rgb{1.0f, 0.45f, 0.1f}, Rgb{1, 0.95f, 0.6f}, glow), glow * 0.95f);
        }
    const float body[] = {16, 24, 24, 16, 46, 38, 38, 46};
    const float nose[] = {46, 38, 56, 56, 38, 46};
    const float fin_a[] = {20, 20, 14, 8, 28, 14, 30, 22};
    const float fin_b[] = {20, 20, 8, 14, 14, 28, 22, 30};
    FillPolygon(image, fin_a, 4, Rgb{0.8f, 0.2f, 0.15f});
    FillPolygon(image, fin_b, 4, Rgb{0.8f, 0.2f, 0.15f});
    FillPolygon(image, body, 4, Rgb{0.78f, 0.8f, 0.84f});
    StrokeLine(image, 19, 22, 42, 45, 2.0f, Rgb{1, 1, 1}, 0.7f);
    FillPolygon(image, nose, 3, Rgb{0.9f, 0.25f, 0.2f});
    StrokeLine(image, 30, 34, 34, 30, 3.0f, Rgb{0.25f, 0.28f, 0.35f});
    return image;
}

Image DroneIcon()
{
    Image image(64, 64, 4);
    // Three arms with pods around a domed body with a blue eye.
    for (int k = 0; k < 3; k++)
    {
        const float angle = 1.5708f + k * 2.0944f;
        const float ex = 32 + 24 * std::cos(angle), ey = 32 + 24 * std::sin(angle);
        StrokeLine(image, 32, 32, ex, ey, 4.0f, Rgb{0.55f, 0.58f, 0.62f});
        FillCircle(image, ex, ey, 6.0f, Rgb{0.35f, 0.38f, 0.45f});
        FillCircle(image, ex, ey, 3.0f, Rgb{0.5f, 0.85f, 1.0f});
    }
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const float u = (x + 0.5f - 32.0f) / 14.0f, v = (y + 0.5f - 32.0f) / 14.0f;
            const float r2 = u * u + v * v;
            if (r2 > 1.2f)
                continue;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - r2));
            const float light = Clamp01(0.25f + 0.75f * (-0.4f * u + 0.5f * v + 0.75f * nz));
            BlendPixel(image, x, y, Scale(Rgb{0.75f, 0.78f, 0.85f}, light), Coverage((std::sqrt(r2) - 1.0f) * 14.0f));
        }
    FillCircle(image, 32, 32, 5.0f, Rgb{0.3f, 0.7f, 1.0f});
    FillCircle(image, 31, 33, 2.0f, Rgb{0.9f, 1.0f, 1.0f});
    return image;
}

Image LightbeamIcon()
{
    Image image(64, 64, 4);
    // Three parallel beams of light, fanning slightly, with bright heads.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            float light = 0.0f;
            for (int k = -1; k <= 1; k++)
            {
                const float ax = 14.0f + k * 6.0f, ay = 12.0f - k * 6.0f;
                const float bx = 46.0f + k * 9.0f, by = 44.0f - k * 9.0f;
                const float d = SegmentDistance(x + 0.5f, y + 0.5f, ax, ay, bx, by);
                const float head = std::hypot(x + 0.5f - bx, y + 0.5f - by);
                light += std::exp(-d * d / 3.0f) + 0.9f * std::exp(-head * head / 12.0f);
            }
            const Rgb c = Mix(Rgb{0.35f, 0.9f, 1.0f}, Rgb{1, 1, 1}, Clamp01(light - 0.6f));
            SetPixel(image, x, y, c, Clamp01(light));
        }
    return image;
}
}

bool WriteHudImages(const DataFolder& data)
{
    return Save(data, "Interface/item_panel.bmp", ItemPanel()) &&
           Save(data, "Interface/arrow_green.bmp", Arrow(Rgb{0.3f, 1.0f, 0.4f})) &&
           Save(data, "Interface/arrow_blue.bmp", Arrow(Rgb{0.35f, 0.6f, 1.0f})) &&
           Save(data, "Interface/arrow_gold.bmp", Arrow(Rgb{1.0f, 0.8f, 0.25f})) &&
           Save(data, "Interface/arrow_red.bmp", Arrow(Rgb{1.0f, 0.3f, 0.25f})) &&
           Save(data, "Interface/arrow_white.bmp", Arrow(Rgb{0.95f, 0.95f, 0.95f})) &&
           Save(data, "Interface/flare_item.bmp", FlareIcon()) &&
           Save(data, "Interface/rocket_item.bmp", RocketIcon()) &&
           Save(data, "Interface/drone_item.bmp", DroneIcon()) &&
           Save(data, "Interface/clusterChild_item.bmp", LightbeamIcon());
}
