/*
 * Drives the texture loader through a real GL context and checks its results. LoadTexture keeps
 * each texture in the global loaded_textures map under its exact path with a reference count,
 * ReleaseTexture counts down and deletes the GL object at zero, and DeleteAllTextures empties the
 * map. The fixture clears that map before and after each test, so counts start from nothing.
 * Helpers build BMP files byte by byte, and ReadBack compares what GL holds with what LoadBmpImage
 * decodes. Parameterised suites cover accepted file names, bit depths and extension-list matching,
 * and one death test runs in a child process so the driver can hide S3TC before any context
 * exists.
 */
#include "Library/Texture.h"
#include "BmpBytes.h"
#include "GlContext.h"
#include "Library/GlExtensions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using Pixels = std::vector<unsigned char>;

// The whole name that HasGlExtension and ExtensionListHas must find; a longer name that only
// begins with it must not count.
const char kS3tc[] = "GL_EXT_texture_compression_s3tc";

// Image files whose pixel values all differ, so that a shifted row or swapped channel shows.
std::string TrueColourBmp(int width, int height, uint16_t bits)
{
    // Each row is width × bits/8 bytes numbered 16·y + x + 1, then padded with 0xEE to a multiple
    // of 4; e.g. width 3 at 24 bits gives 9 data bytes and 3 pad bytes.
    std::string file = BmpHeaders(width, height, bits);
    const int bytes_per_pixel = bits / 8;
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width * bytes_per_pixel; x++)
            file += static_cast<char>(16 * y + x + 1);
        // (4 − 9 % 4) % 4 = 3 pad bytes for a 9-byte row; the outer % 4 turns the 4 an aligned row
        // would get into 0.
        file += std::string((4 - width * bytes_per_pixel % 4) % 4, '\xEE');
    }
    return file;
}

// The colour map follows the headers, then one index byte per pixel, numbered and padded as in
// TrueColourBmp.
std::string EightBitBmp(int width, int height, const std::string& map)
{
    std::string file = BmpHeaders(width, height, 8) + map;
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
            file += static_cast<char>(16 * y + x + 1);
        file += std::string((4 - width % 4) % 4, '\xEE');
    }
    return file;
}

std::string GreyBmp(int width, int height)
{
    // The depth test expects a file with this map to become a single-channel GL_ALPHA texture.
    return EightBitBmp(width, height, GreyRamp());
}

std::string MappedBmp(int width, int height)
{
    // Each index gets a different map entry, so a wrong lookup shows up as a mismatch in the RGB
    // read-back.
    return EightBitBmp(width, height, ColourMap([](int i) { return MapColour{(i + 1) % 256, 255 - i, 3}; }));
}

