/*
 * Tests LoadBmpImage by writing hand-built BMP files into a temporary folder, loading them while
 * capturing stdout, and comparing the result code, size, bytes per pixel, pixel bytes and printed
 * text. Accepted files must return 1 with rows kept bottom-up, padding dropped and BGR or BGRA
 * turned into RGB or RGBA. 8-bit files must come out either as one byte per pixel holding the
 * index or as RGB taken from their colour map. Refusals must return 0 and hand back no buffer;
 * each prints either a fixed message, a message naming the path, or nothing for files that are not
 * bitmaps.
 */
#include "Library/BmpLoader.h"
#include "BmpBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Pixels = std::vector<unsigned char>;

// Compared verbatim with the captured output, trailing newline included.
const char kCompressedMessage[] = "[ERROR] This bitmap loader does not support compressed files (yet)\n";
const char kDepthMessage[] = "[ERROR] bitmap loader does not support this bit depth\n";

// The -1 starting values show any field the loader left untouched. pixels is filled only on
// success, while pixels_set records whether any buffer came back at all.
struct Loaded
{
    int result = -1;
    Pixels pixels;
    bool pixels_set = false;
    int w = -1;
    int h = -1;
    int bpp = -1;
    std::string output; // what the loader printed
};

class BmpLoaderTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.File(name);
        WriteWholeFile(path, bytes);
        return path;
    }

    // Copies w * h * bpp bytes out of the loader's buffer only when it returned 1, then releases
    // the buffer with free. The loader's buffer must therefore come from malloc-style allocation,
    // and free on a null pointer does nothing after a refusal.
    static Loaded Load(const std::string& path)
    {
        Loaded loaded;
        unsigned char* pixels = nullptr;
        // The capture wraps only the call, so output holds exactly what the loader printed.
        testing::internal::CaptureStdout();
        loaded.result = LoadBmpImage(path.c_str(), pixels, loaded.w, loaded.h, loaded.bpp);
        loaded.output = testing::internal::GetCapturedStdout();
        loaded.pixels_set = pixels != nullptr;
        if (pixels != nullptr && loaded.result == 1)
            loaded.pixels.assign(pixels, pixels + static_cast<size_t>(loaded.w) * loaded.h * loaded.bpp);
        free(pixels);
        return loaded;
    }

    // A refusal returns 0, prints `message` and hands out no buffer.
    static void ExpectRefused(const Loaded& loaded, const std::string& message)
    {
        EXPECT_EQ(loaded.result, 0);
        EXPECT_EQ(loaded.output, message);
        EXPECT_FALSE(loaded.pixels_set);
    }

    TempFolder folder;
};

TEST_F(BmpLoaderTest, ThreePixelWideTrueColourRowsDropTheirPaddingAndTurnBgrIntoRgb)
{
    // Bottom row first in the file, 9 bytes of pixels then 3 of padding per row.
    const std::string path = Write("three.bmp", BmpHeaders(3, 2, 24) +                            //
                                                    Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}) +          //
                                                    Bytes({0xEE, 0xEE, 0xEE}) +                   //
                                                    Bytes({11, 12, 13, 14, 15, 16, 17, 18, 19}) + //
                                                    Bytes({0xEE, 0xEE, 0xEE}));
    // File bytes 1, 2, 3 are the first pixel's b, g, r, so it comes out as 3, 2, 1. The 0xEE
    // padding never appears in the output, and 9 + 3 = 12 keeps each row on a 4-byte boundary.
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.w, 3);
    EXPECT_EQ(loaded.h, 2);
    EXPECT_EQ(loaded.bpp, 3);
    // The file's row order stays: the bottom row (OpenGL's first) comes first.
    EXPECT_EQ(loaded.pixels, (Pixels{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
    // A successful load prints nothing.
    EXPECT_EQ(loaded.output, "");
}

class TrueColourWidthTest : public BmpLoaderTest, public ::testing::WithParamInterface<int>
{};

TEST_P(TrueColourWidthTest, EveryRowIsReadWhateverItsPadding)
{
    const int width = GetParam();
    const int height = 3;
    std::string file = BmpHeaders(width, height, 24);
    Pixels expected;
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            // Every channel value is distinct, so a swapped channel or shifted pixel shows up. The
            // largest, r at y 2 and x 6, is 226 and still fits a byte.
            const int b = 10 * y + x;
            const int g = 100 + b;
            const int r = 200 + b;
            file += Bytes({b, g, r});
            expected.insert(expected.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                             static_cast<unsigned char>(b)});
        }
        // Pads the 3 * width bytes up to a multiple of 4: width 1 gets 1 byte, 2 gets 2, 3 gets 3,
        // 4 gets 0, 5 gets 1 and 7 gets 3. The outer % 4 turns 4 into 0.
        file += std::string((4 - width * 3 % 4) % 4, '\xEE');
    }
    const Loaded loaded = Load(Write("wide.bmp", file));
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.w, width);
    EXPECT_EQ(loaded.h, height);
    EXPECT_EQ(loaded.bpp, 3);
    EXPECT_EQ(loaded.pixels, expected);
}

