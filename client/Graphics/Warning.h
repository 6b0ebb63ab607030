#pragma once

#include "Interface/Text.h"

// The head-up display's one warning line: shown at full strength, then fading out over the second half of
// its time.
class Warning
{
public:
    void Initialize();
    // Shows `text` (copied) for `max_time` frames in the given colour, replacing what was shown.
    void WarningText(const char* text, int max_time, float ar, float ag, float ab);
    // One frame: counts down and draws with the fading alpha.
    void Display();

    int GetTime() const { return time; }
    const char* GetShownText() const { return shown; }
    // The alpha of the last frame drawn.
    float GetAlpha() const { return alpha; }

private:
    float r = 1, g = 1, b = 1;
    int time = 0;      // frames left
    int full_time = 0; // frames it was set for
    Text warning;
    char shown[100] = "";
    float alpha = 0;
};
