#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An image being made: rows from the bottom up (as the game reads them), 1 (grey), 3 (RGB) or 4 (RGBA)
// bytes a pixel.
struct Image
{
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    Image() {}
    Image(int image_width, int image_height, int bytes_per_pixel)
        : width(image_width), height(image_height), channels(bytes_per_pixel),
          pixels(size_t(image_width) * image_height * bytes_per_pixel, 0)
    {}
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

// An uncompressed BMP: 24-bit for RGB, 32-bit for RGBA, 8-bit with the grey ramp as its colour map for grey
// (which the game takes as an alpha-only texture). Rows are padded to 4 bytes.
bool WriteBmp(const std::string& path, const Image& image);
