/*
 * Reads a LinearRandom curve one sample at a time, keeping the two samples around the reading
 * position and moving both forward as whole samples are crossed.
 */
#include "Graphics/ShakeNoise.h"

namespace
{
// Below speed 1 a LinearRandom moves on exactly one sample.
constexpr float ONE_SAMPLE = 0;
} // namespace

void ShakeNoise::Initialize(float new_max, int new_min_gap, int new_max_gap)
{
    curve.Initialize(new_max, new_min_gap, new_max_gap);
    here = curve.NextValue(ONE_SAMPLE);
    ahead = curve.NextValue(ONE_SAMPLE);
    part = 0;
}

void ShakeNoise::Advance(float samples)
{
    // Zero, negative and NaN steps leave the reading position unchanged.
    if (!(samples > 0))
        return;
    part += samples;
    while (part >= 1)
    {
        here = ahead;
        ahead = curve.NextValue(ONE_SAMPLE);
        part -= 1;
    }
}
