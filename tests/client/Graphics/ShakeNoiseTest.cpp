// The camera shake's curves, read at any pace.
#include "Graphics/ShakeNoise.h"

#include "FramePaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Long enough to run through three curves of 99 samples.
constexpr int SAMPLES = 300;

// The curve sample by sample: what one whole sample at a time reads.
std::vector<float> SampleBySample(ShakeNoise& noise)
{
    noise.Initialize(6.0f, 30, 60); // the same generator starts the same curves again
    std::vector<float> samples = {noise.GetValue()};
    for (int i = 1; i <= SAMPLES + 1; i++)
    {
        noise.Advance(1);
        samples.push_back(noise.GetValue());
    }
    return samples;
}
} // namespace

TEST(ShakeNoise, AnyPaceReadsTheSameCurveWithStraightLinesBetweenItsSamples)
{
    ShakeNoise noise;
    const std::vector<float> samples = SampleBySample(noise);
    float largest = 0;
    for (float sample : samples)
        largest = std::max(largest, std::fabs(sample));
    ASSERT_GT(largest, 1.0f) << "a curve that does not move tests nothing";
    ASSERT_LE(largest, 6.0f);

    // At top speed the camera reads 14 samples a tick.
    for (float samples_per_tick : {1.0f, 14.0f})
        for (const FramePace& pace : FramePaces())
        {
            SCOPED_TRACE(::testing::Message() << pace.name << ", " << samples_per_tick << " samples a tick");
            noise.Initialize(6.0f, 30, 60);
            RunFrames(pace, SAMPLES / samples_per_tick, [&](float ticks, float elapsed) {
                noise.Advance(ticks * samples_per_tick);
                const double at = double(elapsed) * samples_per_tick;
                const int whole = int(std::floor(at + 1e-4));
                const double part = std::max(0.0, at - whole);
                const double expected = samples[whole] + (samples[whole + 1] - samples[whole]) * part;
                ASSERT_NEAR(noise.GetValue(), expected, 2e-3) << "at sample " << at;
            });
        }
}

TEST(ShakeNoise, NoTimeOrBackwardsTimeLeavesItWhereItIs)
{
    ShakeNoise noise;
    noise.Initialize(6.0f, 30, 60);
    noise.Advance(10.5f);
    const float value = noise.GetValue();
    for (float samples : {0.0f, -3.0f, std::nanf("")})
    {
        noise.Advance(samples);
        EXPECT_EQ(noise.GetValue(), value) << samples;
    }
}
