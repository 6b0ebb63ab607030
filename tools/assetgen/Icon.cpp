// The icon menus and docks show for the game. Drawn once at 256 pixels; the small size is that picture shrunk,
// so both show the same ship and the small one stays smooth.
#include "Icon.h"

#include "ImageOps.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace imageops;

namespace
{
const float kCentre = 128.0f;
const float kDiscRadius = 121.0f;

// Deep space inside the disc: a blue-violet haze brighter towards the upper right, a few stars, and the cool rim
// the title glows with.
void PaintDisc(Image& image)
{
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            const float u = (x + 0.5f - kCentre) / kDiscRadius, v = (y + 0.5f - kCentre) / kDiscRadius;
            const float r = std::sqrt(u * u + v * v);
            const float edge = (r - 1.0f) * kDiscRadius;
            if (edge > 1.0f)
                continue;
            const float haze = 0.5f + 0.5f * Fbm3(u * 2.2f, v * 2.2f, 0.4f, 4, 1701);
            Rgb c =
                Mix(Rgb{0.03f, 0.04f, 0.09f}, Rgb{0.1f, 0.13f, 0.26f}, Clamp01(0.55f - 0.45f * r + 0.25f * (u + v)));
            c = Add(c, Scale(Rgb{0.22f, 0.12f, 0.35f}, 0.35f * SmoothStep(0.45f, 0.9f, haze)));
            if (Hash3(x / 2, y / 2, 0, 1703) % 160 == 0)
                c = Add(c, Scale(Rgb{0.8f, 0.85f, 1.0f}, 0.3f + 0.5f * HashUnit(x, y, 1, 1705)));
            const float rim = std::exp(-std::fabs(edge + 3.0f) / 2.2f);
            const float inner_glow = std::exp(-std::fabs(edge) / 14.0f) * 0.35f;
            c = Mix(c, Rgb{0.35f, 0.65f, 1.0f}, Clamp01(rim + inner_glow));
            SetPixel(image, x, y, c, Coverage(edge));
        }
}

// The fighter seen from above, nose up and to the right: swept wings, two engines, the canopy.
struct ShipFrame
{
    float cx, cy, along_x, along_y; // centre and unit nose direction
    float scale;                    // pixels a ship unit

    void Place(float sx, float sy, float& px, float& py) const
    {
        // Ship coordinates: x to its right, y towards its nose.
        px = cx + (sx * along_y + sy * along_x) * scale;
        py = cy + (-sx * along_x + sy * along_y) * scale;
    }
    void PlacePolygon(const float* ship, int n, float* out) const
    {
        for (int k = 0; k < n; k++)
            Place(ship[2 * k], ship[2 * k + 1], out[2 * k], out[2 * k + 1]);
    }
};

void PaintExhaust(Image& image, const ShipFrame& frame)
{
    for (int side = -1; side <= 1; side += 2)
    {
        float ex, ey;
        frame.Place(side * 11.0f, -70.0f, ex, ey);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
            {
                if (GetAlpha(image, x, y) <= 0.0f)
                    continue;
                // Along the flame (behind the nozzle) and across it.
                const float dx = x + 0.5f - ex, dy = y + 0.5f - ey;
                const float behind = -(dx * frame.along_x + dy * frame.along_y);
                const float across = dx * frame.along_y - dy * frame.along_x;
                if (behind < -6.0f)
                    continue;
                const float length = std::max(behind, 0.0f);
                const float width = 5.0f + 0.12f * length;
                const float flame = std::exp(-across * across / (width * width)) * std::exp(-length / 38.0f);
                const float core = std::exp(-(across * across + length * length * 0.3f) / 30.0f);
                AddLight(image, x, y, Scale(Mix(Rgb{1.0f, 0.45f, 0.1f}, Rgb{1.0f, 0.95f, 0.6f}, core), flame));
            }
    }
}

