#pragma once

#include "Library/LinearRandom.h"

// One axis of the chase camera's shake: a LinearRandom curve read at any pace, fractions of a sample included,
// so that the shake runs at the same speed however often the frames come. Between two samples the value lies
// on the straight line joining them, as the curve itself does between its key points.
class ShakeNoise
{
public:
    // As LinearRandom::Initialize; the value starts at the curve's first sample.
    void Initialize(float new_max, int new_min_gap, int new_max_gap);
    // The new amplitude shapes the next curve (see LinearRandom).
    void ChangeMax(float new_max) { curve.ChangeMax(new_max); }
    // Moves on `samples` samples; a new curve follows when one is read to its end.
    void Advance(float samples);
    float GetValue() const { return here + (ahead - here) * part; }

private:
    LinearRandom curve;
    float here = 0, ahead = 0; // the samples around the reading position
    float part = 0;            // how far from `here` towards `ahead`, 0 to 1
};
