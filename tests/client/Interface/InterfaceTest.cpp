/*
 * These tests cover Interface, which keeps texts, edit boxes and buttons in the order AddText,
 * AddEditBox and AddButton add them. Keyboard uses Tab to move keyboard focus through the boxes
 * cyclically and sends other keys to the focused box. OnClick presses every button under the point
 * and selects every box under it, with focus going to the last box hit. OnMouseOver passes the
 * pointer to every widget. The focus index and box selection can differ: a click outside deselects
 * every box but keeps the index, and the next key only reselects. Update refreshes every widget
 * from its buffer, and Draw sets up its own matrices and leaves a fixed GL state.
 */
#include "Interface/Interface.h"

#include "MenuDrawing.h"
#include "MenuSoundsRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr char TAB = 9;

int login_presses = 0;
int back_presses = 0;
void Login()
{
    login_presses++;
}
void Back()
{
    back_presses++;
}

std::string Shown(const Text& text)
{
    std::string shown;
    for (int i = 0; i < text.GetLength(); i++)
        shown += text.GetLetter(i).GetLetter();
    return shown;
}

// Three boxes of 10 letters of 20 stacked at y 500, 450 and 400 (window y 248..268, 298..318, 348..368),
// all from x 300 to 500.
class SignUpMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        login_presses = back_presses = 0;
        menu.AddEditBox(300, 500, name, 10, 20, false);
        menu.AddEditBox(300, 450, password, 10, 20, true);
        menu.AddEditBox(300, 400, address, 10, 20, false);
    }

    void Type(const char* keys)
    {
        for (const char* key = keys; *key != '\0'; key++)
            menu.Keyboard(*key);
    }

    bool Selected(int i) const { return menu.GetEditBox(i)->IsSelected(); }

    // Declared before the menu, so it is in place before any widget is built and outlives them
    // all.
    MenuSoundsRecorder sounds;
    // Left uninitialised, because each box empties its buffer when it is added.
    char name[16];
    char password[16];
    char address[16];
    Interface menu;
};
} // namespace

TEST_F(SignUpMenu, NoBoxHasTheKeyboardAtFirst)
{
    // -1 means no box has focus, and keys are dropped.
    EXPECT_EQ(menu.GetEditBoxIndex(), -1);
    Type("abc");
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(password, "");
    EXPECT_STREQ(address, "");
}

TEST_F(SignUpMenu, TabCyclesThroughTheThreeBoxesAndWraps)
{
    // After the third box, Tab wraps back to 0.
    const int expected[] = {0, 1, 2, 0, 1};
    for (int index : expected)
    {
        menu.Keyboard(TAB);
        EXPECT_EQ(menu.GetEditBoxIndex(), index);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Selected(i), i == index) << "after tabbing to " << index;
    }
}

TEST_F(SignUpMenu, KeysGoToTheBoxThatHasTheKeyboard)
{
    menu.Keyboard(TAB);
    Type("ann");
    menu.Keyboard(TAB);
    Type("pw");
    EXPECT_STREQ(name, "ann");
    EXPECT_STREQ(password, "pw");
    EXPECT_STREQ(address, "");
}

TEST_F(SignUpMenu, ClickingABoxGivesItTheKeyboard)
{
    // No button is hit, so OnClick returns false. Window y 310 is y 458, inside the password box
    // at 450..470.
    EXPECT_FALSE(menu.OnClick(400, 310)); // the password box
    EXPECT_EQ(menu.GetEditBoxIndex(), 1);
    EXPECT_TRUE(Selected(1));
    EXPECT_FALSE(Selected(0));
    Type("x");
    EXPECT_STREQ(password, "x");
    EXPECT_STREQ(name, "");
}

TEST_F(SignUpMenu, ClickingOutsideDeselectsEveryBoxAndTheNextKeyOnlyBringsTheKeyboardBack)
{
    menu.OnClick(400, 310);
    Type("ab");
    // (900, 700) lies outside every widget.
    menu.OnClick(900, 700);
    EXPECT_EQ(menu.GetEditBoxIndex(), 1);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(Selected(i));

    // 'c' only reselects box 1 and is not typed.
    menu.Keyboard('c');
    EXPECT_STREQ(password, "ab");
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(address, "");
    EXPECT_TRUE(Selected(1));

    menu.Keyboard('d');
    EXPECT_STREQ(password, "abd");
}

