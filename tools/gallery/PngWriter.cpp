#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace
{
// The libpng write and info structs, destroyed together whatever happens.
class PngWriteStructs
{
public:
    PngWriteStructs()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png != nullptr)
            info = png_create_info_struct(png);
    }
    ~PngWriteStructs() { png_destroy_write_struct(&png, &info); }
    PngWriteStructs(const PngWriteStructs&) = delete;
    PngWriteStructs& operator=(const PngWriteStructs&) = delete;

    bool Ready() const { return png != nullptr && info != nullptr; }
    png_structp GetPng() const { return png; }
    png_infop GetInfo() const { return info; }

private:
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// libpng reports an error (after printing it) by jumping back to the setjmp below. Nothing in this frame has a
// destructor and nothing is changed after the setjmp, so the jump skips no cleanup: the caller owns the file,
// the structs and the row pointers.
bool WriteImage(png_structp png, png_infop info, FILE* out, png_bytepp rows, int width, int height, int color_type)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A run of shots writes dozens of full-window images: speed matters more than size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool WritePixels(const std::string& path, const unsigned char* pixels, int width, int height, int channels)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    // libpng only reads through the row pointers, whatever their type says.
    const size_t row = size_t(width) * channels;
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; y++)
        rows[y] = const_cast<png_bytep>(pixels + row * y);

    PngWriteStructs structs;
    if (!structs.Ready())
        return false;
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = WriteImage(structs.GetPng(), structs.GetInfo(), out, rows.data(), width, height,
                                    channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    // Buffered bytes that cannot reach the disk show up only here.
    return fclose(out) == 0 && written;
}
}

bool WritePng(const std::string& path, const unsigned char* rgb, int width, int height)
{
    return WritePixels(path, rgb, width, height, 3);
}

bool WritePngRgba(const std::string& path, const unsigned char* rgba, int width, int height)
{
    return WritePixels(path, rgba, width, height, 4);
}
