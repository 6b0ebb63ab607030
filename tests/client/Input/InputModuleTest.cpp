/*
 * These tests drive InputModule in two modes. In flight, HandleKeyboardIngame and
 * HandleMouseIngame turn queued keyboard, mouse and joystick events into a key mask, a button mask
 * and steering values in the user data of ClientGameData. In menus, HandleMouseInterface and
 * HandleKeyboardInterface pass queued events to an Interface. Free functions such as KeyboardDown,
 * MouseMove and Joystick only record events, and nothing changes until a tick handler runs, so
 * each test queues events first and then calls a handler. The screen_width and screen_height
 * globals scale the mouse, and t_mode, tab_down and typed_keys are globals that the tests read or
 * reset directly.
 */
#include "Input/InputModule.h"

#include "GameData/ClientGameData.h"
#include "Graphics/ScreenSize.h"
#include "Interface/Interface.h"

#include "GlContext.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// ASCII codes for Tab, Enter and Escape, as the key callbacks receive them.
constexpr unsigned char TAB = 9;
constexpr unsigned char ENTER = 13;
constexpr unsigned char ESC = 27;

// Flight input on a 1024 x 768 window, nothing held.
class FlightInput : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        // The divisors for mouse steering. Each pointer position counts as its offset from (400,
        // 400).
        screen_width = 1024;
        screen_height = 768;
        // What the flight initialiser leaves alone: the last key.
        tab_down = false;
        typed_keys.clear();
        input.InitGameplay();
    }

    void Press(unsigned char key)
    {
        KeyboardDown(key, 0, 0);
        input.HandleKeyboardIngame();
    }

    // Key bits as the tests show them: 1 is 'a', 2 is 'd', 4 is 'w' and 8 is 's'. For buttons, 1
    // is the left mouse button and 2 is the right.
    char Keys() { return data.GetUserData()->GetKeyboardState(); }
    char Buttons() { return data.GetUserData()->GetMouseState(); }

    ClientGameData data;
    // The module takes data's address, and members are built in declaration order, so data must
    // stay declared first.
    InputModule input{&data};
};

TEST_F(FlightInput, EachFlightKeySetsItsBitWhileHeld)
{
    const struct
    {
        unsigned char key;
        char bit;
    } cases[] = {{'a', 1}, {'A', 1}, {'d', 2}, {'D', 2}, {'w', 4}, {'W', 4}, {'s', 8}, {'S', 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        Press(c.key);
        EXPECT_EQ(Keys(), c.bit);
        // A tick with no new events keeps the bit, so the module holds the key's state rather than
        // reacting once per event.
        input.HandleKeyboardIngame();
        EXPECT_EQ(Keys(), c.bit) << "still held on the next tick";
        KeyboardUp(c.key, 0, 0);
        input.HandleKeyboardIngame();
        EXPECT_EQ(Keys(), 0);
    }
}

TEST_F(FlightInput, ThrustAndBrakeHeldTogetherSendBoth)
{
    KeyboardDown('W', 0, 0);
    KeyboardDown('S', 0, 0);
    input.HandleKeyboardIngame();
    // Both bits together: 4 + 8 = 12.
    EXPECT_EQ(Keys(), 12);
}

TEST_F(FlightInput, TabHoldsFreeLook)
{
    Press(TAB);
    EXPECT_TRUE(data.FreeLook());
    KeyboardUp(TAB, 0, 0);
    input.HandleKeyboardIngame();
    EXPECT_FALSE(data.FreeLook());
}

TEST_F(FlightInput, TOpensTheChatLineAndEnterSendsWhatWasTyped)
{
    Press('T');
    EXPECT_TRUE(t_mode);
    EXPECT_STREQ(data.GetTempChat(), "") << "the key that opens the chat is not typed";

    Press('h');
    // With the chat line open, 't' is plain text.
    Press('t'); // typed now, not a second opening
    EXPECT_STREQ(data.GetTempChat(), "ht");
    Press(ENTER);
    EXPECT_FALSE(t_mode);
    EXPECT_STREQ(data.ChatLine(), "ht");
    EXPECT_STREQ(data.GetTempChat(), "");
    EXPECT_FALSE(input.IsEnterDown()) << "the chat took the Enter: it must not also dock";
}

TEST_F(FlightInput, AWholeChatLineTypedWithinOneFrameIsSentWhole)
{
    // A slow frame: the chat key, the line and Enter all arrive before the tick reads them.
    const unsigned char keys[] = {'t', 'g', 'g', ENTER};
    // All four events are queued before one tick, so the module must apply them in order and
    // switch into chat partway through the queue.
    for (const unsigned char key : keys)
        KeyboardDown(key, 0, 0);
    input.HandleKeyboardIngame();
    EXPECT_FALSE(t_mode);
    EXPECT_STREQ(data.ChatLine(), "gg");
    EXPECT_FALSE(input.IsEnterDown()) << "the chat took the Enter: it must not also dock";
}

TEST_F(FlightInput, EscWhileChattingDiscardsTheLineAndDoesNotLogOut)
{
    Press('t');
    Press('n');
    Press('o');
    // Esc closes the chat without setting the flag that IsEscDown reports to the game.
    Press(ESC);
    EXPECT_FALSE(t_mode);
    EXPECT_STREQ(data.GetTempChat(), "");
    EXPECT_STREQ(data.ChatLine(), "");
    EXPECT_FALSE(input.IsEscDown());
}

TEST_F(FlightInput, KeysHeldWhileChattingDoNotFly)
{
    Press('t');
    Press('a');
    EXPECT_EQ(Keys(), 0);
    EXPECT_STREQ(data.GetTempChat(), "a");
    Press(ENTER);
    // 'a' was never released, so on the tick after the line is sent it counts as held again.
    input.HandleKeyboardIngame();
    EXPECT_EQ(Keys(), 1) << "once the line is sent the held key steers again";
}

TEST_F(FlightInput, EnterAndEscOutsideChatWaitForTheirReaderAndAreReportedOnce)
{
    Press(ENTER);
    Press(ESC);
    input.HandleKeyboardIngame();
    EXPECT_FALSE(t_mode);
    EXPECT_TRUE(input.IsEnterDown());
    // Reading Enter consumes it: the first call returns true and the second returns false. Esc
    // works the same way.
    EXPECT_FALSE(input.IsEnterDown());
    EXPECT_TRUE(input.IsEscDown());
    EXPECT_FALSE(input.IsEscDown());
}

TEST_F(FlightInput, MouseMovementSteersAsAFractionOfTheWindow)
{
    MouseMove(440, 400);
    input.HandleMouseIngame();
    // 440 is 40 pixels right of 400; 40 / 1024 × 1.2 is about 0.047.
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseX(), 40.0f / 1024 * 1.2f); // about 0.047
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseY(), 0.0f);

    // Movements add up within a tick, and the next tick starts from the centre again.
    PassiveMouseMove(400, 424);
    PassiveMouseMove(390, 424);
    input.HandleMouseIngame();
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseX(), -10.0f / 1024 * 1.2f);
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseY(), 48.0f / 768 * 1.2f);
    // A tick with no movement reports zero.
    input.HandleMouseIngame();
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseX(), 0.0f);
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseY(), 0.0f);
}