// Queries level 0 and leaves `texture` bound to GL_TEXTURE_2D; the result stays -1 if GL writes
// nothing.
GLint LevelParameter(GLuint texture, GLenum name)
{
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

GLint TextureParameter(GLuint texture, GLenum name)
{
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The texture's level 0 read back in `format`, rows tightly packed.
Pixels ReadBack(GLuint texture, GLenum format, int width, int height, int bytes_per_pixel)
{
    Pixels pixels(static_cast<size_t>(width) * height * bytes_per_pixel);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Pack alignment 1 makes GL write rows with no padding, so they fit the buffer sized width ×
    // height × bytes_per_pixel exactly; afterwards it is set back to 4, the GL default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// What the loader makes of a file, to compare the texture with.
Pixels LoadedPixels(const std::string& path)
{
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    int bpp = 0;
    // A failed load gives an empty vector, which the depth test's size assertion then rejects.
    if (!LoadBmpImage(path.c_str(), pixels, w, h, bpp))
        return {};
    // The loader's buffer is copied out and freed here, so the caller owns only the vector.
    Pixels copy(pixels, pixels + static_cast<size_t>(w) * h * bpp);
    free(pixels);
    return copy;
}

class TextureTest : public ::testing::Test
{
protected:
    // Clearing the cache in both SetUp and TearDown keeps entries and reference counts from one
    // test out of the next.
    void SetUp() override
    {
        EnsureGlContext();
        DeleteAllTextures();
    }
    void TearDown() override { DeleteAllTextures(); }

    // Returns the full path, which is also the key LoadTexture stores in loaded_textures.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.File(name);
        WriteWholeFile(path, bytes);
        return path;
    }

    TempFolder folder;
};

TEST_F(TextureTest, AskingTwiceForOneNameSharesOneTextureWithTwoReferences)
{
    const std::string path = Write("skin.bmp", TrueColourBmp(2, 2, 24));
    const unsigned int first = LoadTexture(path.c_str(), false, false);
    // The second call must find the cached entry and raise its count rather than create a new
    // texture.
    const unsigned int second = LoadTexture(path.c_str(), false, false);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    ASSERT_EQ(loaded_textures.size(), 1u);
    EXPECT_EQ(loaded_textures.at(path).idx, first);
    EXPECT_EQ(loaded_textures.at(path).ref, 2u);
}

TEST_F(TextureTest, ACachedNameIsNotReadAgain)
{
    const std::string path = Write("skin.bmp", TrueColourBmp(2, 2, 24));
    const unsigned int first = LoadTexture(path.c_str(), false, false);
    ASSERT_NE(first, 0u);
    // A fresh read of this text would fail, so getting the same id back proves the cache answered;
    // the size stays 12 = 2 × 2 × 3 bytes.
    WriteWholeFile(path, "not a bitmap any more");
    EXPECT_EQ(LoadTexture(path.c_str(), false, false), first);
    EXPECT_EQ(loaded_textures.at(path).ref, 2u);
    EXPECT_EQ(GetTextureSize(first), 12u);
}

TEST_F(TextureTest, NamesThatDifferOnlyInCaseAreTwoTextures)
{
    // Cache keys are compared with their case, so each path gets its own texture and its own count
    // of 1.
    const std::string lower = Write("skin.bmp", TrueColourBmp(2, 2, 24));
    const std::string upper = Write("skin.BMP", TrueColourBmp(2, 2, 24));
    const unsigned int first = LoadTexture(lower.c_str(), false, false);
    const unsigned int second = LoadTexture(upper.c_str(), false, false);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    ASSERT_EQ(loaded_textures.size(), 2u);
    EXPECT_EQ(loaded_textures.at(lower).ref, 1u);
    EXPECT_EQ(loaded_textures.at(upper).ref, 1u);
}

struct NameCase
{
    const char* name;
    bool in_folder; // the name is a valid BMP file in the test's folder, else used as it is
    // Whether LoadTexture must return a texture; if not, it must print the unsupported-format
    // message to stderr and cache nothing.
    bool accepted;
};

void PrintTo(const NameCase& name_case, std::ostream* out)
{
    *out << '"' << name_case.name << '"';
}

class TextureNameTest : public TextureTest, public ::testing::WithParamInterface<NameCase>
{};

TEST_P(TextureNameTest, OnlyNamesEndingInBmpInAnyCaseAreLoaded)
{
    const NameCase& name_case = GetParam();
    // Names written to the folder hold valid BMP data, so refusing one of them can only come from
    // its name; the others are passed as they stand.
    const std::string path =
        name_case.in_folder ? Write(name_case.name, TrueColourBmp(1, 1, 24)) : std::string(name_case.name);
    testing::internal::CaptureStderr();
    const unsigned int texture = LoadTexture(path.c_str(), false, false);
    const std::string errors = testing::internal::GetCapturedStderr();
    if (name_case.accepted)
    {
        EXPECT_NE(texture, 0u);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(loaded_textures.count(path), 1u);
    }
    else
    {
        EXPECT_EQ(texture, 0u);
        EXPECT_EQ(errors, "Unsupported image format\n");
        EXPECT_TRUE(loaded_textures.empty());
    }
}

// "no-dot-bmp" is accepted, so only the last three letters are checked, with no dot needed;
// "image.bmpx" is refused, so they must end the name; "mp" and "" are too short to hold them.
INSTANTIATE_TEST_SUITE_P(Names, TextureNameTest,
                         ::testing::Values(NameCase{"lower.bmp", true, true}, NameCase{"upper.BMP", true, true},
                                           NameCase{"mixed.bMp", true, true}, NameCase{"title.Bmp", true, true},
                                           NameCase{"no-dot-bmp", true, true}, NameCase{"image.tga", true, false},
                                           NameCase{"image.bm", true, false}, NameCase{"image.bmpx", true, false},
                                           NameCase{"image.bnp", true, false}, NameCase{"mp", false, false},
                                           NameCase{"", false, false}));

TEST_F(TextureTest, AFailedLoadCachesNothingAndIsTriedAgainNextTime)
{
    const std::string path = folder.File("late.bmp");
    // The file does not exist yet: the load fails and nothing is cached.
    EXPECT_EQ(LoadTexture(path.c_str(), false, false), 0u);
    EXPECT_TRUE(loaded_textures.empty());

    // A 16-bit header with 16 data bytes; the loader refuses this depth with a message on stdout,
    // not stderr as the name check does.
    const std::string refused = Write("sixteen.bmp", BmpHeaders(2, 2, 16) + std::string(16, '\x01'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadTexture(refused.c_str(), false, false), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ERROR] bitmap loader does not support this bit depth\n");
    EXPECT_TRUE(loaded_textures.empty());

    // Writing the file now and loading it succeeds with a count of 1, so neither failure was
    // remembered.
    Write("late.bmp", TrueColourBmp(1, 1, 24));
    EXPECT_NE(LoadTexture(path.c_str(), false, false), 0u);
    EXPECT_EQ(loaded_textures.at(path).ref, 1u);
}

// `format` is both the expected internal format and the format used to read the texture back;
// bytes_per_pixel sizes the read-back.
struct DepthCase
{
    const char* name;
    std::string (*make)(int width, int height);
    GLenum format;
    int bytes_per_pixel;
};

void PrintTo(const DepthCase& depth, std::ostream* out)
{
    *out << depth.name;
}

class TextureDepthTest : public TextureTest, public ::testing::WithParamInterface<DepthCase>
{};

TEST_P(TextureDepthTest, TheTextureHoldsTheLoadedRowsInTheFormatOfItsDepth)
{
    // 3 × 2 pixels: no row but the RGBA one is a multiple of 4 bytes long, so an upload that assumed 4-byte
    // rows would shear the image.
    const DepthCase& depth = GetParam();
    const std::string path = Write("depth.bmp", depth.make(3, 2));
    const unsigned int texture = LoadTexture(path.c_str(), false, false);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(depth.format));
    EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_HEIGHT), 2);
    // The recorded size is bytes_per_pixel × 3 × 2, e.g. 18 for RGB and 6 for alpha.
    EXPECT_EQ(GetTextureSize(texture), static_cast<unsigned int>(depth.bytes_per_pixel * 3 * 2));

    const Pixels loaded = LoadedPixels(path);
    ASSERT_EQ(loaded.size(), static_cast<size_t>(depth.bytes_per_pixel * 3 * 2));
    // Byte-for-byte equality; with every byte in a row numbered differently, a shifted row or
    // swapped channel cannot pass.
    EXPECT_EQ(ReadBack(texture, depth.format, 3, 2, depth.bytes_per_pixel), loaded);
}

