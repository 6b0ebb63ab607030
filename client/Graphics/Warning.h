#pragma once

#include "Interface/Text.h"

// The head-up display's one warning line: shown at full strength, then fading out over the second half of
// its time.
class Warning
{
public:
    void Initialize();
    // Shows `text` (copied) for `max_time` ticks in the given colour, replacing what was shown.
    void WarningText(const char* text, int max_time, float ar, float ag, float ab);
    // Counts the time down.
    void Advance(float ticks);
    // Draws the line with its fading alpha while it has time left.
    void Display();

    float GetTime() const { return time; }
    const char* GetShownText() const { return shown; }
    // The alpha of the last frame drawn.
    float GetAlpha() const { return alpha; }

private:
    float r = 1, g = 1, b = 1;
    float time = 0;    // ticks left
    int full_time = 0; // ticks it was set for
    Text warning;
    char shown[100] = "";
    float alpha = 0;
};
