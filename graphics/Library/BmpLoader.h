#pragma once

#include <cstdint>

// Every image of the game is an uncompressed Windows BMP. The two headers are read field by field from their
// little-endian bytes, so the structures below need no packing.

// The 14-byte file header.
struct BitmapFileHeader
{
    char Identifier[2]; // 'B', 'M'
    uint32_t FileSize;
    uint32_t Reserved;
    uint32_t BitmapDataOffset; // not consulted: pixel data (or the colour map) follows the info header
};

// The 40-byte info header that follows it.
struct BitmapInfoHeader
{
    uint32_t BitmapHeaderSize;
    int32_t Width;
    int32_t Height;
    uint16_t Planes;
    uint16_t BitsPerPixel;
    uint32_t Compression;
    uint32_t BitmapDataSize;
    uint32_t HResolution;
    uint32_t VResolution;
    uint32_t ColorsUsed;
    uint32_t ImportantColors;
};

// One entry of an 8-bit image's colour map, in file order.
struct ColorMapEntry
{
    uint8_t b;
    uint8_t g;
    uint8_t r;
    uint8_t a;
};

// Images wider or taller than this are refused as impossible.
constexpr int MAX_BMP_DIMENSION = 16384;

// Reads a BMP file. Returns 1 on success: `pixels` is then a new buffer (release it with free) of w × h pixels of
// `bpp` bytes each, rows tightly packed, bottom row first (OpenGL's texture origin is the lower left). bpp is
// 1 (grey), 3 (RGB) or 4 (RGBA). Returns 0 on failure and leaves the outputs alone.
int LoadBmpImage(const char* filename, unsigned char*& pixels, int& w, int& h, int& bpp);