TEST_F(FlightInput, JoystickAxesSteerInTwentiethsAndTenMeansAtRest)
{
    const struct
    {
        int raw;
        float steering_units;
    } cases[] = {{10, 0.0f}, {0, 0.0f}, {20, 1.0f}, {-40, -2.0f}, {11, 0.55f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        Joystick(0, c.raw, c.raw, 0);
        input.HandleMouseIngame();
        EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseX(), c.steering_units / 1024 * 1.2f);
        EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseY(), c.steering_units / 768 * 1.2f);
    }
}

TEST_F(FlightInput, JoystickButtonsAndTwistMapToTheFlightBits)
{
    const struct
    {
        unsigned int mask;
        int z;
        char keys;
        char buttons;
    } cases[] = {
        {128, 0, 0, 1},  {8, 0, 0, 1},   {32, 0, 0, 2},   {2, 0, 0, 2},    {64, 0, 4, 0},
        {1, 0, 4, 0},    {16, 0, 8, 0},  {4, 0, 8, 0},    {0, -101, 1, 0}, {0, 101, 2, 0},
        {0, -100, 0, 0}, {0, 100, 0, 0}, {255, 0, 12, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " z " << c.z);
        // Both axes are at rest (10), so only the mask and the twist can set bits.
        Joystick(c.mask, 10, 10, c.z);
        // Both tick handlers run, so every joystick-derived bit has been read before the checks.
        input.HandleKeyboardIngame();
        input.HandleMouseIngame();
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(Buttons(), c.buttons);
    }
}