// Each case's name also names the generated test; 8-bit files become GL_ALPHA with a grey map and
// GL_RGB with a colour map.
INSTANTIATE_TEST_SUITE_P(
    Depths, TextureDepthTest,
    ::testing::Values(DepthCase{"TrueColour24", [](int w, int h) { return TrueColourBmp(w, h, 24); }, GL_RGB, 3},
                      DepthCase{"TrueColour32", [](int w, int h) { return TrueColourBmp(w, h, 32); }, GL_RGBA, 4},
                      DepthCase{"GreyBecomesAlpha", GreyBmp, GL_ALPHA, 1},
                      DepthCase{"ColourMapBecomesRgb", MappedBmp, GL_RGB, 3}),
    [](const ::testing::TestParamInfo<DepthCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(TextureTest, TheCallersUnpackAlignmentIsLeftAsItWas)
{
    // Rows of 3 × 3 = 9 bytes, so any alignment change the loader makes would matter for this
    // upload.
    const std::string path = Write("odd.bmp", TrueColourBmp(3, 3, 24));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    ASSERT_NE(LoadTexture(path.c_str(), false, false), 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Put back to the GL default before asserting, so a failing test does not leave 8 behind for
    // later tests.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EXPECT_EQ(alignment, 8);
}

TEST_F(TextureTest, HighQualityFiltersLinearlyAndEveryTextureRepeats)
{
    const std::string sharp = Write("sharp.bmp", TrueColourBmp(2, 2, 24));
    const std::string smooth = Write("smooth.bmp", TrueColourBmp(2, 2, 24));
    const struct
    {
        const std::string& path;
        bool high_quality;
        GLint filter;
    } cases[] = {{sharp, false, GL_NEAREST}, {smooth, true, GL_LINEAR}};
    for (const auto& filter_case : cases)
    {
        SCOPED_TRACE(filter_case.path);
        const unsigned int texture = LoadTexture(filter_case.path.c_str(), false, filter_case.high_quality);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MIN_FILTER), filter_case.filter);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MAG_FILTER), filter_case.filter);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_T), GL_REPEAT);
    }
}

