#pragma once

#include "Graphics/Star.h"

class ClientGameData;

constexpr int STAR_COUNT = 100;

// The star field: 100 dots around the player's ship that fade in with distance and are scattered anew ahead of
// the ship when it leaves them behind; on the main menu they drift past the viewer instead.
class Stars
{
public:
    // Loads the texture (needs a current OpenGL context) and scatters the stars around the origin.
    void Initialize(ClientGameData* data);
    // In flight, once per frame; nothing without the player's ship.
    void UpdateStars();
    void UpdateForMainMenu();
    void DisplayStars() const;

    const Star& GetStar(int index) const { return stars[index]; }

private:
    Star stars[STAR_COUNT];
    unsigned int bmp = 0;
    ClientGameData* game_data = nullptr;
};
