#pragma once

// Builds BMP files byte by byte for the loader's tests.

#include <cstdint>
#include <functional>
#include <string>

inline std::string Le16(uint16_t value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string Le32(uint32_t value)
{
    return Le16(static_cast<uint16_t>(value & 0xFFFF)) + Le16(static_cast<uint16_t>(value >> 16));
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// The 14-byte file header and the 40-byte info header.
inline std::string BmpHeaders(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                              uint32_t data_offset = 54, uint32_t colors_used = 0)
{
    return "BM" + Le32(0) + Le32(0) + Le32(data_offset) +                                        //
           Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) + //
           Le16(1) + Le16(bits) + Le32(compression) + Le32(0) + Le32(2835) + Le32(2835) +        //
           Le32(colors_used) + Le32(0);
}

struct MapColour
{
    int r;
    int g;
    int b;
};

// 256 entries stored b, g, r, a; the alpha byte is junk the loader must not use.
inline std::string ColourMap(const std::function<MapColour(int)>& colour_of)
{
    std::string map;
    for (int i = 0; i < 256; i++)
    {
        const MapColour colour = colour_of(i);
        map += Bytes({colour.b, colour.g, colour.r, 0x5A});
    }
    return map;
}

inline std::string GreyRamp()
{
    return ColourMap([](int i) { return MapColour{i, i, i}; });
}
