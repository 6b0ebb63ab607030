#pragma once

#include "Desktop.h"

// What must be visible on each of the client's screens, in the 1024 x 768 menu space.
namespace GameScreens
{
// The server address panel in the middle of a black screen.
inline bool IsAddressScreen(const Screenshot& shot)
{
    return shot.Mean(0, 0, 300, 300).Brightness() < 0.01 && shot.Mean(350, 345, 674, 425).Brightness() > 0.08;
}

// The main menu's picture fills the screen.
inline bool IsMainMenu(const Screenshot& shot)
{
    const Screenshot::Colour corner = shot.Mean(0, 0, 300, 300);
    return corner.Brightness() > 0.15 && corner.b > corner.r;
}

// The sign-up menu: the main menu's picture with "Register" where the main menu has the shorter "Login".
inline bool IsSignupMenu(const Screenshot& shot)
{
    return IsMainMenu(shot) && shot.ShareBrighterThan(895, 220, 925, 233, 150) > 0.05;
}

// The status line of the entrance menus has text.
inline bool HasEntranceMessage(const Screenshot& shot)
{
    return shot.ShareBrighterThan(825, 308, 1015, 322, 180) > 0.03;
}

// The address screen's red status line.
inline bool HasRedAddressMessage(const Screenshot& shot)
{
    return shot.ShareRed(420, 318, 604, 332, 150) > 0.03;
}

// The hangar's title shines in pure white (the shop and the mission board shade it). Counting white pixels
// rather than the mean keeps flight out: the warnings at the top and the headquarters itself light that place
// in grey and olive.
inline bool IsHangar(const Screenshot& shot)
{
    return shot.ShareBrighterThan(476, 740, 548, 752, 200) > 0.15;
}

inline bool IsShop(const Screenshot& shot)
{
    return !IsHangar(shot) && shot.Mean(458, 620, 566, 632).Brightness() > 0.3;
}

// The mission board: the offered mission's name in red.
inline bool IsMissionBoard(const Screenshot& shot)
{
    return !IsHangar(shot) && shot.ShareRed(380, 348, 640, 364, 150) > 0.05;
}

// Flight: the sky box all round, bluish, and no hangar.
inline bool IsFlight(const Screenshot& shot)
{
    const Screenshot::Colour corner = shot.Mean(0, 468, 300, 768);
    return !IsHangar(shot) && corner.b > 0.1 && corner.b > corner.r + 0.05;
}
// The head-up display over the flight: the status line along the top and the health and shield numbers.
inline bool HasHeadUpDisplay(const Screenshot& shot)
{
    return shot.ShareBrighterThan(12, 750, 412, 766, 190) > 0.05 && shot.ShareBrighterThan(20, 4, 110, 32, 190) > 0.1 &&
           shot.Mean(456, 10, 568, 66).Brightness() > 0.1;
}

// Right after take-off the headquarters lies straight behind: its green arrow sits in the lower left corner.
inline bool HasHeadquartersArrowBehind(const Screenshot& shot)
{
    return shot.ShareGreen(0, 0, 200, 150, 140) > 0.002;
}
} // namespace GameScreens
