#include "Graphics/Stars.h"

#include "GameData/ClientGameData.h"
#include "Library/Texture.h"
#include "Objects/Displayable.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
// In flight the stars keep between these distances from the ship, fading in from the nearer one.
constexpr float NEAREST = 5000;
constexpr float FARTHEST = 15000;
// On the main menu the stars fall this much a frame, towards the viewer at the origin.
constexpr float MENU_DRIFT = 10;
constexpr float MENU_DEPTH = 15000;
} // namespace

void Stars::Initialize(ClientGameData* data)
{
    game_data = data;
    bmp = LoadTexture("Data/Particles/star.bmp", true, false);
    for (int i = 0; i < STAR_COUNT; i++)
    {
        stars[i].Initialize(i);
        stars[i].Randomize(0, 0, 0);
    }
}

void Stars::UpdateStars()
{
    const Displayable* ship = game_data->MyShip();
    if (ship == nullptr)
        return;
    float ahead_x = 0, ahead_y = FARTHEST, ahead_z = 0;
    ship->GetRelativeCoordinates(ahead_x, ahead_y, ahead_z);
    for (Star& star : stars)
    {
        const double dx = star.GetX() - ship->GetX();
        const double dy = star.GetY() - ship->GetY();
        const double dz = star.GetZ() - ship->GetZ();
        float distance = float(std::sqrt(dx * dx + dy * dy + dz * dz));
        // Stars left behind or too close come back ahead of the ship, invisible at first.
        if (distance > FARTHEST || distance < NEAREST)
        {
            star.Randomize(ahead_x, ahead_y, ahead_z);
            distance = NEAREST;
        }
        star.SetAlpha((distance - NEAREST) / (FARTHEST - NEAREST));
    }
}

void Stars::UpdateForMainMenu()
{
    for (Star& star : stars)
    {
        star.SetY(star.GetY() - MENU_DRIFT);
        if (star.GetY() < 0)
            star.Randomize(0, MENU_DEPTH, 0);
        star.SetAlpha(star.GetY() / 2 / MENU_DEPTH);
    }
}

void Stars::DisplayStars() const
{
    glBindTexture(GL_TEXTURE_2D, bmp);
    for (const Star& star : stars)
        star.Display();
}
