// A new player's first session, played through the real client's window.
#include "ClientSession.h"
#include "GameScreens.h"
#include "GameData/PasswordHash.h"

#include "Platform/Clock.h"
#include "SoundRecording.h"

#include <cstdlib>

namespace
{
// Centres of the buttons and boxes the player uses (menu space, origin at the lower left).
struct Spot
{
    int x, y;
};
constexpr Spot CONNECT = {437, 366};
constexpr Spot SIGNUP = {864, 126};
constexpr Spot NAME_BOX = {860, 286};
constexpr Spot PASSWORD_BOX = {860, 256};
constexpr Spot REGISTER = {870, 226};
constexpr Spot BUY_ITEMS = {954, 721};
constexpr Spot SHOP_NEXT = {866, 142};
constexpr Spot SHOP_BUY = {512, 142};
constexpr Spot VIEW_MISSIONS = {930, 746};
constexpr Spot ACCEPT = {512, 142};
constexpr Spot TAKE_OFF = {512, 22};

// In flight the pointer is brought back to the window's (400, 400) every frame; a pointer further right turns
// the ship right by as much.
constexpr Spot TURN_RIGHT_FAST = {460, 768 - 400};
constexpr Spot TURN_RIGHT_SLOWLY = {425, 768 - 400};

void Click(Spot spot)
{
    Desktop::Click(spot.x, spot.y);
}
} // namespace

class Journey : public ClientSession
{
};

TEST_F(Journey, SignUpShopTakeAMissionFlyFireAndDock)
{
    ASSERT_TRUE(WaitForScreen("address", GameScreens::IsAddressScreen));
    Click(CONNECT);
    // The splash takes seven seconds.
    ASSERT_TRUE(WaitForScreen("main menu", GameScreens::IsMainMenu, 30000));

    Click(SIGNUP);
    ASSERT_TRUE(WaitForScreen("sign-up", GameScreens::IsSignupMenu));
    Click(NAME_BOX);
    Desktop::Type("rookie");
    Click(PASSWORD_BOX);
    Desktop::Type("s3cret");
    Click(REGISTER);
    ASSERT_TRUE(WaitForScreen("hangar after sign-up", GameScreens::IsHangar, 60000));
    EXPECT_EQ(CheckPassword(AccountField("rookie", "PASSWD"), "s3cret"), PasswordCheck::MATCH);
    EXPECT_EQ(AccountField("rookie", "CREDITS"), "5000");

    // The shop opens on its first goods, the Cheetah (1000 credits).
    Click(BUY_ITEMS);
    ASSERT_TRUE(WaitForScreen("shop", GameScreens::IsShop));
    Click(SHOP_BUY);
    ASSERT_TRUE(WaitForScreen("hangar after buying a ship", GameScreens::IsHangar));
    EXPECT_TRUE(WaitForAccountField("rookie", "CREDITS", "4000"));
    EXPECT_EQ(AccountField("rookie", "TYPE", 0), "11");

    // Flares come three goods after the Cheetah: Blackbird, Mammoth, Flares (500 credits).
    Click(BUY_ITEMS);
    ASSERT_TRUE(WaitForScreen("shop again", GameScreens::IsShop));
    for (int step = 0; step < 3; step++)
    {
        Click(SHOP_NEXT);
        SleepMs(300);
    }
    Click(SHOP_BUY);
    ASSERT_TRUE(WaitForScreen("hangar after buying Flares", GameScreens::IsHangar));
    EXPECT_TRUE(WaitForAccountField("rookie", "CREDITS", "3500"));
    EXPECT_EQ(AccountField("rookie", "PRI WEAPON TYPE", 0), "31");
    EXPECT_EQ(AccountField("rookie", "PRI WEAPON COUNT", 0), "200");

    Click(VIEW_MISSIONS);
    ASSERT_TRUE(WaitForScreen("mission board", GameScreens::IsMissionBoard));
    KeepScreenshot("mission board");
    Click(ACCEPT);
    ASSERT_TRUE(WaitForScreen("hangar after the mission", GameScreens::IsHangar));
    EXPECT_TRUE(WaitForAccountField("rookie", "MISSION", "1"));

    Click(TAKE_OFF);
    ASSERT_TRUE(WaitForScreen("flight", GameScreens::IsFlight));
    EXPECT_TRUE(client.WaitForConsole("FPS: ", 2, 10000)) << "no frame statistics in flight";
    EXPECT_TRUE(WaitForScreen("head-up display", GameScreens::HasHeadUpDisplay, 5000));
    EXPECT_TRUE(WaitForScreen("marker of the headquarters", GameScreens::HasHeadquartersArrowBehind, 5000));

    // Thrust and fire for a second.
    Desktop::KeyDown("w");
    Desktop::MouseDown(1);
    SleepMs(1000);
    Desktop::MouseUp(1);
    Desktop::KeyUp("w");

    // The headquarters lies behind the starting point: turn round, then sweep slowly past it pressing Enter
    // until the ship docks. Docking is known by the account's save: near the headquarters the base itself, the
    // status line and the weapon panel can light the places that tell the hangar by its screen.
    const unsigned long saved_at_take_off = AccountSaveMark("rookie");
    for (int step = 0; step < 80; step++)
    {
        Desktop::MoveMouse(TURN_RIGHT_FAST.x, TURN_RIGHT_FAST.y);
        SleepMs(50);
    }
    bool docked = false;
    const unsigned long long deadline = GetTickCountMs() + 120000;
    while (!docked && GetTickCountMs() < deadline && client.IsRunning())
    {
        for (int step = 0; step < 10; step++)
        {
            Desktop::MoveMouse(TURN_RIGHT_SLOWLY.x, TURN_RIGHT_SLOWLY.y);
            Desktop::Key("Return");
            SleepMs(100);
        }
        docked = AccountSaveMark("rookie") != saved_at_take_off;
    }
    ASSERT_TRUE(docked) << "the ship never docked";
    ASSERT_TRUE(WaitForScreen("hangar after docking", GameScreens::IsHangar));
    // Docking stores the ship back into its slot, with the rounds it fired gone.
    EXPECT_EQ(AccountField("rookie", "TYPE", 0), "11");
    EXPECT_LT(atoi(AccountField("rookie", "PRI WEAPON COUNT", 0).c_str()), 200);
    EXPECT_EQ(AccountField("rookie", "MISSION"), "1");

    // Esc in flight logs out and ends the client.
    Click(TAKE_OFF);
    ASSERT_TRUE(WaitForScreen("second flight", GameScreens::IsFlight));
    Desktop::Key("Escape");
    EXPECT_EQ(client.WaitForExit(10000), 0);

    // Music, menu clicks, engines and Flares were heard, in both ears, and nothing clipped.
    const RecordingLevels sound = MeasureRecording(SoundRecording());
    EXPECT_GT(sound.left, 0.01);
    EXPECT_GT(sound.right, 0.01);
    EXPECT_LT(sound.peak, 1.0);
}