void PaintShip(Image& image, const ShipFrame& frame)
{
    // The right half of the outline from the nose back to the middle of the tail; the left half mirrors it.
    constexpr float right_half[] = {0, 92, 7, 64, 12, 26, 15, 6, 66, -42, 68, -54, 58, -56, 20, -42, 17, -66, 5, -66};
    constexpr int half_points = int(sizeof(right_half) / sizeof(right_half[0])) / 2;
    constexpr int hull_points = 2 * half_points - 1; // the nose is on the middle line once
    float hull[2 * hull_points];
    for (int k = 0; k < half_points; k++)
    {
        hull[2 * k] = right_half[2 * k];
        hull[2 * k + 1] = right_half[2 * k + 1];
    }
    for (int k = 1; k < half_points; k++)
    {
        hull[2 * (hull_points - k)] = -right_half[2 * k];
        hull[2 * (hull_points - k) + 1] = right_half[2 * k + 1];
    }
    float placed[2 * hull_points];
    frame.PlacePolygon(hull, hull_points, placed);
    // A dark edge first, so the hull stands out of the haze at the small size too.
    for (int k = 0; k < hull_points; k++)
    {
        const int next = (k + 1) % hull_points;
        StrokeLine(image, placed[2 * k], placed[2 * k + 1], placed[2 * next], placed[2 * next + 1], 5.0f,
                   Rgb{0.01f, 0.02f, 0.05f}, 0.85f);
    }
    // Silver hull lit from the upper right: the starboard side brighter.
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            const float d = PolygonDistance(x + 0.5f, y + 0.5f, placed, hull_points);
            if (d > 1.0f)
                continue;
            const float dx = x + 0.5f - frame.cx, dy = y + 0.5f - frame.cy;
            const float across = dx * frame.along_y - dy * frame.along_x;
            const float side = across / (60.0f * frame.scale);
            const float along = (dx * frame.along_x + dy * frame.along_y) / (90.0f * frame.scale);
            // A ridge down the middle: the port facets face away from the light.
            const float facet = Lerp(0.78f, 1.0f, Clamp01(0.5f + across));
            const float light = Clamp01((0.74f + 0.2f * side + 0.15f * along) * facet);
            BlendPixel(image, x, y, Scale(Rgb{0.8f, 0.83f, 0.88f}, light), Coverage(d));
        }
    // Red wing bands, a spine highlight and the engine housings.
    for (int side = -1; side <= 1; side += 2)
    {
        const float band[] = {side * 44.0f, -24.0f, side * 56.0f, -33.0f, side * 54.0f, -41.0f, side * 40.0f, -31.0f};
        float placed_band[8];
        frame.PlacePolygon(band, 4, placed_band);
        FillPolygon(image, placed_band, 4, Rgb{0.85f, 0.22f, 0.16f}, 0.95f);
        float ax, ay, bx, by;
        frame.Place(side * 11.0f, -30.0f, ax, ay);
        frame.Place(side * 11.0f, -64.0f, bx, by);
        StrokeLine(image, ax, ay, bx, by, 8.0f, Rgb{0.42f, 0.45f, 0.52f});
        FillCircle(image, bx, by, 4.5f, Rgb{1.0f, 0.75f, 0.35f});
    }
    float ax, ay, bx, by;
    frame.Place(2.0f, 80.0f, ax, ay);
    frame.Place(2.0f, 0.0f, bx, by);
    StrokeLine(image, ax, ay, bx, by, 2.5f, Rgb{1, 1, 1}, 0.6f);
    // The canopy: a blue teardrop with a glint.
    for (int k = 0; k <= 12; k++)
    {
        float px, py;
        frame.Place(0.0f, 30.0f + k * 2.0f, px, py);
        FillCircle(image, px, py, 6.5f - k * 0.3f, Rgb{0.2f, 0.5f, 0.9f});
    }
    frame.Place(2.0f, 48.0f, ax, ay);
    FillCircle(image, ax, ay, 2.2f, Rgb{0.85f, 0.97f, 1.0f});
}

Image DrawIcon()
{
    Image image(256, 256, 4);
    PaintDisc(image);
    const float k = std::sqrt(0.5f);
    const ShipFrame frame{kCentre + 6.0f, kCentre + 6.0f, k, k, 1.1f};
    PaintExhaust(image, frame);
    PaintShip(image, frame);
    return image;
}

// A box filter `factor` pixels square, weighting colours by their coverage so the see-through edge stays clean.
Image Shrink(const Image& image, int factor)
{
    Image small(image.width / factor, image.height / factor, 4);
    for (int y = 0; y < small.height; y++)
        for (int x = 0; x < small.width; x++)
        {
            Rgb sum{0, 0, 0};
            float alpha = 0.0f;
            for (int j = 0; j < factor; j++)
                for (int i = 0; i < factor; i++)
                {
                    const float a = GetAlpha(image, x * factor + i, y * factor + j);
                    sum = Add(sum, Scale(GetRgb(image, x * factor + i, y * factor + j), a));
                    alpha += a;
                }
            SetPixel(small, x, y, alpha > 0.0f ? Scale(sum, 1.0f / alpha) : Rgb{0, 0, 0}, alpha / (factor * factor));
        }
    return small;
}

bool SavePng(const std::string& folder, const Image& image)
{
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    const std::filesystem::path apps = std::filesystem::path(folder) / "hicolor" / size / "apps";
    std::error_code error;
    std::filesystem::create_directories(apps, error);
    // The game's images are stored from the bottom row up; a PNG starts at the top.
    std::vector<uint8_t> rows(image.pixels.size());
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; y++)
        std::copy_n(&image.pixels[row * (image.height - 1 - y)], row, &rows[row * y]);
    const std::string path = (apps / "korvane.png").string();
    if (WritePngRgba(path, rows.data(), image.width, image.height))
        return true;
    printf("Cannot write %s\n", path.c_str());
    return false;
}
}

bool WriteIcons(const std::string& folder)
{
    const Image icon = DrawIcon();
    return SavePng(folder, icon) && SavePng(folder, Shrink(icon, 4));
}