TEST_F(TextureTest, CompressedRequestsUseS3tcForColourAndKeepAlphaAsItIs)
{
    if (!HasGlExtension(kS3tc))
        GTEST_SKIP() << "this driver offers no S3TC; the fallback has its own test";
    // 8 × 4 pixels: two 4 × 4 blocks, 8 bytes each in DXT1 and 16 in DXT5.
    const struct
    {
        const char* name;
        std::string bytes;
        GLint internal_format;
        bool compressed;
        unsigned int size;
    } cases[] = {{"rgb.bmp", TrueColourBmp(8, 4, 24), GL_COMPRESSED_RGB_S3TC_DXT1_EXT, true, 16},
                 {"rgba.bmp", TrueColourBmp(8, 4, 32), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, true, 32},
                 {"grey.bmp", GreyBmp(8, 4), GL_ALPHA, false, 32}};
    for (const auto& format_case : cases)
    {
        SCOPED_TRACE(format_case.name);
        const std::string path = Write(format_case.name, format_case.bytes);
        const unsigned int texture = LoadTexture(path.c_str(), true, false);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), format_case.internal_format);
        EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_COMPRESSED), format_case.compressed ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(GetTextureSize(texture), format_case.size);
    }
    // The total is the sum of the three recorded sizes: 80 bytes.
    EXPECT_EQ(GetTotalTextureSize(), 16u + 32u + 32u);
}

TEST_F(TextureTest, ACompressedRequestForAnotherFormatUploadsNothing)
{
    if (!HasGlExtension(kS3tc))
        GTEST_SKIP() << "without S3TC a compressed request uploads as it is";
    const unsigned char pixels[4] = {1, 2, 3, 4};
    // MakeGlTexture is called directly: with compression requested for GL_LUMINANCE the texture
    // object exists but level 0 is left empty, so its width reads 0.
    GLuint texture = MakeGlTexture(GL_LUMINANCE, pixels, 2, 2, true, false);
    ASSERT_TRUE(glIsTexture(texture));
    EXPECT_EQ(LevelParameter(texture, GL_TEXTURE_WIDTH), 0);

    GLuint plain = MakeGlTexture(GL_LUMINANCE, pixels, 2, 2, false, false);
    EXPECT_EQ(LevelParameter(plain, GL_TEXTURE_WIDTH), 2);
    // These two were made outside LoadTexture and are deleted here by hand.
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &plain);
}

// Runs in a child process whose driver hides S3TC; exits 0 when the compressed request was stored uncompressed.
void LoadCompressedWithoutS3tc(const std::string& path)
{
    // Set before EnsureGlContext creates the child's context; `offered` then shows whether the
    // driver really hid S3TC.
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_compression_s3tc", 1);
    EnsureGlContext();
    const bool offered = HasGlExtension(kS3tc);
    const unsigned int texture = LoadTexture(path.c_str(), true, true);
    // Written to stderr, which EXPECT_EXIT matches against its pattern; the texture prints as 1
    // for any non-zero id.
    fprintf(stderr, "offered=%d texture=%d internal=0x%x compressed=%d size=%u width=%d\n", offered ? 1 : 0,
            texture != 0 ? 1 : 0, LevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT),
            LevelParameter(texture, GL_TEXTURE_COMPRESSED), GetTextureSize(texture),
            LevelParameter(texture, GL_TEXTURE_WIDTH));
    // _exit ends the child without running exit handlers or static destructors.
    _exit(0);
}

TEST(TextureFallbackTest, WithoutS3tcACompressedRequestUploadsUncompressed)
{
    // No context may exist before the driver is told to hide the extension, hence a fresh process.
    TempFolder folder;
    const std::string path = folder.File("skin.bmp");
    WriteWholeFile(path, TrueColourBmp(8, 4, 24));
    // The threadsafe style re-runs the test binary for the child instead of forking, so the child
    // starts with no GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expected: S3TC hidden, a texture made, internal format 0x1907 (the value of GL_RGB), not
    // compressed, and 96 = 8 × 4 × 3 bytes.
    EXPECT_EXIT(LoadCompressedWithoutS3tc(path), ::testing::ExitedWithCode(0),
                "offered=0 texture=1 internal=0x1907 compressed=0 size=96 width=8\n");
}

