/*
 * Checks Text, which lays a string out as a row of Letter objects over a caller's buffer. The
 * building checks read back the shown and future letters through GetLetter. The display checks
 * record the three passes of Text::Display with CaptureDrawing and tell the letters pass from the
 * faint outline passes by alpha. The last checks cover FloatToText's digit writing. They also
 * confirm, in a temporary folder holding tiny BMP font sheets, that the font textures come from
 * the loaded_textures cache.
 */
#include "Interface/Text.h"

#include "GlContext.h"
#include "Library/Texture.h"
#include "MenuDrawing.h"
#include "TempFolder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Builds the string the letters currently show, one character per letter.
std::string Shown(const Text& text)
{
    std::string shown;
    for (int i = 0; i < text.GetLength(); i++)
        shown += text.GetLetter(i).GetLetter();
    return shown;
}

// Builds the string of the letters each one is flipping towards.
std::string Coming(const Text& text)
{
    std::string coming;
    for (int i = 0; i < text.GetLength(); i++)
        coming += text.GetLetter(i).GetFutureLetter();
    return coming;
}

void MakeWhite(Text& text, const char* buffer, float x, float y, float size, bool centered = false, bool passwd = false)
{
    text.SetText(buffer, x, y, 0.0f, size, centered, passwd, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The first of the three passes is drawn with the text's own alpha, the outline with 0.12.
std::vector<DrawnPolygon> Pass(const std::vector<DrawnPolygon>& polygons, bool outline)
{
    std::vector<DrawnPolygon> pass;
    for (const DrawnPolygon& polygon : polygons)
        if (!polygon.empty() && (polygon[0].a < 0.5f) == outline)
            pass.push_back(polygon);
    return pass;
}
} // namespace

// ---- Building and updating ----

TEST(Text, SetTextMakesOneLetterPerCharacterAndKeepsTheCallersBuffer)
{
    char buffer[] = "Hangar";
    Text text;
    text.SetText(buffer, 10.0f, 20.0f, 3.0f, 14.0f, true, false, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(text.GetLength(), 6);
    EXPECT_EQ(Shown(text), "Hangar");
    // The text keeps the pointer it was given, so the source compares equal as an address.
    EXPECT_EQ(text.GetTextSource(), buffer);
    EXPECT_TRUE(text.IsCentered());
    EXPECT_FALSE(text.IsPassword());
    EXPECT_EQ(text.GetX(), 10.0f);
    EXPECT_EQ(text.GetY(), 20.0f);
    EXPECT_EQ(text.GetZ(), 3.0f);
    EXPECT_EQ(text.GetLetterSize(), 14.0f);
    EXPECT_EQ(text.GetLetter(5).GetSize(), 14.0f);
    EXPECT_EQ(text.GetRed(), 0.1f);
    EXPECT_EQ(text.GetGreen(), 0.2f);
    EXPECT_EQ(text.GetBlue(), 0.3f);
    EXPECT_EQ(text.GetAlpha(), 0.4f);
}

TEST(Text, APasswordShowsAStarForEveryCharacter)
{
    Text text;
    MakeWhite(text, "secret", 0.0f, 0.0f, 10.0f, false, true);
    EXPECT_EQ(Shown(text), "******");
}

TEST(Text, AnEmptyStringMakesNoLetters)
{
    Text text;
    MakeWhite(text, "longer text", 0.0f, 0.0f, 10.0f);
    MakeWhite(text, "", 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(Text, UpdateWithAStringOfTheSameLengthFlipsToItAndKeepsTheOldBuffer)
{
    Text text;
    MakeWhite(text, "100", 20.0f, 4.0f, 28.0f);
    char digits[] = "095";
    // Same length, three letters: the letters keep showing "100" and get "095" as their future
    // letters, and the source stays the old buffer.
    text.Update(digits);
    EXPECT_EQ(Shown(text), "100");
    EXPECT_EQ(Coming(text), "095");
    EXPECT_STREQ(text.GetTextSource(), "100");
}

TEST(Text, AFlippingPasswordStillShowsStars)
{
    char buffer[] = "abc";
    Text text;
    MakeWhite(text, buffer, 0.0f, 0.0f, 10.0f, false, true);
    // In a password, the future letters are stars too.
    text.Update("xyz");
    EXPECT_EQ(Coming(text), "***");
}

TEST(Text, UpdateWithAStringOfAnotherLengthRebuildsFromItWithTheSameLook)
{
    Text text;
    text.SetText("Level", 84.0f, 752.0f, 0.0f, 12.0f, true, false, 1.0f, 1.0f, 0.8f, 1.0f);
    char longer[] = "Level 12";
    // A change from 5 to 8 characters rebuilds the letters at once. Shown and coming both read the
    // new string, and the new buffer becomes the source.
    text.Update(longer);
    EXPECT_EQ(Shown(text), "Level 12");
    EXPECT_EQ(Coming(text), "Level 12");
    EXPECT_EQ(text.GetTextSource(), longer);
    EXPECT_EQ(text.GetX(), 84.0f);
    EXPECT_EQ(text.GetY(), 752.0f);
    EXPECT_EQ(text.GetLetterSize(), 12.0f);
    EXPECT_TRUE(text.IsCentered());
    EXPECT_EQ(text.GetBlue(), 0.8f);
}

TEST(Text, UpdateWithoutAStringShowsTheBuffersContentAndEndsEveryFlip)
{
    char buffer[16] = "12";
    Text text;
    MakeWhite(text, buffer, 0.0f, 0.0f, 10.0f);
    text.Update("34");
    EXPECT_EQ(Coming(text), "34");

    // The buffer changes behind the text's back. Update with no argument re-reads it, here growing
    // to three letters, and leaves every letter at rest at angle 0.
    strcpy(buffer, "567");
    text.Update();
    EXPECT_EQ(Shown(text), "567");
    EXPECT_EQ(Coming(text), "567");
    EXPECT_EQ(text.GetTextSource(), buffer);
    for (int i = 0; i < text.GetLength(); i++)
        EXPECT_EQ(text.GetLetter(i).GetAngle(), 0.0f);
}

TEST(Text, AStringAsLongAsABufferThatGrewBehindItsBackRebuildsTheText)
{
    char buffer[16] = "abc";
    Text text;
    MakeWhite(text, buffer, 0.0f, 0.0f, 10.0f);
    strcpy(buffer, "abcd"); // the letters still number 3
    const char* other = "wxyz";
    // The text holds three letters while "wxyz" has four. It is rebuilt even though the buffer now
    // also holds four characters.
    text.Update(other);
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(Shown(text), "wxyz");
    EXPECT_EQ(text.GetTextSource(), other);
}

TEST(Text, ClearReleasesTheLetters)
{
    Text text;
    MakeWhite(text, "abc", 0.0f, 0.0f, 10.0f);
    text.Clear();
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(Text, ChangeColorKeepsTheLetters)
{
    Text text;
    MakeWhite(text, "abc", 0.0f, 0.0f, 10.0f);
    text.ChangeColor(1.0f, 0.0f, 0.5f, 0.25f);
    EXPECT_EQ(text.GetRed(), 1.0f);
    EXPECT_EQ(text.GetGreen(), 0.0f);
    EXPECT_EQ(text.GetBlue(), 0.5f);
    EXPECT_EQ(text.GetAlpha(), 0.25f);
    EXPECT_EQ(Shown(text), "abc");
}

// ---- Displaying ----

TEST(Text, ACentredTextOfFiveLettersOfSizeTwentyAtTheMiddleSpans462To562)
{
    Text text;
    MakeWhite(text, "ABCDE", 512.0f, 300.0f, 20.0f, true);
    // Five letters of size 20 make 100 wide; centred on 512, the left end is 512 - 50 = 462.
    EXPECT_EQ(text.GetLeftEnd(), 462.0f);

    const auto polygons = CaptureDrawing([&] { text.Display(false); });
    const Bounds letters = BoundsOf(Pass(polygons, false));
    EXPECT_NEAR(letters.left, 462.0f, 1e-3f);
    EXPECT_NEAR(letters.right, 562.0f, 1e-3f);
    EXPECT_NEAR(letters.bottom, 300.0f, 1e-3f);
    EXPECT_NEAR(letters.top, 320.0f, 1e-3f);
}

TEST(Text, ALeftAlignedTextStartsAtItsPosition)
{
    Text text;
    MakeWhite(text, "ABC", 100.0f, 50.0f, 10.0f);
    EXPECT_EQ(text.GetLeftEnd(), 100.0f);
    const Bounds letters = BoundsOf(Pass(CaptureDrawing([&] { text.Display(false); }), false));
    EXPECT_NEAR(letters.left, 100.0f, 1e-3f);
    // Left aligned, three letters of size 10 span 100..130.
    EXPECT_NEAR(letters.right, 130.0f, 1e-3f);
}

TEST(Text, DisplayAddsAFaintOutlineOnePixelRightAndAboveAndBelow)
{
    Text text;
    text.SetText("ABC", 100.0f, 50.0f, 0.0f, 10.0f, false, false, 0.2f, 0.4f, 0.6f, 0.9f);
    const auto polygons = CaptureDrawing([&] { text.Display(false); });

    const auto letters = Pass(polygons, false);
    const auto outline = Pass(polygons, true);
    ASSERT_FALSE(letters.empty());
    // Two outline passes are drawn for each letters pass, both in the text's colour at alpha 0.12.
    ASSERT_EQ(outline.size(), 2 * letters.size());
    for (const DrawnPolygon& polygon : letters)
        for (const DrawnVertex& v : polygon)
        {
            EXPECT_NEAR(v.r, 0.2f, 1e-2f);
            EXPECT_NEAR(v.g, 0.4f, 1e-2f);
            EXPECT_NEAR(v.b, 0.6f, 1e-2f);
            EXPECT_NEAR(v.a, 0.9f, 1e-2f);
        }
    for (const DrawnPolygon& polygon : outline)
        for (const DrawnVertex& v : polygon)
        {
            EXPECT_NEAR(v.r, 0.2f, 1e-2f);
            EXPECT_NEAR(v.a, 0.12f, 1e-2f);
        }
    const Bounds shadow = BoundsOf(outline);
    // The outline is the letters' box 100..130 x 50..60 moved one right and one up or down, giving
    // 101..131 x 49..61.
    EXPECT_NEAR(shadow.left, 101.0f, 1e-3f);
    EXPECT_NEAR(shadow.right, 131.0f, 1e-3f);
    EXPECT_NEAR(shadow.bottom, 49.0f, 1e-3f);
    EXPECT_NEAR(shadow.top, 61.0f, 1e-3f);
    // The colour the text was given stays.
    EXPECT_EQ(text.GetAlpha(), 0.9f);
}

TEST(Text, AnEmptyTextDrawsNothing)
{
    Text text;
    MakeWhite(text, "", 100.0f, 50.0f, 10.0f);
    EXPECT_TRUE(CaptureDrawing([&] { text.Display(false); }).empty());
}

TEST(Text, ChangedLettersFlipAndSettleWithinTwoDisplayedFrames)
{
    Text text;
    MakeWhite(text, "HELLO", 100.0f, 100.0f, 20.0f);
    text.Update("HELPS");

    // The first frame's letters pass shows the old letters already turning; the text ends the frame edge-on
    // with the new letters.
    const auto first = Pass(CaptureDrawing([&] { text.Display(false); }), false);
    EXPECT_EQ(Shown(text), "HELPS");
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(text.GetLetter(i).GetAngle(), i >= 3 ? 270.0f : 0.0f) << i;
    // In that pass letter 3 was still an 'L', turned 30 degrees: centred on 100 + 3 x 20 + 10, it is
    // 20 cos 30 wide.
    float l_left, l_top;
    GetTextureCoordinates('L', l_left, l_top);
    bool found_turned_l = false;
    for (const DrawnPolygon& polygon : first)
    {
        const Bounds bounds = BoundsOf({polygon});
        // Only letter 3 lies within 160..180. Its centre is 170, and at 20 cos 30 ≈ 17.32 wide it
        // spans 161.34..178.66. Its neighbours end at 160 and start at 180.
        if (bounds.left < 160.0f || bounds.right > 180.0f)
            continue;
        found_turned_l = true;
        EXPECT_NEAR(bounds.right - bounds.left, 20.0f * 0.8660254f, 1e-2f);
        for (const DrawnVertex& v : polygon)
            EXPECT_TRUE(std::abs(v.s - l_left) < 1e-5f || std::abs(v.s - (l_left + 0.125f)) < 1e-5f) << v.s;
    }
    EXPECT_TRUE(found_turned_l);

    // The second frame's three steps go to 300, 330 and 0, ending every flip.
    CaptureDrawing([&] { text.Display(false); });
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(text.GetLetter(i).GetAngle(), 0.0f) << i;
    EXPECT_EQ(Shown(text), "HELPS");
}

// ---- Instant text ----

TEST(Text, InstantTextHangsBelowItsPositionInWhiteWithTheGivenAlpha)
{
    const auto polygons = CaptureDrawing([] { Text::DrawInstantText("AB", 100.0f, 200.0f, 0.0f, 10.0f, 0.8f, false); });
    // Two letters of size 10 give x 100..120. The instant text's top sits at y 200 and it reaches
    // down to 190.
    const Bounds bounds = BoundsOf(polygons);
    EXPECT_NEAR(bounds.left, 100.0f, 1e-3f);
    EXPECT_NEAR(bounds.right, 120.0f, 1e-3f);
    EXPECT_NEAR(bounds.bottom, 190.0f, 1e-3f);
    EXPECT_NEAR(bounds.top, 200.0f, 1e-3f);
    ASSERT_FALSE(polygons.empty());
    for (const DrawnPolygon& polygon : polygons)
        for (const DrawnVertex& v : polygon)
        {
            EXPECT_NEAR(v.r, 1.0f, 1e-2f);
            EXPECT_NEAR(v.g, 1.0f, 1e-2f);
            EXPECT_NEAR(v.b, 1.0f, 1e-2f);
            EXPECT_NEAR(v.a, 0.8f, 1e-2f);
        }
    // 'A' on the left quad, 'B' on the right one: the cell spread over the quad, its top at the top.
    for (const DrawnPolygon& polygon : polygons)
    {
        const float quad_left = BoundsOf({polygon}).left;
        // The quad starting left of 105 is 'A' at s 0; the other is 'B' at s 0.125.
        const float cell_left = quad_left < 105.0f ? 0.0f : 0.125f;
        for (const DrawnVertex& v : polygon)
        {
            EXPECT_NEAR(v.s, cell_left + (v.x - quad_left) / 10.0f * 0.125f, 1e-4f);
            // t runs from 0.875 at the bottom, y 190, to 1 at the top, y 200, covering the whole
            // top-row cell.
            EXPECT_NEAR(v.t, 0.875f + (v.y - 190.0f) / 10.0f * 0.125f, 1e-4f);
        }
    }
}

TEST(Text, CentredInstantTextIsCentredOnItsPosition)
{
    const Bounds bounds =
        BoundsOf(CaptureDrawing([] { Text::DrawInstantText("ABCDE", 512.0f, 100.0f, 0.0f, 8.0f, 1.0f, true); }));
    // Five letters of size 8 are 40 wide, so centred on 512 they span 492..532.
    EXPECT_NEAR(bounds.left, 492.0f, 1e-3f);
    EXPECT_NEAR(bounds.right, 532.0f, 1e-3f);
}

TEST(Text, InstantTextIsDrawnUnlitAndLeavesLightingAsItWas)
{
    for (bool lit : {true, false})
    {
        std::vector<DrawnPolygon> polygons = CaptureDrawing([&] {
            if (lit)
            {
                glEnable(GL_LIGHTING); // no light is on: lit vertices would come out black
                glDisable(GL_LIGHT0);
            }
            Text::DrawInstantText("A", 100.0f, 100.0f, 0.0f, 10.0f, 1.0f, false);
            // The lighting state set before the call must still be in force after it.
            EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
            glDisable(GL_LIGHTING);
        });
        ASSERT_FALSE(polygons.empty());
        // A white vertex shows that the text was drawn unlit, whatever state lighting was in.
        EXPECT_NEAR(polygons[0][0].r, 1.0f, 1e-2f) << "lit before: " << lit;
    }
}

// ---- FloatToText ----

TEST(Text, FloatToTextWritesExactlyTheLowestDigitsZeroPadded)
{
    const struct
    {
        float value;
        int length;
        const char* expected;
    } cases[] = {
        {42.9f, 3, "042"},
        {1234.0f, 3, "234"},
        {0.0f, 3, "000"},
        {0.99f, 2, "00"},
        {100.0f, 3, "100"},
        {999.99f, 3, "999"},
        {7.0f, 1, "7"},
        {5.0f, 5, "00005"},
        {16777216.0f, 8, "16777216"},
        {16777216.0f, 10, "0016777216"},
        {3e9f, 4, "0000"},
        {12.0f, 0, ""},
    };
    for (const auto& c : cases)
    {
        char place[16];
        // Filling with 'x' makes any write past the terminating zero visible at place[length + 1].
        memset(place, 'x', sizeof(place));
        Text::FloatToText(c.value, place, c.length);
        EXPECT_STREQ(place, c.expected) << c.value << " in " << c.length;
        EXPECT_EQ(place[c.length + 1], 'x') << "wrote past the terminating zero";
    }
}

TEST(Text, FloatToTextWritesZerosForValuesItIsNotMeantFor)
{
    // Negative values, NaN and infinity all come out as zeros of the requested length.
    for (float value : {-5.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        char place[8];
        Text::FloatToText(value, place, 3);
        EXPECT_STREQ(place, "000") << value;
    }
}

// ---- Font sheets ----

namespace
{
// An 8 x 8 24-bit BMP, enough for the texture loader.
std::string SmallBmp()
{
    const int width = 8, height = 8, data = width * height * 3;
    // 54 header bytes (a 14-byte file header and a 40-byte info header), then 8 x 8 x 3 = 192
    // pixel bytes. Each 24-byte row is a multiple of four, so no row padding is needed.
    std::string bmp(54 + data, '\0');
    // Writes value little-endian into the four bytes starting at offset at.
    auto put32 = [&](int at, unsigned value) {
        for (int i = 0; i < 4; i++)
            bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<unsigned>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;  // planes
    bmp[28] = 24; // bits per pixel
    put32(34, data);
    for (int i = 54; i < static_cast<int>(bmp.size()); i++)
        bmp[i] = static_cast<char>(i * 7);
    return bmp;
}

// Runs the test inside a folder holding Data/Interface/ with the three font sheets.
class FontFolder
{
public:
    FontFolder()
    {
        // The font sheets are looked up by relative paths under Data/Interface, so the folder
        // stays the working directory while the object lives.
        const std::string interface = folder.File("Data/Interface");
        EXPECT_EQ(system(("mkdir -p '" + interface + "'").c_str()), 0);
        for (const char* name : {"font.bmp", "font_strike.bmp", "font_small.bmp"})
            WriteWholeFile(interface + "/" + name, SmallBmp());
        EXPECT_NE(getcwd(previous, sizeof(previous)), nullptr);
        EXPECT_EQ(chdir(folder.Path().c_str()), 0);
    }
    // The destructor body runs before the TempFolder member is destroyed, so the working directory
    // is restored before the folder goes away.
    ~FontFolder() { EXPECT_EQ(chdir(previous), 0); }

private:
    TempFolder folder;
    char previous[4096] = {};
};

unsigned int BoundTexture()
{
    GLint bound = 0;
    // Reads the texture now bound to GL_TEXTURE_2D, 0 when none is bound.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return static_cast<unsigned int>(bound);
}
} // namespace

TEST(Text, LoadFontTextureLoadsBothSheetsThroughTheTextureCache)
{
    EnsureGlContext();
    FontFolder fonts;
    Text::LoadFontTexture();
    const unsigned int normal = Text::GetFontTexture(false);
    const unsigned int strike = Text::GetFontTexture(true);
    EXPECT_NE(normal, 0u);
    EXPECT_NE(strike, 0u);
    EXPECT_NE(normal, strike);
    // The cache is keyed by the relative path, and each entry's idx must be the texture that
    // GetFontTexture hands out.
    ASSERT_EQ(loaded_textures.count("Data/Interface/font.bmp"), 1u);
    ASSERT_EQ(loaded_textures.count("Data/Interface/font_strike.bmp"), 1u);
    EXPECT_EQ(loaded_textures.at("Data/Interface/font.bmp").idx, normal);
    EXPECT_EQ(loaded_textures.at("Data/Interface/font_strike.bmp").idx, strike);

    Text text;
    MakeWhite(text, "AB", 10.0f, 10.0f, 10.0f);
    CaptureDrawing([&] {
        // Display(true) must bind the strike sheet and Display(false) the normal one, each checked
        // right after its call inside the capture.
        text.Display(true);
        EXPECT_EQ(BoundTexture(), strike);
        text.Display(false);
        EXPECT_EQ(BoundTexture(), normal);
    });
}

TEST(Text, InstantTextUsesTheSmallSheetFromTheTextureCache)
{
    EnsureGlContext();
    FontFolder fonts;
    Text::LoadFontTexture(); // as at start-up: the small sheet is not fetched yet
    CaptureDrawing([] {
        Text::DrawInstantText("AB", 10.0f, 10.0f, 0.0f, 10.0f, 1.0f, false);
        // An ASSERT inside the lambda returns only from the lambda, skipping the checks that
        // follow it there.
        ASSERT_EQ(loaded_textures.count("Data/Interface/font_small.bmp"), 1u);
        const unsigned int small = loaded_textures.at("Data/Interface/font_small.bmp").idx;
        EXPECT_NE(small, 0u);
        EXPECT_EQ(BoundTexture(), small);
        EXPECT_EQ(Text::GetSmallFont(), small);
        EXPECT_NE(small, Text::GetFontTexture(false));
    });
}