TEST_F(FlightInput, MouseButtonsFireWhileHeld)
{
    MouseClick(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    input.HandleMouseIngame();
    EXPECT_EQ(Buttons(), 1);
    MouseClick(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    input.HandleMouseIngame();
    EXPECT_EQ(Buttons(), 3);
    MouseClick(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    input.HandleMouseIngame();
    EXPECT_EQ(Buttons(), 2);
}

TEST_F(FlightInput, ATapBetweenTwoFramesStillFiresOnce)
{
    MouseClick(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    MouseClick(GLUT_RIGHT_BUTTON, GLUT_UP, 0, 0);
    input.HandleMouseIngame();
    // A press and release in the same tick still fire on that tick; the release only shows on the
    // next tick.
    EXPECT_EQ(Buttons(), 2);
    input.HandleMouseIngame();
    EXPECT_EQ(Buttons(), 0);
}

TEST_F(FlightInput, EnteringFlightForgetsWhatWasHeld)
{
    Press('t');
    KeyboardDown('w', 0, 0);
    KeyboardDown(ESC, 0, 0);
    MouseClick(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    Joystick(128 | 64, 50, 50, 200);
    MouseMove(500, 400);
    KeyboardDown(ENTER, 0, 0); // pressed while the last flight was docking: no order to dock this one

    // InitGameplay is called again after everything above was held. The ticks that follow must
    // show no leftover keys, buttons, steering, chat, Esc or Enter.
    input.InitGameplay();
    input.HandleKeyboardIngame();
    input.HandleMouseIngame();
    EXPECT_EQ(Keys(), 0);
    EXPECT_EQ(Buttons(), 0);
    EXPECT_FLOAT_EQ(data.GetUserData()->GetMouseX(), 0.0f);
    EXPECT_FALSE(t_mode);
    EXPECT_FALSE(input.IsEscDown());
    EXPECT_FALSE(input.IsEnterDown());
}

// ---- menus ----

int clicks = 0;
// Counts button callbacks; SetUp resets clicks for each test.
void CountClick()
{
    clicks++;
}

// A menu with one button, "Go" at (100, 700) in the 1024 x 768 menu space: 24 wide and 12 high, so its
// middle is at (112, 706), which is y 62 from the top.
class MenuInput : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        clicks = 0;
        menu.AddButton(100, 700, "Go", 12, CountClick);
        // A name box of at most 10 letters, for the keyboard tests.
        menu.AddEditBox(300, 300, name, 10, 12, false);
        input.InitInterface();
    }

    ClientGameData data;
    InputModule input{&data};
    Interface menu;
    char name[16] = {};
};

TEST_F(MenuInput, TheWindowsPointerIsScaledToTheMenuAndAHeldButtonClicksOnce)
{
    // A window twice the menu's size: the button's middle is at (224, 124) in window pixels.
    screen_width = 2048;
    screen_height = 1536;
    PassiveMouseMoveInterface(224, 124);
    EXPECT_FALSE(input.HandleMouseInterface(menu));
    EXPECT_TRUE(menu.GetButton(0)->IsMouseOver());

    MouseClick(GLUT_LEFT_BUTTON, GLUT_DOWN, 224, 124);
    EXPECT_TRUE(input.HandleMouseInterface(menu));
    // A click counts only on the press, not while the button stays down.
    EXPECT_FALSE(input.HandleMouseInterface(menu)) << "the button is still held";
    EXPECT_EQ(clicks, 1);

    // The same window position on a window of the menu's own size is far from the button.
    screen_width = 1024;
    screen_height = 768;
    // Without scaling, (224, 124) falls outside the button.
    MouseClick(GLUT_LEFT_BUTTON, GLUT_DOWN, 224, 124);
    EXPECT_FALSE(input.HandleMouseInterface(menu));
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuInput, AClickReleasedBeforeTheMenusTickStillClicksOnce)
{
    PassiveMouseMoveInterface(112, 62);
    MouseClick(GLUT_LEFT_BUTTON, GLUT_DOWN, 112, 62);
    // The press and release arrive before the tick, and the click is still reported once.
    MouseClick(GLUT_LEFT_BUTTON, GLUT_UP, 112, 62);
    EXPECT_TRUE(input.HandleMouseInterface(menu));
    EXPECT_FALSE(input.HandleMouseInterface(menu));
    EXPECT_EQ(clicks, 1);
}

TEST_F(MenuInput, AKeyGoesToTheMenuOnce)
{
    // Tab gives the first edit box the keyboard.
    KeyboardInterface(TAB, 0, 0); // gives the edit box the keyboard
    input.HandleKeyboardInterface(menu);
    KeyboardInterface('k', 0, 0);
    input.HandleKeyboardInterface(menu);
    // The queued key was consumed by the first call, so the second call types nothing.
    input.HandleKeyboardInterface(menu);
    EXPECT_STREQ(name, "k");
}

TEST_F(MenuInput, EveryKeyTypedBetweenTwoTicksReachesTheMenuInOrder)
{
    KeyboardInterface(TAB, 0, 0);
    // Iterating a std::string yields only the six letters, without the terminator.
    for (const char key : std::string("rookie"))
        KeyboardInterface(key, 0, 0);
    input.HandleKeyboardInterface(menu);
    EXPECT_STREQ(name, "rookie");
}
} // namespace
