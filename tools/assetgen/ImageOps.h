#pragma once

#include "BmpWriter.h"

#include <cstdint>
#include <string>

class DataFolder;

// Drawing helpers shared by the image generators. Coordinates are in pixels with y upwards (row 0 is the
// bottom row, as the game reads the files). Everything is a pure function of its arguments.
namespace imageops
{
struct Rgb
{
    float r, g, b;
};

inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline Rgb Mix(Rgb a, Rgb b, float t)
{
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}
inline Rgb Scale(Rgb a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb Add(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
float SmoothStep(float edge0, float edge1, float x);

// Integer hash of a lattice point, and the same as a value in [0, 1).
uint32_t Hash3(int x, int y, int z, uint32_t seed);
float HashUnit(int x, int y, int z, uint32_t seed);

// Smooth gradient noise in about [-1, 1], and fractal sums of it.
float Noise3(float x, float y, float z, uint32_t seed);
float Fbm3(float x, float y, float z, int octaves, uint32_t seed);
// Ridged fractal noise in [0, 1]: thin bright veins where the noise crosses zero.
float Ridged3(float x, float y, float z, int octaves, uint32_t seed);

// Pixel writes. Values are clamped; "Blend" draws over with coverage a, "AddLight" adds.
void SetPixel(Image& image, int x, int y, Rgb c, float alpha = 1.0f);
void BlendPixel(Image& image, int x, int y, Rgb c, float a);
void AddLight(Image& image, int x, int y, Rgb c);
// For grey (alpha-only) images.
void SetGrey(Image& image, int x, int y, float v);
float GetGrey(const Image& image, int x, int y);
Rgb GetRgb(const Image& image, int x, int y);
float GetAlpha(const Image& image, int x, int y);

// Signed distance from point p to segment ab, and an antialiased coverage for a shape whose signed
// distance is d (negative inside).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);
inline float Coverage(float d)
{
    return Clamp01(0.5f - d);
}

// Antialiased shapes drawn over an RGB or RGBA image (RGBA: alpha is combined "over").
void FillCircle(Image& image, float cx, float cy, float radius, Rgb c, float alpha = 1.0f);
void StrokeLine(Image& image, float ax, float ay, float bx, float by, float width, Rgb c, float alpha = 1.0f);
// Signed distance from (px, py) to a simple polygon given as x0, y0, x1, y1, ... with n points (negative
// inside).
float PolygonDistance(float px, float py, const float* points, int n);
// A simple polygon (points as above).
void FillPolygon(Image& image, const float* points, int n, Rgb c, float alpha = 1.0f);

// Text with the game's face (FreeType). Draws `text` with its baseline starting at (x, y) and a cap height
// of `cap_height` pixels; `centered` centres it on x. Returns the advance width in pixels, or -1.
float DrawText(Image& image, const std::string& text, float x, float y, float cap_height, Rgb c, float alpha,
               bool centered);

// Writes the image below "Data/"; prints a message on failure.
bool Save(const DataFolder& data, const std::string& relative, const Image& image);
}

// The colour of the sky in direction (x, y, z) (any length): nebula, stars and the sun's glow.
imageops::Rgb SkyColor(float x, float y, float z);

bool WriteSkyBox(const DataFolder& data);
bool WriteHudImages(const DataFolder& data);
bool WriteScreenImages(const DataFolder& data);
bool WriteParticleImages(const DataFolder& data);
