/*
 * Copies a warning text, counts its ticks down to zero and draws it with an alpha taken from the
 * ticks left.
 */
#include "Graphics/Warning.h"

#include <algorithm>
#include <cstdio>

void Warning::Initialize()
{
    time = 0;
}

void Warning::WarningText(const char* text, int max_time, float ar, float ag, float ab)
{
    snprintf(shown, sizeof shown, "%s", text);
    warning.SetText(shown, 512, 700, 0, 20, true, false, 1, 1, 1, 1);
    r = ar, g = ag, b = ab;
    time = float(max_time);
    full_time = max_time;
}

void Warning::Advance(float ticks)
{
    time = std::max(time - ticks, 0.0f);
}

void Warning::Display()
{
    if (time <= 0)
        return;
    const float half = float(full_time / 2);
    // Example: max_time 100 gives half 50, so time 25 draws at alpha 0.5 and anything above 50 at
    // 1; a max_time of 1 gives half 0 and alpha 0.
    alpha = time <= half ? (half > 0 ? time / half : 0.0f) : 1.0f;
    warning.ChangeColor(r, g, b, alpha);
    warning.Display(false);
}