TEST_F(TextureTest, ReleasingCountsDownAndTheLastReleaseDeletesTheTexture)
{
    const std::string path = Write("shared.bmp", TrueColourBmp(2, 2, 24));
    const unsigned int texture = LoadTexture(path.c_str(), false, false);
    ASSERT_NE(texture, 0u);
    // Second reference to the same texture; its returned id is the same and is not needed.
    LoadTexture(path.c_str(), false, false);

    ReleaseTexture(texture + 1000); // not ours: nothing happens
    EXPECT_EQ(loaded_textures.at(path).ref, 2u);

    ReleaseTexture(texture);
    ASSERT_EQ(loaded_textures.count(path), 1u);
    EXPECT_EQ(loaded_textures.at(path).ref, 1u);
    // After one of two releases, the GL texture and its recorded size of 12 bytes both remain.
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_EQ(GetTextureSize(texture), 12u);

    ReleaseTexture(texture);
    // The last release removes the cache entry, deletes the GL object, and the size of the old id
    // reads 0.
    EXPECT_EQ(loaded_textures.count(path), 0u);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(GetTextureSize(texture), 0u);

    // Loaded again after its last release, it is a new texture with one reference.
    EXPECT_NE(LoadTexture(path.c_str(), false, false), 0u);
    EXPECT_EQ(loaded_textures.at(path).ref, 1u);
}

TEST_F(TextureTest, SizesAddUpAndDeletingAllEmptiesTheCache)
{
    const unsigned int rgb = LoadTexture(Write("rgb.bmp", TrueColourBmp(3, 2, 24)).c_str(), false, false);
    const unsigned int rgba = LoadTexture(Write("rgba.bmp", TrueColourBmp(4, 4, 32)).c_str(), false, false);
    const unsigned int grey = LoadTexture(Write("grey.bmp", GreyBmp(5, 1)).c_str(), false, false);
    ASSERT_NE(rgb, 0u);
    ASSERT_NE(rgba, 0u);
    ASSERT_NE(grey, 0u);
    // 18 = 3 × 2 × 3, 64 = 4 × 4 × 4, 5 = 5 × 1 × 1; id 0 is unknown and reports 0.
    EXPECT_EQ(GetTextureSize(rgb), 18u);
    EXPECT_EQ(GetTextureSize(rgba), 64u);
    EXPECT_EQ(GetTextureSize(grey), 5u);
    EXPECT_EQ(GetTextureSize(0), 0u);
    EXPECT_EQ(GetTotalTextureSize(), 18u + 64u + 5u);

    // Clears both the map and the running total, and deletes every GL texture it held.
    DeleteAllTextures();
    EXPECT_TRUE(loaded_textures.empty());
    EXPECT_EQ(GetTotalTextureSize(), 0u);
    for (const unsigned int texture : {rgb, rgba, grey})
        EXPECT_FALSE(glIsTexture(texture)) << texture;
}

// A whole extension string, possibly null, and whether the s3tc name must be found in it.
struct ExtensionCase
{
    const char* list;
    bool has;
};

// Prints "(null)" for a null list so the generated test names stay printable.
void PrintTo(const ExtensionCase& extension_case, std::ostream* out)
{
    *out << '"' << (extension_case.list ? extension_case.list : "(null)") << '"';
}

class ExtensionListTest : public ::testing::TestWithParam<ExtensionCase>
{};

TEST_P(ExtensionListTest, OnlyAWholeNameInTheListCounts)
{
    EXPECT_EQ(ExtensionListHas(GetParam().list, kS3tc), GetParam().has);
}

// A match must be a whole space-separated token: the "_srgb" suffix and the "X" prefix do not
// count, a trailing space does no harm, and an empty or null list has no match.
INSTANTIATE_TEST_SUITE_P(
    Lists, ExtensionListTest,
    ::testing::Values(ExtensionCase{"GL_EXT_texture_compression_s3tc", true},
                      ExtensionCase{"GL_EXT_texture_compression_s3tc GL_ARB_multitexture", true},
                      ExtensionCase{"GL_ARB_multitexture GL_EXT_texture_compression_s3tc", true},
                      ExtensionCase{"GL_A GL_EXT_texture_compression_s3tc GL_B ", true},
                      ExtensionCase{"GL_EXT_texture_compression_s3tc_srgb", false},
                      ExtensionCase{"GL_EXT_texture_compression_s3tc_srgb GL_EXT_texture_compression_s3tc", true},
                      ExtensionCase{"XGL_EXT_texture_compression_s3tc", false},
                      ExtensionCase{"GL_EXT_texture_compression_s3", false},
                      ExtensionCase{"GL_EXT_texture_compression_rgtc GL_ARB_texture_compression", false},
                      ExtensionCase{"", false}, ExtensionCase{nullptr, false}));

} // namespace
