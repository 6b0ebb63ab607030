/*
 * Gates each mouse button's fire with its own tick counter in the ship. With interval 6, a held
 * button fires every 8 ticks.
 */
#include "Objects/Spaceship.h"

namespace
{
bool FireControl(bool pressed, int interval, int* counter)
{
    if (pressed && *counter > interval)
    {
        *counter = 0;
        return true;
    }
    (*counter)++;
    return false;
}
}

bool Spaceship::LeftMouseClick(bool pressed, int interval)
{
    return FireControl(pressed, interval, &left_mouse_click);
}

bool Spaceship::RightMouseClick(bool pressed, int interval)
{
    return FireControl(pressed, interval, &right_mouse_click);
}
