// A new player's first session, played through the real client's window.
#include "ClientSession.h"
#include "DelayProxy.h"
#include "GameData/PasswordHash.h"
#include "GameScreens.h"

#include "Platform/Clock.h"
#include "SoundRecording.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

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
protected:
    // From the address screen to the hangar of a new pilot.
    void SignUp(const char* name, const char* password)
    {
        ASSERT_TRUE(WaitForScreen("address", GameScreens::IsAddressScreen));
        Click(CONNECT);
        // The splash takes seven seconds.
        ASSERT_TRUE(WaitForScreen("main menu", GameScreens::IsMainMenu, 30000));
        Click(SIGNUP);
        ASSERT_TRUE(WaitForScreen("sign-up", GameScreens::IsSignupMenu));
        Click(NAME_BOX);
        Desktop::Type(name);
        Click(PASSWORD_BOX);
        Desktop::Type(password);
        Click(REGISTER);
        ASSERT_TRUE(WaitForScreen("hangar after sign-up", GameScreens::IsHangar, 60000));
    }

    // A Cheetah (the shop's first goods, 1000 credits) and Flares, three goods after it: Blackbird, Mammoth,
    // Flares (500 credits).
    void BuyCheetahAndFlares(const char* name)
    {
        Click(BUY_ITEMS);
        ASSERT_TRUE(WaitForScreen("shop", GameScreens::IsShop));
        Click(SHOP_BUY);
        ASSERT_TRUE(WaitForScreen("hangar after buying a ship", GameScreens::IsHangar));
        EXPECT_TRUE(WaitForAccountField(name, "CREDITS", "4000"));
        EXPECT_EQ(AccountField(name, "TYPE", 0), "11");

        Click(BUY_ITEMS);
        ASSERT_TRUE(WaitForScreen("shop again", GameScreens::IsShop));
        for (int step = 0; step < 3; step++)
        {
            Click(SHOP_NEXT);
            SleepMs(300);
        }
        Click(SHOP_BUY);
        ASSERT_TRUE(WaitForScreen("hangar after buying Flares", GameScreens::IsHangar));
        EXPECT_TRUE(WaitForAccountField(name, "CREDITS", "3500"));
        EXPECT_EQ(AccountField(name, "PRI WEAPON TYPE", 0), "31");
        EXPECT_EQ(AccountField(name, "PRI WEAPON COUNT", 0), "200");
    }

    void TakeOff()
    {
        Click(TAKE_OFF);
        ASSERT_TRUE(WaitForScreen("flight", GameScreens::IsFlight));
        EXPECT_TRUE(client.WaitForConsole("FPS: ", 2, 10000)) << "no frame statistics in flight";
    }

    void ThrustAndFire(int milliseconds)
    {
        Desktop::KeyDown("w");
        Desktop::MouseDown(1);
        SleepMs(milliseconds);
        Desktop::MouseUp(1);
        Desktop::KeyUp("w");
    }

    // The headquarters lies behind the starting point: turn round, then sweep slowly past it pressing Enter
    // until the ship docks. Docking is known by the account's save: near the headquarters the base itself, the
    // status line and the weapon panel can light the places that tell the hangar by its screen.
    void DockAtHeadquarters(const char* name)
    {
        const unsigned long saved_at_take_off = AccountSaveMark(name);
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
            docked = AccountSaveMark(name) != saved_at_take_off;
        }
        ASSERT_TRUE(docked) << "the ship never docked";
        ASSERT_TRUE(WaitForScreen("hangar after docking", GameScreens::IsHangar));
        // Docking stores the ship back into its slot, with the rounds it fired gone.
        EXPECT_EQ(AccountField(name, "TYPE", 0), "11");
        EXPECT_LT(atoi(AccountField(name, "PRI WEAPON COUNT", 0).c_str()), 200);
    }

    // Esc in flight logs out and ends the client.
    void TakeOffAndLogOut()
    {
        TakeOff();
        Desktop::Key("Escape");
        EXPECT_EQ(client.WaitForExit(10000), 0);
    }
};

