/*
 * These tests cover EditBox, which edits a char buffer owned by the caller. The constructor
 * empties the buffer. ProcessKeyboard, while the box is selected, appends accepted characters up
 * to the maximum count or removes the last one on backspace, and keeps a Text for display that
 * shows one star per character in a password box. Select and MouseOver test a rectangle that is
 * the maximum count times the letter size wide and one letter high, with window y flipped as for
 * buttons. Update re-reads the buffer after outside writes. Draw emits a background quad first and
 * then the letters.
 */
#include "Interface/EditBox.h"

#include "MenuDrawing.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr char BACKSPACE = 8;

// Builds the string the Text displays, letter by letter, so a password box yields stars rather
// than the buffer's contents.
std::string Shown(const Text& text)
{
    std::string shown;
    for (int i = 0; i < text.GetLength(); i++)
        shown += text.GetLetter(i).GetLetter();
    return shown;
}

void Type(EditBox& box, const char* keys)
{
    for (const char* key = keys; *key != '\0'; key++)
        box.ProcessKeyboard(*key);
}

// A name box: 10 letters of 16 at (300, 400), so x 300..460, y 400..416, window y 352..368.
class EditBoxTest : public testing::Test
{
protected:
    // name is declared before box, so the buffer exists when the box's constructor empties it.
    char name[32] = "left over";
    EditBox box{300, 400, name, 10, 16, false};

    // Most tests type at once, so the box starts selected.
    void SetUp() override { box.SetSelected(true); }
};
} // namespace

TEST_F(EditBoxTest, StartsEmptyAndUnselectedAsWideAsItsLongestText)
{
    char buffer[16] = "stale";
    EditBox fresh(300, 400, buffer, 10, 16, false);
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(fresh.IsSelected());
    // 10 letters × 16 = 160 wide, even while empty.
    EXPECT_EQ(fresh.GetWidth(), 160);
    EXPECT_EQ(fresh.GetHeight(), 16);
    EXPECT_EQ(fresh.GetMaxCharacters(), 10);
    EXPECT_EQ(fresh.GetText().GetLength(), 0);
    EXPECT_EQ(fresh.GetText().GetX(), 300.0f);
    EXPECT_EQ(fresh.GetText().GetY(), 400.0f);
    EXPECT_EQ(fresh.GetText().GetLetterSize(), 16.0f);
}

TEST_F(EditBoxTest, TypedCharactersGoIntoTheBufferAndShow)
{
    Type(box, "Pilot_1");
    EXPECT_STREQ(name, "Pilot_1");
    EXPECT_EQ(Shown(box.GetText()), "Pilot_1");
}

TEST_F(EditBoxTest, AcceptsExactlyLettersDigitsAndTheTenPunctuationMarks)
{
    const std::string accepted = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!()-.:<>?_";
    // Byte 0 is skipped because it is the string terminator, and backspace because it deletes
    // rather than types.
    for (int code = 1; code < 256; code++)
    {
        const char key = static_cast<char>(code);
        if (key == BACKSPACE)
            continue;
        // The buffer is cleared before each key, so every accepted key lands as the first
        // character and the 72 accepted characters never reach the 10-letter limit.
        name[0] = '\0';
        box.ProcessKeyboard(key);
        const bool expected = accepted.find(key) != std::string::npos;
        EXPECT_EQ(strlen(name), expected ? 1u : 0u) << "key " << code;
    }
}

TEST_F(EditBoxTest, ABlankAStarOrAPercentIsIgnoredThoughTheFontCanDrawThem)
{
    Type(box, "ab");
    Type(box, " *%");
    EXPECT_STREQ(name, "ab");
    EXPECT_EQ(Shown(box.GetText()), "ab");
}

TEST_F(EditBoxTest, AFullBoxIgnoresFurtherCharactersButBackspaceStillWorks)
{
    Type(box, "ABCDEFGHIJ");
    ASSERT_STREQ(name, "ABCDEFGHIJ");
    // Ten letters already fill the box, so 'K' is dropped.
    box.ProcessKeyboard('K');
    EXPECT_STREQ(name, "ABCDEFGHIJ");
    EXPECT_EQ(box.GetText().GetLength(), 10);

    // Backspace on a full box frees one place, and 'Z' then fits.
    box.ProcessKeyboard(BACKSPACE);
    EXPECT_STREQ(name, "ABCDEFGHI");
    EXPECT_EQ(Shown(box.GetText()), "ABCDEFGHI");
    box.ProcessKeyboard('Z');
    EXPECT_STREQ(name, "ABCDEFGHIZ");
}

TEST_F(EditBoxTest, BackspaceInAnEmptyBoxDoesNothing)
{
    box.ProcessKeyboard(BACKSPACE);
    EXPECT_STREQ(name, "");
    Type(box, "a");
    box.ProcessKeyboard(BACKSPACE);
    // The second backspace meets an empty box and changes nothing.
    box.ProcessKeyboard(BACKSPACE);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(box.GetText().GetLength(), 0);
}

