#include "BmpLoader.h"

#include "Platform/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace
{

struct FileCloser
{
    void operator()(FILE* file) const { fclose(file); }
};
using BmpFile = std::unique_ptr<FILE, FileCloser>;

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kColorMapEntries = 256;
constexpr size_t kColorMapBytes = kColorMapEntries * 4;

uint16_t LittleU16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t LittleU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Running out of memory for an image is as fatal as a failed assertion.
unsigned char* Allocate(size_t bytes, const char* what)
{
    auto* buffer = static_cast<unsigned char*>(malloc(bytes));
    if (buffer == nullptr)
        FatalExit(1, "Assertion failed: %s, file Library/BmpLoader.cpp\n", what);
    return buffer;
}

// Every stored row, whatever the depth, is padded to a multiple of 4 bytes.
size_t StoredRowSize(size_t tight_row_size)
{
    return (tight_row_size + 3) / 4 * 4;
}

long FileLength(FILE* file)
{
    const long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = ftell(file);
    fseek(file, here, SEEK_SET);
    return length;
}

// Reads the tight part of one stored row into `row` and steps over its padding. The padding of the last row
// may be missing from the file: nothing is lost then.
bool ReadRow(FILE* file, unsigned char* row, size_t tight_row_size, size_t stored_row_size)
{
    if (fread(row, 1, tight_row_size, file) != tight_row_size)
        return false;
    return fseek(file, static_cast<long>(stored_row_size - tight_row_size), SEEK_CUR) == 0;
}

// 0: the file is not a BMP at all; -1: it is cut short inside the headers; 1: both headers read.
int ReadHeaders(FILE* file, BitmapFileHeader& file_header, BitmapInfoHeader& info)
{
    unsigned char bytes[kFileHeaderBytes + kInfoHeaderBytes];
    const size_t got = fread(bytes, 1, sizeof bytes, file);
    if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    if (got < sizeof bytes)
        return -1;
    file_header.Identifier[0] = static_cast<char>(bytes[0]);
    file_header.Identifier[1] = static_cast<char>(bytes[1]);
    file_header.FileSize = LittleU32(bytes + 2);
    file_header.Reserved = LittleU32(bytes + 6);
    file_header.BitmapDataOffset = LittleU32(bytes + 10);

    const unsigned char* in = bytes + kFileHeaderBytes;
    info.BitmapHeaderSize = LittleU32(in);
    info.Width = static_cast<int32_t>(LittleU32(in + 4));
    info.Height = static_cast<int32_t>(LittleU32(in + 8));
    info.Planes = LittleU16(in + 12);
    info.BitsPerPixel = LittleU16(in + 14);
    info.Compression = LittleU32(in + 16);
    info.BitmapDataSize = LittleU32(in + 20);
    info.HResolution = LittleU32(in + 24);
    info.VResolution = LittleU32(in + 28);
    info.ColorsUsed = LittleU32(in + 32);
    info.ImportantColors = LittleU32(in + 36);
    return 1;
}

// A colour map is grey when every index i finds i in at least one of its entry's channels.
bool IsGreyMap(const ColorMapEntry* map)
{
    for (int i = 0; i < static_cast<int>(kColorMapEntries); i++)
    {
        if (map[i].r != i && map[i].g != i && map[i].b != i)
            return false;
    }
    return true;
}

void ReportTruncated(const char* filename)
{
    printf("[ERROR] Bitmap %s ends before its pixel data\n", filename);
}

// 24- and 32-bit rows: stored BGR(A), returned RGB(A).
bool ReadTrueColour(FILE* file, unsigned char* pixels, int width, int height, int bytes_per_pixel)
{
    const size_t tight = static_cast<size_t>(width) * bytes_per_pixel;
    const size_t stored = StoredRowSize(tight);
    for (int y = 0; y < height; y++)
    {
        unsigned char* row = pixels + y * tight;
        if (!ReadRow(file, row, tight, stored))
            return false;
        for (size_t x = 0; x < tight; x += bytes_per_pixel)
            std::swap(row[x], row[x + 2]);
    }
    return true;
}

bool ReadGrey(FILE* file, unsigned char* pixels, int width, int height)
{
    // Grey rows are padded to 4 bytes like those of every other depth, so they are read row by row and the
    // padding skipped (reading Width × Height bytes in one block would shear any image whose width is not a
    // multiple of 4).
    const size_t tight = static_cast<size_t>(width);
    const size_t stored = StoredRowSize(tight);
    for (int y = 0; y < height; y++)
    {
        if (!ReadRow(file, pixels + y * tight, tight, stored))
            return false;
    }
    return true;
}

bool ReadMapped(FILE* file, const ColorMapEntry* map, unsigned char* pixels, int width, int height)
{
    const size_t tight = static_cast<size_t>(width);
    const size_t stored = StoredRowSize(tight);
    std::unique_ptr<unsigned char, decltype(&free)> scanline(Allocate(tight, "scanline"), &free);
    unsigned char* out = pixels;
    for (int y = 0; y < height; y++)
    {
        if (!ReadRow(file, scanline.get(), tight, stored))
            return false;
        for (size_t x = 0; x < tight; x++)
        {
            const ColorMapEntry& entry = map[scanline.get()[x]];
            *out++ = entry.r;
            *out++ = entry.g;
            *out++ = entry.b;
        }
    }
    return true;
}

} // namespace