TEST_F(Journey, SignUpShopTakeAMissionFlyFireAndDock)
{
    ASSERT_NO_FATAL_FAILURE(SignUp("rookie", "s3cret"));
    EXPECT_EQ(CheckPassword(AccountField("rookie", "PASSWD"), "s3cret"), PasswordCheck::MATCH);
    EXPECT_EQ(AccountField("rookie", "CREDITS"), "5000");
    ASSERT_NO_FATAL_FAILURE(BuyCheetahAndFlares("rookie"));

    Click(VIEW_MISSIONS);
    ASSERT_TRUE(WaitForScreen("mission board", GameScreens::IsMissionBoard));
    KeepScreenshot("mission board");
    Click(ACCEPT);
    ASSERT_TRUE(WaitForScreen("hangar after the mission", GameScreens::IsHangar));
    EXPECT_TRUE(WaitForAccountField("rookie", "MISSION", "1"));

    ASSERT_NO_FATAL_FAILURE(TakeOff());
    EXPECT_TRUE(WaitForScreen("head-up display", GameScreens::HasHeadUpDisplay, 5000));
    EXPECT_TRUE(WaitForScreen("marker of the headquarters", GameScreens::HasHeadquartersArrowBehind, 5000));
    ThrustAndFire(1000);
    ASSERT_NO_FATAL_FAILURE(DockAtHeadquarters("rookie"));
    EXPECT_EQ(AccountField("rookie", "MISSION"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeOffAndLogOut());

    // Music, menu clicks, engines and Flares were heard, in both ears, and nothing clipped.
    const RecordingLevels sound = MeasureRecording(SoundRecording());
    EXPECT_GT(sound.left, 0.01);
    EXPECT_GT(sound.right, 0.01);
    EXPECT_LT(sound.peak, 1.0);
}

namespace
{
struct FrameStatistics
{
    int lines = 0;
    double fps = 0, miss = 0; // means over the lines
    int window = 0;           // of the last line
};

// The client's "FPS: ..." lines in flight, leaving out the first of each flight (it counts the take-off).
FrameStatistics ReadFrameStatistics(const std::string& console)
{
    FrameStatistics statistics;
    std::istringstream lines(console);
    std::string line;
    bool first_of_flight = true;
    while (std::getline(lines, line))
    {
        int fps = 0, wait = 0, miss = 0, packet = 0, round_trip = 0, window = 0;
        if (sscanf(line.c_str(), "FPS: %d Wait: %d Miss: %d Avg.Packet: %d Bytes RTT: %d ms Window: %d", &fps, &wait,
                   &miss, &packet, &round_trip, &window) != 6)
        {
            first_of_flight = true;
            continue;
        }
        if (first_of_flight)
        {
            first_of_flight = false;
            continue;
        }
        statistics.lines++;
        statistics.fps += fps;
        statistics.miss += miss;
        statistics.window = window;
    }
    if (statistics.lines > 0)
        statistics.fps /= statistics.lines, statistics.miss /= statistics.lines;
    return statistics;
}

// The frames a second a flight must keep: the display's pace in the build players get. Under the address and
// undefined-behaviour checks the client's own work per frame is two to three times what it is there, so that build is
// held to most of the pace (a client that fell to half of it would still fail), while every tick must still arrive.
#ifdef KORVANE_SANITIZED_BUILD
constexpr double LEAST_FLIGHT_FPS = 24;
#else
constexpr double LEAST_FLIGHT_FPS = 30;
#endif

// The server is 50 ms away each way.
class DistantJourney : public Journey
{
protected:
    int GamePort() const override { return far_away.Port(); }
    DelayProxy far_away{server.Port(), {50, 0}};
};
} // namespace

TEST_F(DistantJourney, FramesComeAtTheDisplaysPaceAndEveryTickArrives)
{
    ASSERT_TRUE(far_away.IsListening());
    ASSERT_NO_FATAL_FAILURE(SignUp("faraway", "s3cret"));
    ASSERT_NO_FATAL_FAILURE(BuyCheetahAndFlares("faraway"));
    ASSERT_NO_FATAL_FAILURE(TakeOff());
    ThrustAndFire(1000);
    ASSERT_NO_FATAL_FAILURE(DockAtHeadquarters("faraway"));
    // Read before the next take-off: nothing the client prints in the hangar ends the flight's lines, and the next
    // flight's first line counts the time spent there.
    const FrameStatistics flight = ReadFrameStatistics(client.Console());
    ASSERT_NO_FATAL_FAILURE(TakeOffAndLogOut());

    ASSERT_GE(flight.lines, 5) << client.Console();
    EXPECT_GE(flight.fps, LEAST_FLIGHT_FPS) << client.Console();
    EXPECT_LT(flight.miss, 1) << client.Console();
    // 100 ms there and back, and the wait for the tick: four or five requests in flight.
    EXPECT_GE(flight.window, 4) << client.Console();
}