TEST_F(SignUpMenu, TabAfterAClickMovesOnFromTheClickedBox)
{
    // Window y 360 is y 408, inside the address box at 400..420, so Tab wraps from 2 to 0.
    menu.OnClick(400, 360); // the address box
    menu.Keyboard(TAB);
    EXPECT_EQ(menu.GetEditBoxIndex(), 0);
    EXPECT_TRUE(Selected(0));
    EXPECT_STREQ(address, "") << "the tab itself is not typed";
}

TEST_F(SignUpMenu, OfOverlappingBoxesTheLastOneHitTakesTheKeyboard)
{
    char overlapping[16];
    // x 350..450 and y 505..525 overlap the name box, which spans x 300..500 and y 500..520.
    menu.AddEditBox(350, 505, overlapping, 5, 20, false); // y 505..525 overlaps the name box
    menu.OnClick(360, 258);                               // y' 510
    EXPECT_EQ(menu.GetEditBoxIndex(), 3);
    // Both boxes hit are selected, but focus goes to the last one added.
    EXPECT_TRUE(Selected(0)) << "every box hit is selected by the click";
    EXPECT_TRUE(Selected(3));
}

TEST_F(SignUpMenu, EveryButtonUnderTheClickIsPressed)
{
    // LOGIN is 5 × 20 = 100 wide and BACK is 4 × 20 = 80 wide. Window x 160 hits both, 220 hits
    // only BACK, and 50 hits neither.
    menu.AddButton(100, 100, "LOGIN", 20, &Login); // x 100..200, window y 648..668
    menu.AddButton(150, 100, "BACK", 20, &Back);   // x 150..230
    // OnClick returns true when any button was pressed.
    EXPECT_TRUE(menu.OnClick(160, 660));
    EXPECT_EQ(login_presses, 1);
    EXPECT_EQ(back_presses, 1);
    EXPECT_EQ(sounds.Sounds(), (std::vector<int>{SOUND_MENU_CLICK, SOUND_MENU_CLICK}));

    EXPECT_TRUE(menu.OnClick(220, 660));
    EXPECT_EQ(login_presses, 1);
    EXPECT_EQ(back_presses, 2);

    EXPECT_FALSE(menu.OnClick(50, 660));
    EXPECT_EQ(login_presses + back_presses, 3);
}

TEST_F(SignUpMenu, OnMouseOverReachesButtonsAndBoxes)
{
    menu.AddButton(100, 100, "LOGIN", 20, &Login);
    menu.OnMouseOver(150, 660);
    EXPECT_TRUE(menu.GetButton(0)->IsMouseOver());
    EXPECT_FALSE(menu.GetEditBox(0)->IsMouseOver());
    EXPECT_EQ(sounds.Sounds(), std::vector<int>{SOUND_MENU_SELECT});

    // Window y 258 is y 510, inside the name box and no longer over the button.
    menu.OnMouseOver(400, 258);
    EXPECT_FALSE(menu.GetButton(0)->IsMouseOver());
    EXPECT_TRUE(menu.GetEditBox(0)->IsMouseOver());
}

