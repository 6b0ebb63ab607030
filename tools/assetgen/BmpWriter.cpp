/*
 * Builds a whole BMP file in memory and then writes it in one call. The file is a 14-byte file
 * header, a 40-byte info header, a 256-entry grey palette only for one-channel images, then the
 * pixel rows. Image rows are already bottom-up, which is what a positive BMP height means, so they
 * are copied in order.
 */
#include "BmpWriter.h"

#include <cstdio>

namespace
{
// Least significant byte first, as BMP stores its fields.
void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int k = 0; k < 4; k++)
        out.push_back(uint8_t(value >> (8 * k)));
}
}

bool WriteBmp(const std::string& path, const Image& image)
{
    const int bits = image.channels * 8;
    const uint32_t row_size = uint32_t(image.width * image.channels);
    // Rounds up to a multiple of 4, e.g. width 5 RGB: 15 bytes become 16, so one zero byte follows
    // each row.
    const uint32_t padded_row = (row_size + 3) / 4 * 4;
    const uint32_t palette_size = image.channels == 1 ? 256 * 4 : 0;
    const uint32_t data_size = padded_row * uint32_t(image.height);
    // For grey this is 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + palette_size;

    std::vector<uint8_t> out;
    out.reserve(offset + data_size);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + data_size);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(image.width));
    Put32(out, uint32_t(image.height));
    Put16(out, 1);
    Put16(out, uint16_t(bits));
    Put32(out, 0); // uncompressed
    Put32(out, data_size);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, image.channels == 1 ? 256 : 0);
    Put32(out, 0);
    if (image.channels == 1)
        for (int i = 0; i < 256; i++)
            Put32(out, uint32_t(i) | uint32_t(i) << 8 | uint32_t(i) << 16);

    for (int y = 0; y < image.height; y++)
    {
        for (int x = 0; x < image.width; x++)
        {
            const uint8_t* pixel = image.At(x, y);
            if (image.channels == 1)
                out.push_back(pixel[0]);
            else
            {
                // Stored blue, green, red (then alpha).
                out.push_back(pixel[2]);
                out.push_back(pixel[1]);
                out.push_back(pixel[0]);
                if (image.channels == 4)
                    out.push_back(pixel[3]);
            }
        }
        for (uint32_t pad = row_size; pad < padded_row; pad++)
            out.push_back(0);
    }

    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        printf("Cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a short write; success needs both a full write and a clean
    // close.
    return fclose(file) == 0 && written;
}