// These widths produce every padding amount from 0 to 3.
INSTANTIATE_TEST_SUITE_P(Widths, TrueColourWidthTest, ::testing::Values(1, 2, 3, 4, 5, 7));

TEST_F(BmpLoaderTest, ThirtyTwoBitPixelsKeepTheirAlphaAndBecomeRgba)
{
    const std::string path = Write("alpha.bmp", BmpHeaders(2, 2, 32) +                //
                                                    Bytes({1, 2, 3, 4, 5, 6, 7, 8}) + //
                                                    Bytes({11, 12, 13, 14, 15, 16, 17, 18}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.bpp, 4);
    // 32-bit rows need no padding. b, g, r, a bytes 1, 2, 3, 4 become 3, 2, 1, 4, with alpha left
    // last.
    EXPECT_EQ(loaded.pixels, (Pixels{3, 2, 1, 4, 7, 6, 5, 8, 13, 12, 11, 14, 17, 16, 15, 18}));
}

TEST_F(BmpLoaderTest, PixelsFollowTheInfoHeaderWhateverTheDataOffsetSays)
{
    // The header claims the pixels start at byte 512, but the file is only 58 bytes long. The
    // loader must read the 4 bytes that follow the 54 header bytes.
    const std::string path = Write("offset.bmp", BmpHeaders(1, 1, 24, 0, 512) + Bytes({1, 2, 3, 0}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.pixels, (Pixels{3, 2, 1}));
}

TEST_F(BmpLoaderTest, TheLastRowMayLackItsPadding)
{
    // At width 1 a row is 3 pixel bytes plus 1 padding byte. The second row stops after its 3
    // pixel bytes, giving 7 data bytes instead of 8.
    const std::string path = Write("short-pad.bmp", BmpHeaders(1, 2, 24) + Bytes({1, 2, 3, 0, 4, 5, 6}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.pixels, (Pixels{3, 2, 1, 6, 5, 4}));
}

TEST_F(BmpLoaderTest, GreyRowsArePaddedLikeEveryOtherDepth)
{
    // Width 3: each row of indices carries one padding byte. Reading them as one tight block would shift the
    // second row by one byte.
    const std::string path = Write("grey.bmp", BmpHeaders(3, 2, 8) + GreyRamp() + //
                                                   Bytes({10, 20, 30, 0xEE, 40, 50, 60, 0xEE}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.w, 3);
    EXPECT_EQ(loaded.h, 2);
    EXPECT_EQ(loaded.bpp, 1);
    // The grey ramp maps each index to itself, so the output stays one byte per pixel holding the
    // index, without its padding bytes.
    EXPECT_EQ(loaded.pixels, (Pixels{10, 20, 30, 40, 50, 60}));
}

TEST_F(BmpLoaderTest, OtherColourMapsGiveRgbFromTheMapEntries)
{
    // No entry holds its own index in any channel: r = i + 1, g = 255 - i, b = 3 misses at i = 0.
    const auto colour_of = [](int i) { return MapColour{(i + 1) % 256, 255 - i, 3}; };
    const std::string path = Write("mapped.bmp", BmpHeaders(3, 2, 8) + ColourMap(colour_of) + //
                                                     Bytes({0, 5, 250, 0xEE, 1, 2, 254, 0xEE}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.bpp, 3);
    // Each index comes out as its entry's r, g, b: index 5 gives 6, 250, 3; index 250 gives 251,
    // 5, 3; index 254 gives 255, 1, 3.
    EXPECT_EQ(loaded.pixels, (Pixels{1, 255, 3, 6, 250, 3, 251, 5, 3, //
                                     2, 254, 3, 3, 253, 3, 255, 1, 3}));
}

struct MapCase
{
    const char* name;
    std::function<MapColour(int)> colour_of;
    int expected_bpp;
};

// gtest uses this overload to print the case's name instead of its raw bytes.
void PrintTo(const MapCase& map_case, std::ostream* out)
{
    *out << map_case.name;
}

class ColourMapKindTest : public BmpLoaderTest, public ::testing::WithParamInterface<MapCase>
{};

TEST_P(ColourMapKindTest, AMapIsGreyWhenEveryIndexFindsItselfInSomeChannel)
{
    const MapCase& map_case = GetParam();
    const std::string path = Write("map.bmp", BmpHeaders(4, 1, 8) + ColourMap(map_case.colour_of) + //
                                                  Bytes({0, 7, 128, 255}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.bpp, map_case.expected_bpp);
    Pixels expected;
    for (const int index : {0, 7, 128, 255})
    {
        const MapColour colour = map_case.colour_of(index);
        // Expected pixels come from the same lambda. A grey map keeps the raw index; any other map
        // gives its entry's r, g, b.
        if (map_case.expected_bpp == 1)
            expected.push_back(static_cast<unsigned char>(index));
        else
            expected.insert(expected.end(), {static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                                             static_cast<unsigned char>(colour.b)});
    }
    EXPECT_EQ(loaded.pixels, expected);
}

// In the first four maps each entry i holds i in some channel, so they stay one byte per pixel. In
// the other three this fails: entry 200 is black, the reversed ramp holds 255 - i, which never
// equals i, and the all-white map matches only at index 255.
INSTANTIATE_TEST_SUITE_P(Maps, ColourMapKindTest,
                         ::testing::Values(MapCase{"IdentityRamp",
                                                   [](int i) {
                                                       return MapColour{i, i, i};
                                                   },
                                                   1},
                                           MapCase{"RedRampOnly",
                                                   [](int i) {
                                                       return MapColour{i, 0, 0};
                                                   },
                                                   1},
                                           MapCase{"BlueRampOnly",
                                                   [](int i) {
                                                       return MapColour{9, 9, i};
                                                   },
                                                   1},
                                           MapCase{"RampSpreadOverChannels",
                                                   [](int i) {
                                                       return i % 2 == 0 ? MapColour{0, i, 0} : MapColour{i, 0, 0};
                                                   },
                                                   1},
                                           MapCase{"RampWithOneEntryMissing",
                                                   [](int i) {
                                                       return i == 200 ? MapColour{0, 0, 0} : MapColour{i, i, i};
                                                   },
                                                   3},
                                           MapCase{"ReversedRamp",
                                                   [](int i) {
                                                       return MapColour{255 - i, 255 - i, 255 - i};
                                                   },
                                                   3},
                                           MapCase{"AllWhite",
                                                   [](int) {
                                                       return MapColour{255, 255, 255};
                                                   },
                                                   3}),
                         [](const ::testing::TestParamInfo<MapCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(BmpLoaderTest, TheColourMapAlwaysHas256EntriesWhateverColorsUsedSays)
{
    // colors_used says 16, but 256 entries are written. Reading only 64 map bytes would take the
    // pixel from inside the map rather than the byte 77 after it.
    const std::string path = Write("used.bmp", BmpHeaders(1, 1, 8, 0, 54, 16) + GreyRamp() + Bytes({77, 0, 0, 0}));
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.pixels, (Pixels{77}));
}

struct RefusalCase
{
    const char* name;
    uint16_t bits;
    uint32_t compression;
    const char* message;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedFormatTest : public BmpLoaderTest, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(RefusedFormatTest, IsRefusedWithItsMessage)
{
    const RefusalCase& refusal = GetParam();
    // Plenty of data behind the headers: the refusal comes from the header alone.
    const std::string path = Write("refused.bmp", BmpHeaders(2, 2, refusal.bits, refusal.compression) + GreyRamp() +
                                                      std::string(64, '\x01'));
    ExpectRefused(Load(path), refusal.message);
}

// Compression 1, 2 and 3 are refused as compressed whatever their bit count. Uncompressed 16, 1,
// 4, 0 and 48 bits are refused as unsupported depths.
INSTANTIATE_TEST_SUITE_P(
    Formats, RefusedFormatTest,
    ::testing::Values(RefusalCase{"Rle8", 8, 1, kCompressedMessage}, RefusalCase{"Rle4", 4, 2, kCompressedMessage},
                      RefusalCase{"BitFields", 32, 3, kCompressedMessage},
                      RefusalCase{"SixteenBit", 16, 0, kDepthMessage}, RefusalCase{"OneBit", 1, 0, kDepthMessage},
                      RefusalCase{"FourBit", 4, 0, kDepthMessage}, RefusalCase{"ZeroBit", 0, 0, kDepthMessage},
                      RefusalCase{"FortyEightBit", 48, 0, kDepthMessage}),
    [](const ::testing::TestParamInfo<RefusalCase>& param_info) { return std::string(param_info.param.name); });

// A missing file, an empty file, a lone 'B' and a file starting "BA" each return 0 without
// printing anything.
TEST_F(BmpLoaderTest, FilesThatAreNotBitmapsGiveNothingQuietly)
{
    ExpectRefused(Load(folder.File("missing.bmp")), "");
    ExpectRefused(Load(Write("empty.bmp", "")), "");
    ExpectRefused(Load(Write("b.bmp", "B")), "");
    std::string not_bm = BmpHeaders(1, 1, 24) + Bytes({1, 2, 3, 0});
    not_bm[1] = 'A';
    ExpectRefused(Load(Write("ba.bmp", not_bm)), "");
}

TEST_F(BmpLoaderTest, AFileCutInsideItsHeadersIsRefused)
{
    // 30 bytes end 16 bytes into the 40-byte info header.
    const std::string path = Write("cut.bmp", BmpHeaders(1, 1, 24).substr(0, 30));
    ExpectRefused(Load(path), "[ERROR] Bitmap " + path + " ends inside its header\n");
}

TEST_F(BmpLoaderTest, AFileTooShortForItsPixelsIsRefused)
{
    // Four rows of 12 bytes promised, three and a half given.
    const std::string rows = BmpHeaders(4, 4, 24) + std::string(12 * 3 + 6, '\x01');
    const std::string path = Write("short.bmp", rows);
    ExpectRefused(Load(path), "[ERROR] Bitmap " + path + " ends before its pixel data\n");

    // The last row needs its pixels even though it may do without its padding.
    const std::string one_short = Write("one-short.bmp", BmpHeaders(3, 2, 24) + std::string(12 + 8, '\x01'));
    ExpectRefused(Load(one_short), "[ERROR] Bitmap " + one_short + " ends before its pixel data\n");
}

TEST_F(BmpLoaderTest, AnEightBitFileCutInsideItsColourMapIsRefused)
{
    // 1000 of the map's 1024 bytes cut the map itself, yet the message is the same as for missing
    // pixels.
    const std::string path = Write("map-cut.bmp", BmpHeaders(1, 1, 8) + GreyRamp().substr(0, 1000));
    ExpectRefused(Load(path), "[ERROR] Bitmap " + path + " ends before its pixel data\n");

    // At width 2 an 8-bit row is 2 index bytes plus 2 padding, so these 4 bytes cover only the
    // first row.
    const std::string no_pixels = Write("no-pixels.bmp", BmpHeaders(2, 2, 8) + GreyRamp() + Bytes({1, 2, 0, 0}));
    ExpectRefused(Load(no_pixels), "[ERROR] Bitmap " + no_pixels + " ends before its pixel data\n");
}

TEST_F(BmpLoaderTest, AHugeHeaderOverATinyFileIsRefusedBeforeAnythingIsAllocated)
{
    // The header promises 16384 x 16384 x 4, or 1,073,741,824, pixel bytes behind only 16 real
    // ones.
    const std::string path = Write("huge.bmp", BmpHeaders(16384, 16384, 32) + std::string(16, '\x01'));
    ExpectRefused(Load(path), "[ERROR] Bitmap " + path + " ends before its pixel data\n");
}

class ImpossibleSizeTest : public BmpLoaderTest, public ::testing::WithParamInterface<std::pair<int32_t, int32_t>>
{};

TEST_P(ImpossibleSizeTest, IsRefusedWithAMessage)
{
    // Zero, negative and over-16384 dimensions, along with INT_MIN and INT_MAX, are each followed
    // by 256 bytes. The message must print width and height as signed numbers, so -1 appears as
    // -1.
    const auto [width, height] = GetParam();
    const std::string path = Write("size.bmp", BmpHeaders(width, height, 24) + std::string(256, '\x01'));
    ExpectRefused(Load(path), "[ERROR] Bitmap " + path + " has an impossible size of " + std::to_string(width) + " x " +
                                  std::to_string(height) + " pixels\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImpossibleSizeTest,
                         ::testing::Values(std::make_pair(0, 1), std::make_pair(1, 0), std::make_pair(-1, 1),
                                           std::make_pair(1, -2), std::make_pair(16385, 1), std::make_pair(1, 16385),
                                           std::make_pair(INT_MIN, 1), std::make_pair(INT_MAX, INT_MAX)));

TEST_F(BmpLoaderTest, TheLargestSizeIsStillAccepted)
{
    std::string row;
    for (int x = 0; x < 16384; x++)
        row += Bytes({x & 0xFF, (x >> 8) & 0xFF, 7});
    const std::string path = Write("long.bmp", BmpHeaders(16384, 1, 24) + row);
    const Loaded loaded = Load(path);
    ASSERT_EQ(loaded.result, 1) << loaded.output;
    EXPECT_EQ(loaded.w, 16384);
    // One row of 16384 24-bit pixels is 49152 bytes, a multiple of 4, so it has no padding. Pixel
    // x stores b = x & 0xFF, g = x >> 8 and r = 7, so pixel 16383 comes out as 7, 63, 255.
    ASSERT_EQ(loaded.pixels.size(), 3u * 16384);
    EXPECT_EQ(loaded.pixels[3 * 16383 + 0], 7);
    EXPECT_EQ(loaded.pixels[3 * 16383 + 1], 16383 >> 8);
    EXPECT_EQ(loaded.pixels[3 * 16383 + 2], 16383 & 0xFF);
}

} // namespace