TEST(Interface, AddTextMakesWhiteOrRedTextsAndCountsEveryWidget)
{
    Interface menu;
    // The last two flags are centring and red; the title is centred white text and the warning is
    // red.
    menu.AddText(512, 700, "Korvane", 32.0f, true, false);
    menu.AddText(512, 100, "Login failed", 12.0f, false, true);
    char buffer[4];
    menu.AddEditBox(0, 0, buffer, 3, 10, false);
    menu.AddButton(0, 0, "OK", 10, &Login);
    EXPECT_EQ(menu.GetNumTexts(), 2);
    EXPECT_EQ(menu.GetNumEditBoxes(), 1);
    EXPECT_EQ(menu.GetNumButtons(), 1);

    const Text& title = *menu.GetText(0);
    EXPECT_EQ(Shown(title), "Korvane");
    EXPECT_TRUE(title.IsCentered());
    EXPECT_FALSE(title.IsPassword());
    EXPECT_EQ(title.GetX(), 512.0f);
    EXPECT_EQ(title.GetY(), 700.0f);
    EXPECT_EQ(title.GetLetterSize(), 32.0f);
    EXPECT_EQ(title.GetGreen(), 1.0f);
    EXPECT_EQ(title.GetBlue(), 1.0f);

    const Text& warning = *menu.GetText(1);
    EXPECT_FALSE(warning.IsCentered());
    EXPECT_EQ(warning.GetRed(), 1.0f);
    EXPECT_EQ(warning.GetGreen(), 0.0f);
    EXPECT_EQ(warning.GetBlue(), 0.0f);
    EXPECT_EQ(warning.GetAlpha(), 1.0f);
}

TEST(Interface, UpdateShowsTheCurrentContentOfEveryBuffer)
{
    Interface menu;
    char credits[16] = "100";
    char address[16];
    // The text keeps reading credits, so Update shows what was written there later.
    menu.AddText(10, 10, credits, 12.0f, false, false);
    menu.AddEditBox(10, 50, address, 15, 12, false);
    strcpy(credits, "2500");
    strcpy(address, "10.0.0.2");
    menu.Update();
    EXPECT_EQ(Shown(*menu.GetText(0)), "2500");
    EXPECT_EQ(Shown(menu.GetEditBox(0)->GetText()), "10.0.0.2");
}

TEST(Interface, TabWithoutEditBoxesIsHarmless)
{
    Interface menu;
    menu.AddButton(0, 0, "OK", 10, &Login);
    // With no boxes, Tab and a key have nothing to act on and must not fail.
    menu.Keyboard(TAB);
    menu.Keyboard('a');
    EXPECT_EQ(menu.GetNumEditBoxes(), 0);
}

TEST(Interface, DrawsButtonsThenBoxesThenTextsInMenuSpaceAndLeavesDepthTestingOn)
{
    Interface menu;
    char name[16];
    menu.AddText(600, 600, "Title", 20.0f, false, true);
    menu.AddEditBox(300, 400, name, 10, 16, false);
    menu.AddButton(100, 100, "OK", 20, &Login);

    const auto polygons = CaptureDrawing([&] {
        glViewport(0, 0, 1024, 768);
        glMatrixMode(GL_PROJECTION);
        // With an identity projection, the widgets land at menu coordinates only if Draw sets its
        // own projection.
        glLoadIdentity(); // Draw must set up its own projection
        glMatrixMode(GL_MODELVIEW);
        // This offset would move everything unless Draw resets the model-view matrix.
        glTranslatef(0.3f, 0.3f, 0.0f);
        // Lighting is on and texturing off before Draw; afterwards the checks expect the reverse.
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        menu.Draw();
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        GLint source = 0, destination = 0, cull = 0, env = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        glGetIntegerv(GL_CULL_FACE_MODE, &cull);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(cull, GL_BACK);
        EXPECT_EQ(env, GL_MODULATE);
    });

    // Grey button letters, then the box's grey background, then the red title: each group at its place.
    ASSERT_FALSE(polygons.empty());
    std::string order;
    for (const DrawnPolygon& polygon : polygons)
    {
        const DrawnVertex& v = polygon[0];
        // Sorted by first vertex: green below 0.1 is the red title, red below 0.6 is the box
        // background (0.5), and the rest are button letters (0.7 grey).
        const char kind = v.g < 0.1f ? 'T' : (v.r < 0.6f ? 'E' : 'B');
        // Runs of the same kind collapse into one letter, so order lists the groups.
        if (order.empty() || order.back() != kind)
            order += kind;
    }
    EXPECT_EQ(order, "BET");

    const Bounds all = BoundsOf(polygons);
    // The button at x 100 is the leftmost widget.
    EXPECT_NEAR(all.left, 100.0f, 1e-3f) << "the model-view matrix starts from identity";
    EXPECT_NEAR(all.top, 621.0f, 1e-3f);
}
