#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace
{
void PutBigEndian(std::vector<unsigned char>& out, unsigned long value)
{
    out.push_back((value >> 24) & 0xff);
    out.push_back((value >> 16) & 0xff);
    out.push_back((value >> 8) & 0xff);
    out.push_back(value & 0xff);
}

// Length, type, data, then the CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size)
{
    PutBigEndian(out, size);
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    const unsigned long crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    PutBigEndian(out, crc);
}
}

bool WritePng(const std::string& path, const unsigned char* rgb, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Every row starts with filter type 0 (none).
    const size_t row = size_t(width) * 3;
    std::vector<unsigned char> raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; y++)
    {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + row * y, rgb + row * (y + 1));
    }
    uLongf packed_size = compressBound(raw.size());
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), raw.size(), Z_BEST_SPEED) != Z_OK)
        return false;

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    header.push_back(8); // bit depth
    header.push_back(2); // colour type: RGB
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // no interlace
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", packed.data(), packed_size);
    PutChunk(file, "IEND", nullptr, 0);

    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    return fclose(out) == 0 && written;
}
