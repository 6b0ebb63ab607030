/*
 * Drawing and noise helpers for the asset generator. Lattice hashing feeds gradient noise, which
 * the fractal sums layer into octaves. Pixel reads and writes handle grey, RGB and RGBA images.
 * Each shape turns a signed distance per pixel centre into antialiased coverage for BlendPixel.
 * DrawText opens and closes its own FreeType library on every call, so no state is shared between
 * calls.
 */
#include "ImageOps.h"

#include "DataFolder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace imageops
{
float SmoothStep(float edge0, float edge1, float x)
{
    // For edges 0 and 1 with x = 0.5: t = 0.5, and the result is 0.25 * 2 = 0.5.
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

uint32_t Hash3(int x, int y, int z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h ^ (h >> 13)) * 0x27D4EB2Fu;
    h ^= uint32_t(z) * 0x165667B1u;
    h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

float HashUnit(int x, int y, int z, uint32_t seed)
{
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest hash
    // gives 16777215 / 16777216, so the result stays below 1.
    return float(Hash3(x, y, z, seed) >> 8) / 16777216.0f;
}

namespace
{
float Fade(float t)
{
    // The polynomial 6t^5 - 15t^4 + 10t^3 has zero slope and zero curvature at 0 and 1, so the
    // cells join without visible creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Gradient(int ix, int iy, int iz, uint32_t seed, float dx, float dy, float dz)
{
    // One of the twelve edge directions of a cube.
    static const float directions[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                            {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
    // The hash of the corner picks one of the twelve directions. The dot product with the offset
    // from that corner is zero at the corner itself.
    const float* g = directions[Hash3(ix, iy, iz, seed) % 12];
    return g[0] * dx + g[1] * dy + g[2] * dz;
}
}

float Noise3(float x, float y, float z, uint32_t seed)
{
    // Using floor rather than truncation keeps dx, dy and dz in [0, 1) for negative coordinates
    // too.
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    float corners[8];
    for (int k = 0; k < 8; k++)
    {
        // Bit 0 of k offsets x, bit 1 offsets y and bit 2 offsets z. The pairs (0,1), (2,3), (4,5)
        // and (6,7) differ only in x, which is what the lerps below rely on.
        const int ox = k & 1, oy = (k >> 1) & 1, oz = (k >> 2) & 1;
        corners[k] = Gradient(ix + ox, iy + oy, iz + oz, seed, dx - ox, dy - oy, dz - oz);
    }
    const float x00 = Lerp(corners[0], corners[1], u), x10 = Lerp(corners[2], corners[3], u);
    const float x01 = Lerp(corners[4], corners[5], u), x11 = Lerp(corners[6], corners[7], u);
    return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

float Fbm3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int k = 0; k < octaves; k++)
    {
        // Each octave gets its own seed. The doubled frequency and the odd offsets stop the
        // octaves from lining up at the origin.
        sum += amplitude * Noise3(x, y, z, seed + uint32_t(k) * 101u);
        norm += amplitude;
        amplitude *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 3.7f;
        z = z * 2.03f + 9.3f;
    }
    // Dividing by the sum of the amplitudes keeps the result in the range of a single Noise3. This
    // needs octaves of at least 1, since norm is the divisor.
    return sum / norm;
}

float Ridged3(float x, float y, float z, int octaves, uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int k = 0; k < octaves; k++)
    {
        // 1 - |n| peaks at 1 where the noise crosses zero. Squaring it narrows those peaks into
        // thin veins.
        const float n = 1.0f - std::fabs(Noise3(x, y, z, seed + uint32_t(k) * 57u));
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        x = x * 2.1f + 5.3f;
        y = y * 2.1f + 1.1f;
        z = z * 2.1f - 7.9f;
    }
    return sum / norm;
}

namespace
{
uint8_t ToByte(float v)
{
    // For example, 0.5 becomes 127.5 and rounds to 128. Values outside [0, 1] clamp to 0 or 255.
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}
bool Inside(const Image& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}
}

void SetPixel(Image& image, int x, int y, Rgb c, float alpha)
{
    if (!Inside(image, x, y))
        return;
    uint8_t* p = image.At(x, y);
    // A grey image stores only the alpha. An RGB image ignores alpha.
    if (image.channels == 1)
    {
        p[0] = ToByte(alpha);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (image.channels == 4)
        p[3] = ToByte(alpha);
}

Rgb GetRgb(const Image& image, int x, int y)
{
    const uint8_t* p = image.At(x, y);
    if (image.channels == 1)
        return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

float GetAlpha(const Image& image, int x, int y)
{
    if (image.channels == 3)
        return 1.0f;
    // For a grey image the last channel is its only one, so this returns the grey value itself.
    return image.At(x, y)[image.channels - 1] / 255.0f;
}

void BlendPixel(Image& image, int x, int y, Rgb c, float a)
{
    // The bounds check must come first, because GetRgb, GetGrey and GetAlpha index without
    // checking.
    if (!Inside(image, x, y) || a <= 0.0f)
        return;
    a = Clamp01(a);
    if (image.channels == 1)
    {
        const float old = GetGrey(image, x, y);
        SetGrey(image, x, y, a + old * (1.0f - a));
        return;
    }
    const Rgb old = GetRgb(image, x, y);
    if (image.channels == 3)
    {
        SetPixel(image, x, y, Mix(old, c, a));
        return;
    }
    const float old_alpha = GetAlpha(image, x, y);
    // This is the "over" rule with colours kept unpremultiplied. Over a fully transparent pixel
    // with a = 0.5: out_alpha = 0.5 and keep = 0, so the new colour is exactly c.
    const float out_alpha = a + old_alpha * (1.0f - a);
    if (out_alpha <= 0.0f)
        return;
    const float keep = old_alpha * (1.0f - a) / out_alpha;
    SetPixel(image, x, y, Add(Scale(c, a / out_alpha), Scale(old, keep)), out_alpha);
}

void AddLight(Image& image, int x, int y, Rgb c)
{
    if (!Inside(image, x, y))
        return;
    // On a grey image this rewrites the same value, because GetAlpha reads the grey and SetPixel
    // writes it back as alpha. Colour sums above 1 clamp in SetPixel.
    SetPixel(image, x, y, Add(GetRgb(image, x, y), c), GetAlpha(image, x, y));
}

void SetGrey(Image& image, int x, int y, float v)
{
    if (Inside(image, x, y))
        image.At(x, y)[0] = ToByte(v);
}

float GetGrey(const Image& image, int x, int y)
{
    return image.At(x, y)[0] / 255.0f;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float abx = bx - ax, aby = by - ay;
    const float length2 = abx * abx + aby * aby;
    // A zero-length segment gives t = 0, so the result is the distance to a. The result is never
    // negative.
    float t = length2 > 0.0f ? ((px - ax) * abx + (py - ay) * aby) / length2 : 0.0f;
    t = Clamp01(t);
    const float dx = px - (ax + t * abx), dy = py - (ay + t * aby);
    return std::sqrt(dx * dx + dy * dy);
}

void FillCircle(Image& image, float cx, float cy, float radius, Rgb c, float alpha)
{
    for (int y = int(cy - radius - 2); y <= int(cy + radius + 2); y++)
        for (int x = int(cx - radius - 2); x <= int(cx + radius + 2); x++)
        {
            // Distances are measured from pixel centres. With radius 3, a centre at distance 3.2
            // gives d = 0.2 and a coverage of 0.3.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius;
            BlendPixel(image, x, y, c, alpha * Coverage(d));
        }
}

void StrokeLine(Image& image, float ax, float ay, float bx, float by, float width, Rgb c, float alpha)
{
    const float half = width * 0.5f;
    // The 2-pixel margin covers the partly covered pixels just outside the shape's edge.
    const int x0 = int(std::min(ax, bx) - half - 2), x1 = int(std::max(ax, bx) + half + 2);
    const int y0 = int(std::min(ay, by) - half - 2), y1 = int(std::max(ay, by) + half + 2);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            const float d = SegmentDistance(x + 0.5f, y + 0.5f, ax, ay, bx, by) - half;
            BlendPixel(image, x, y, c, alpha * Coverage(d));
        }
}

float PolygonDistance(float px, float py, const float* points, int n)
{
    bool inside = false;
    float d = 1e9f;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        // This is the even-odd crossing test. A horizontal edge fails the first test, so the
        // division by yj - yi never runs for it.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
        d = std::min(d, SegmentDistance(px, py, xi, yi, xj, yj));
    }
    // The distance is unsigned on its own. The crossing parity gives the sign, negative inside.
    return inside ? -d : d;
}

void FillPolygon(Image& image, const float* points, int n, Rgb c, float alpha)
{
    float min_x = points[0], max_x = points[0], min_y = points[1], max_y = points[1];
    for (int k = 1; k < n; k++)
    {
        min_x = std::min(min_x, points[2 * k]);
        max_x = std::max(max_x, points[2 * k]);
        min_y = std::min(min_y, points[2 * k + 1]);
        max_y = std::max(max_y, points[2 * k + 1]);
    }
    // Each pixel in the bounding box checks every edge, so the cost is pixels times n.
    for (int y = int(min_y) - 2; y <= int(max_y) + 2; y++)
        for (int x = int(min_x) - 2; x <= int(max_x) + 2; x++)
            BlendPixel(image, x, y, c, alpha * Coverage(PolygonDistance(x + 0.5f, y + 0.5f, points, n)));
}

float DrawText(Image& image, const std::string& text, float x, float y, float cap_height, Rgb c, float alpha,
               bool centered)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return -1.0f;
    FT_Face face;
    if (FT_New_Face(library, KORVANE_FONT_FILE, 0, &face) != 0)
    {
        printf("Cannot open the font %s\n", KORVANE_FONT_FILE);
        FT_Done_FreeType(library);
        return -1.0f;
    }
    // The face's capitals are about 0.73 of its em.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::lround(cap_height / 0.729f)));
    float width = 0.0f;
    for (char ch : text)
        if (FT_Load_Char(face, FT_ULong(uint8_t(ch)), FT_LOAD_DEFAULT) == 0)
            width += face->glyph->advance.x / 64.0f;
    float pen = centered ? x - width * 0.5f : x;
    for (char ch : text)
    {
        if (FT_Load_Char(face, FT_ULong(uint8_t(ch)), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = int(std::lround(pen)) + glyph->bitmap_left;
        const int top = int(std::lround(y)) + glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; row++)
            for (unsigned column = 0; column < bitmap.width; column++)
            {
                const float value = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
                // FreeType rows run downward from bitmap_top, while the image's y runs upward, so
                // row r lands at top - 1 - r.
                BlendPixel(image, left + int(column), top - 1 - int(row), c, alpha * value);
            }
        pen += glyph->advance.x / 64.0f;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // This is the width measured before drawing, not where the pen ended.
    return width;
}

bool Save(const DataFolder& data, const std::string& relative, const Image& image)
{
    return WriteBmp(data.Path(relative), image);
}
}
