// The gallery's shots are PNG files that any reader opens with exactly the pixels that were drawn.
#include "PngWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Every byte differs from its neighbours, so a swapped channel, row or column shows.
std::vector<unsigned char> Pattern(int width, int height)
{
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++)
                rgb[(size_t(y) * width + x) * 3 + c] = static_cast<unsigned char>(x * 37 + y * 101 + c * 59 + 7);
    return rgb;
}

struct ReadBack
{
    bool opened = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_uint_32 format = 0; // as stored in the file
    std::vector<unsigned char> rgb;
};

ReadBack ReadPng(const std::string& path)
{
    ReadBack result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    result.width = image.width;
    result.height = image.height;
    result.format = image.format;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.opened = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return result;
}

// -1 when equal, else the first byte that differs (sizes must match first).
long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

struct Size
{
    int width;
    int height;
};

// One pixel, rows not a multiple of four bytes, and an image large enough for several compressed blocks.
const Size sizes[] = {{1, 1}, {3, 2}, {5, 3}, {1, 7}, {300, 200}};
}

TEST(PngWriter, WritesRgbRowsThatReadBackExactly)
{
    TempFolder folder;
    for (const Size& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::string path = folder.File("shot.png");
        const std::vector<unsigned char> rgb = Pattern(size.width, size.height);
        ASSERT_TRUE(WritePng(path, rgb.data(), size.width, size.height));

        const ReadBack back = ReadPng(path);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.width, png_uint_32(size.width));
        EXPECT_EQ(back.height, png_uint_32(size.height));
        EXPECT_EQ(back.format, png_uint_32(PNG_FORMAT_RGB)); // 8-bit colour, no alpha, no palette
        EXPECT_EQ(FirstDifference(back.rgb, rgb), -1);
    }
}

TEST(PngWriter, ReportsFailureInsteadOfWriting)
{
    TempFolder folder;
    const std::vector<unsigned char> pixel = Pattern(1, 1);
    EXPECT_FALSE(WritePng(folder.File("missing/shot.png"), pixel.data(), 1, 1));
    EXPECT_FALSE(WritePng(folder.File("empty.png"), pixel.data(), 0, 1));
    EXPECT_FALSE(WritePng(folder.File("empty.png"), pixel.data(), 1, 0));
    EXPECT_FALSE(WritePng(folder.File("empty.png"), nullptr, 1, 1));
    EXPECT_FALSE(FileExists(folder.File("empty.png")));
    // A device with no room: the bytes never reach it.
    EXPECT_FALSE(WritePng("/dev/full", pixel.data(), 1, 1));
}

// libpng refuses a width beyond its limit from inside the write; the writer must come back with false.
TEST(PngWriter, ReportsFailureFromInsideLibpng)
{
    TempFolder folder;
    const int too_wide = PNG_USER_WIDTH_MAX + 1;
    const std::vector<unsigned char> row(size_t(too_wide) * 3, 0x80);
    EXPECT_FALSE(WritePng(folder.File("wide.png"), row.data(), too_wide, 1));
    // The writer stays usable after an error.
    const std::vector<unsigned char> rgb = Pattern(2, 2);
    ASSERT_TRUE(WritePng(folder.File("after.png"), rgb.data(), 2, 2));
    EXPECT_EQ(FirstDifference(ReadPng(folder.File("after.png")).rgb, rgb), -1);
}
