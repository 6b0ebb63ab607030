/*
 * These tests cover Button, a clickable label whose rectangle is as wide as its text and one
 * letter high. It sits in a 768-high menu space where y grows upward from the bottom, while mouse
 * positions arrive with y measured from the top of the window; ToWidgetY converts between the two.
 * MouseOver and Click test the same rectangle, edges included. Click runs the callback and plays
 * the click sound, and MouseOver plays the select sound only when the pointer enters. The
 * MenuSoundsRecorder member records sounds, and CaptureDrawing captures what Draw emits as
 * polygons.
 */
#include "Interface/Button.h"

#include "Interface/WidgetSpace.h"
#include "MenuDrawing.h"
#include "MenuSoundsRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reset in SetUp and again before each hit case.
int presses = 0;
void Press()
{
    presses++;
}

// "PLAY" in letters of 20 at (100, 200): x 100..180, y 200..220, which is window y 548..568.
struct HitCase
{
    int mouse_x, mouse_y;
    bool inside;
};
// Inside: the centre and all four corners. Outside: one past each edge, plus y 210, the button's
// own y used as a window y, which lies far from 548..568.
const HitCase PLAY_BUTTON_HITS[] = {
    {140, 558, true}, {100, 568, true},  {180, 548, true},  {100, 548, true},  {180, 568, true},
    {99, 558, false}, {181, 558, false}, {140, 547, false}, {140, 569, false}, {140, 210, false},
};

class ButtonTest : public testing::Test
{
protected:
    void SetUp() override { presses = 0; }

    MenuSoundsRecorder sounds;
    // Four letters of 20 make it 80 wide.
    Button button{100, 200, "PLAY", 20, &Press};
};
} // namespace

TEST(WidgetSpace, MouseYIsMeasuredFromTheBottom)
{
    // 768 - 700 = 68.
    EXPECT_EQ(ToWidgetY(700), 68);
    EXPECT_EQ(ToWidgetY(0), 768);
    EXPECT_EQ(ToWidgetY(768), 0);
}

TEST_F(ButtonTest, IsAsWideAsItsTextAndOneLetterHigh)
{
    EXPECT_EQ(button.GetWidth(), 80);
    EXPECT_EQ(button.GetHeight(), 20);
    const Text& text = button.GetText();
    EXPECT_EQ(text.GetLength(), 4);
    EXPECT_EQ(text.GetX(), 100.0f);
    EXPECT_EQ(text.GetY(), 200.0f);
    EXPECT_EQ(text.GetLetterSize(), 20.0f);
    EXPECT_FALSE(text.IsCentered());
    EXPECT_FALSE(button.IsMouseOver());
}

TEST_F(ButtonTest, TheMouseIsOverItWithinItsRectangleEdgesIncluded)
{
    for (const HitCase& hit : PLAY_BUTTON_HITS)
    {
        button.MouseOver(hit.mouse_x, hit.mouse_y);
        EXPECT_EQ(button.IsMouseOver(), hit.inside) << hit.mouse_x << ", " << hit.mouse_y;
    }
}

TEST_F(ButtonTest, AClickWithinItsRectangleCallsItsCallbackWithTheClickSound)
{
    for (const HitCase& hit : PLAY_BUTTON_HITS)
    {
        presses = 0;
        sounds.Forget();
        EXPECT_EQ(button.Click(hit.mouse_x, hit.mouse_y), hit.inside) << hit.mouse_x << ", " << hit.mouse_y;
        EXPECT_EQ(presses, hit.inside ? 1 : 0);
        // Only hits play SOUND_MENU_CLICK; misses stay silent.
        EXPECT_EQ(sounds.Sounds(), hit.inside ? std::vector<int>{SOUND_MENU_CLICK} : std::vector<int>{});
    }
}

TEST_F(ButtonTest, MouseYArrivesFromTheTopOfTheWindow)
{
    Button low(10, 68, "OK", 10, &Press); // y 68..78, window y 690..700
    low.MouseOver(15, 700);
    EXPECT_TRUE(low.IsMouseOver());
    low.MouseOver(15, 701);
    EXPECT_FALSE(low.IsMouseOver());
    // 73 is inside 68..78 only as a widget y; as a window y it maps to 695, which is outside.
    low.MouseOver(15, 73);
    EXPECT_FALSE(low.IsMouseOver());
}

TEST_F(ButtonTest, EnteringPlaysTheSelectSoundOnceAndLeavingLetsItPlayAgain)
{
    button.MouseOver(140, 558);
    button.MouseOver(150, 560);
    button.MouseOver(160, 550);
    EXPECT_EQ(sounds.Sounds(), std::vector<int>{SOUND_MENU_SELECT});

    // Leaving plays nothing, but it re-arms the select sound for the next entry.
    button.MouseOver(10, 10);
    EXPECT_FALSE(button.IsMouseOver());
    EXPECT_EQ(sounds.Sounds().size(), 1u);

    button.MouseOver(140, 558);
    EXPECT_EQ(sounds.Sounds(), (std::vector<int>{SOUND_MENU_SELECT, SOUND_MENU_SELECT}));
}

TEST_F(ButtonTest, WithoutASoundPlayerButtonsStillWork)
{
    // With no player installed, Click still returns true and calls back, and the recorder hears
    // nothing.
    SetMenuSoundPlayer(nullptr);
    button.MouseOver(140, 558);
    EXPECT_TRUE(button.Click(140, 558));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(sounds.Sounds().empty());
}

TEST_F(ButtonTest, DrawsWhiteUnderTheMouseAndGreyOtherwise)
{
    const struct
    {
        bool over;
        float grey;
    } cases[] = {{false, 0.7f}, {true, 1.0f}};
    for (const auto& c : cases)
    {
        button.MouseOver(c.over ? 140 : 10, c.over ? 558 : 10);
        const auto polygons = CaptureDrawing([&] { button.Draw(); });
        ASSERT_FALSE(polygons.empty());
        const DrawnVertex& first = polygons[0][0];
        EXPECT_NEAR(first.r, c.grey, 1e-2f);
        EXPECT_NEAR(first.g, c.grey, 1e-2f);
        EXPECT_NEAR(first.b, c.grey, 1e-2f);
        EXPECT_NEAR(first.a, 1.0f, 1e-2f);
        const Bounds bounds = BoundsOf(polygons);
        EXPECT_NEAR(bounds.left, 100.0f, 1e-3f);
        EXPECT_NEAR(bounds.bottom, 199.0f, 1e-3f); // the outline reaches one below
    }
}