int LoadBmpImage(const char* filename, unsigned char*& pixels, int& w, int& h, int& bpp)
{
    BmpFile file(fopen(filename, "rb"));
    if (!file)
        return 0;

    BitmapFileHeader file_header;
    BitmapInfoHeader info;
    const int headers = ReadHeaders(file.get(), file_header, info);
    if (headers == 0)
        return 0;
    if (headers < 0)
    {
        printf("[ERROR] Bitmap %s ends inside its header\n", filename);
        return 0;
    }
    if (info.Compression != 0)
    {
        printf("[ERROR] This bitmap loader does not support compressed files (yet)\n");
        return 0;
    }
    const int bits = info.BitsPerPixel;
    if (bits != 8 && bits != 24 && bits != 32)
    {
        printf("[ERROR] bitmap loader does not support this bit depth\n");
        return 0;
    }

    // A header is refused when its sizes are impossible, or when the file is too short for the pixels it
    // promises, before anything is allocated: a damaged file costs a message, not a huge allocation or a
    // short read into uninitialised pixels.
    const int width = info.Width;
    const int height = info.Height;
    if (width <= 0 || height <= 0 || width > MAX_BMP_DIMENSION || height > MAX_BMP_DIMENSION)
    {
        printf("[ERROR] Bitmap %s has an impossible size of %d x %d pixels\n", filename, width, height);
        return 0;
    }
    // Pixel data (or the colour map) follows the 40-byte info header directly; BitmapDataOffset is not consulted.
    const size_t tight_row = static_cast<size_t>(width) * (bits / 8);
    const size_t needed = kFileHeaderBytes + kInfoHeaderBytes + (bits == 8 ? kColorMapBytes : 0) +
                          StoredRowSize(tight_row) * (height - 1) + tight_row;
    const long length = FileLength(file.get());
    if (length < 0 || static_cast<size_t>(length) < needed)
    {
        ReportTruncated(filename);
        return 0;
    }

    int out_bpp = bits / 8;
    ColorMapEntry map[kColorMapEntries];
    bool grey = false;
    if (bits == 8)
    {
        // Always 256 entries, whatever ColorsUsed says.
        unsigned char bytes[kColorMapBytes];
        if (fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes)
        {
            ReportTruncated(filename);
            return 0;
        }
        for (size_t i = 0; i < kColorMapEntries; i++)
            map[i] = ColorMapEntry{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
        grey = IsGreyMap(map);
        out_bpp = grey ? 1 : 3;
    }

    unsigned char* image = Allocate(static_cast<size_t>(width) * height * out_bpp, "*pixels");
    bool read = false;
    if (bits != 8)
        read = ReadTrueColour(file.get(), image, width, height, out_bpp);
    else if (grey)
        read = ReadGrey(file.get(), image, width, height);
    else
        read = ReadMapped(file.get(), map, image, width, height);
    if (!read)
    {
        free(image);
        ReportTruncated(filename);
        return 0;
    }

    pixels = image;
    w = width;
    h = height;
    bpp = out_bpp;
    return 1;
}