TEST_F(EditBoxTest, AnUnselectedBoxIgnoresTheKeyboard)
{
    Type(box, "ab");
    box.SetSelected(false);
    Type(box, "cd");
    box.ProcessKeyboard(BACKSPACE);
    EXPECT_STREQ(name, "ab");
}

TEST_F(EditBoxTest, APasswordBoxShowsOneStarPerTypedCharacter)
{
    char password[16];
    // At most 9 characters, which fits the 16-byte buffer.
    EditBox secret(300, 300, password, 9, 16, true);
    secret.SetSelected(true);
    Type(secret, "hunter2");
    EXPECT_STREQ(password, "hunter2");
    EXPECT_EQ(Shown(secret.GetText()), "*******");
    secret.ProcessKeyboard(BACKSPACE);
    EXPECT_EQ(Shown(secret.GetText()), "******");
}

TEST_F(EditBoxTest, SelectAndMouseOverTestTheBoxRectangle)
{
    const struct
    {
        int mouse_x, mouse_y;
        bool inside;
    } cases[] = {{380, 360, true},  {300, 368, true},  {460, 352, true},  {299, 360, false},
                 {461, 360, false}, {380, 351, false}, {380, 369, false}, {380, 408, false}};
    for (const auto& c : cases)
    {
        // Select returns whether the point hit and sets the selection either way, so a miss
        // deselects the box.
        EXPECT_EQ(box.Select(c.mouse_x, c.mouse_y), c.inside) << c.mouse_x << ", " << c.mouse_y;
        EXPECT_EQ(box.IsSelected(), c.inside);
        box.MouseOver(c.mouse_x, c.mouse_y);
        EXPECT_EQ(box.IsMouseOver(), c.inside);
    }
}

TEST_F(EditBoxTest, UpdateShowsWhatTheGameWroteIntoTheBuffer)
{
    // Nine characters: within the 10-letter limit and the 32-byte buffer.
    strcpy(name, "127.0.0.1");
    box.Update();
    EXPECT_EQ(Shown(box.GetText()), "127.0.0.1");
}

TEST_F(EditBoxTest, DrawsAFaintBackgroundAndTheTextBrighterWhenSelected)
{
    Type(box, "ab");
    const struct
    {
        bool selected;
        float background_alpha;
        float text_r, text_g, text_b;
    } cases[] = {{true, 0.3f, 1.0f, 1.0f, 0.8f}, {false, 0.2f, 0.8f, 0.8f, 0.6f}};
    for (const auto& c : cases)
    {
        box.SetSelected(c.selected);
        const auto polygons = CaptureDrawing([&] {
            // Texturing is switched on first, so the check after Draw shows that Draw restores it.
            glEnable(GL_TEXTURE_2D);
            box.Draw();
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "texturing is back on for whatever comes next";
        });
        ASSERT_FALSE(polygons.empty());

        // The background comes first and covers the box; the letters follow.
        size_t background_end = 0;
        // Background polygons are the leading ones with red 0.5; the first polygon that differs is
        // taken to be a letter.
        while (background_end < polygons.size() && std::abs(polygons[background_end][0].r - 0.5f) < 1e-2f)
            background_end++;
        ASSERT_GT(background_end, 0u);
        ASSERT_LT(background_end, polygons.size());
        const std::vector<DrawnPolygon> background_polygons(polygons.begin(), polygons.begin() + background_end);
        const Bounds background = BoundsOf(background_polygons);
        EXPECT_NEAR(background.left, 300.0f, 1e-3f);
        EXPECT_NEAR(background.right, 460.0f, 1e-3f);
        EXPECT_NEAR(background.bottom, 400.0f, 1e-3f);
        EXPECT_NEAR(background.top, 416.0f, 1e-3f);
        for (const DrawnPolygon& polygon : background_polygons)
            for (const DrawnVertex& v : polygon)
            {
                EXPECT_NEAR(v.g, 0.5f, 1e-2f);
                EXPECT_NEAR(v.b, 0.5f, 1e-2f);
                // Background alpha is 0.3 when selected and 0.2 when not.
                EXPECT_NEAR(v.a, c.background_alpha, 1e-2f);
            }

        const DrawnVertex& letter = polygons[background_end][0];
        EXPECT_NEAR(letter.r, c.text_r, 1e-2f);
        EXPECT_NEAR(letter.g, c.text_g, 1e-2f);
        EXPECT_NEAR(letter.b, c.text_b, 1e-2f);
        EXPECT_NEAR(letter.a, 1.0f, 1e-2f);
    }
}

TEST_F(EditBoxTest, TheCursorBecomesATextCursorOverTheBox)
{
    box.MouseOver(380, 360);
    CaptureDrawing([&] { box.Draw(); });
    // The cursor is checked after Draw, following the most recent MouseOver.
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_TEXT);

    box.MouseOver(10, 10);
    CaptureDrawing([&] { box.Draw(); });
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_LEFT_ARROW);
}
