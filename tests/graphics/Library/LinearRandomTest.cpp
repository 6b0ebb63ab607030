#include "Library/LinearRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Speed 0.5 reads sample by sample: 99 reads give samples 0 to 98 of a curve, and the next read begins
// the following curve.
constexpr int READABLE_SAMPLES = 99;

std::vector<float> ReadCurve(LinearRandom& noise)
{
    std::vector<float> curve;
    for (int i = 0; i < READABLE_SAMPLES; i++)
        curve.push_back(noise.NextValue(0.5f));
    return curve;
}

// Where the slope changes. Straight stretches carry only float rounding, well below this.
std::vector<int> Corners(const std::vector<float>& curve)
{
    std::vector<int> corners;
    for (size_t i = 1; i + 1 < curve.size(); i++)
        if (std::fabs(double(curve[i + 1]) - 2.0 * curve[i] + curve[i - 1]) > 2e-5)
            corners.push_back(int(i));
    return corners;
}
} // namespace

TEST(LinearRandom, CurvesRunStraightBetweenKeyPointsThirtyTo59SamplesApartWithinTheAmplitude)
{
    // Each curve has only one or two key points, so the rules are checked over many generators and curves.
    // A key whose random value is exactly 0 (one draw in 8888), or whose two slopes agree, leaves no corner;
    // a few curves may therefore show a longer straight stretch, never a shorter one.
    constexpr int GENERATORS = 200;
    constexpr int CURVES = 3;
    std::unique_ptr<LinearRandom[]> generators(new LinearRandom[GENERATORS]);
    int irregular = 0;
    int shortest_gap = 100, longest_gap = 0;
    std::set<int> first_corners;
    for (int g = 0; g < GENERATORS; g++)
    {
        generators[g].Initialize(6.0f, 30, 60);
        for (int c = 0; c < CURVES; c++)
        {
            SCOPED_TRACE(testing::Message() << "generator " << g << " curve " << c);
            const std::vector<float> curve = ReadCurve(generators[g]);
            for (float sample : curve)
                ASSERT_LE(std::fabs(sample), 6.0f);
            EXPECT_EQ(curve[0], 0.0f) << "a curve starts at 0";
            EXPECT_NEAR(2 * curve[98] - curve[97], 0.0f, 1e-4) << "a curve heads for 0 at its last sample";

            const std::vector<int> corners = Corners(curve);
            if (corners.empty())
            {
                irregular++;
                continue;
            }
            if (c == 0)
                first_corners.insert(corners[0]);
            EXPECT_LE(corners.back(), 70) << "the last key leaves room for one more gap";
            int previous = 0;
            for (int corner : corners)
            {
                const int gap = corner - previous;
                EXPECT_GE(gap, 30);
                if (gap > 59)
                    irregular++;
                else
                    longest_gap = std::max(longest_gap, gap);
                shortest_gap = std::min(shortest_gap, gap);
                previous = corner;
            }
        }
    }
    EXPECT_LE(irregular, 3);
    // Over some 600 gaps drawn from 30..59, both ends of the range turn up.
    EXPECT_LE(shortest_gap, 32);
    EXPECT_GE(longest_gap, 57);
    EXPECT_GT(first_corners.size(), 10u) << "generators made together must not shake alike";
}

TEST(LinearRandom, NextValueStepsOneSampleBelowSpeedOneElseTheWholeSpeed)
{
    LinearRandom noise;
    // Initialize always starts the same sequence of curves for the same generator.
    noise.Initialize(6.0f, 30, 60);
    const std::vector<float> first = ReadCurve(noise);
    const std::vector<float> second = ReadCurve(noise);
    ASSERT_NE(first, second) << "reading past sample 98 begins a new curve";

    const struct
    {
        float speed;
        int step;
    } cases[] = {{0.0f, 1}, {0.5f, 1}, {1.0f, 1}, {2.7f, 2}, {3.99f, 3}, {14.0f, 14}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        noise.Initialize(6.0f, 30, 60);
        for (const std::vector<float>* curve : {&first, &second})
            for (int i = 0; i < READABLE_SAMPLES; i += c.step)
                ASSERT_EQ(noise.NextValue(c.speed), (*curve)[i]) << "sample " << i;
    }
}

TEST(LinearRandom, ANewAmplitudeShapesOnlyTheNextCurve)
{
    LinearRandom noise;
    noise.Initialize(6.0f, 30, 60);
    const std::vector<float> first = ReadCurve(noise);
    const std::vector<float> second = ReadCurve(noise);

    noise.Initialize(6.0f, 30, 60);
    for (int i = 0; i < 10; i++)
        noise.NextValue(0.5f);
    noise.ChangeMax(3.0f);
    for (int i = 10; i < READABLE_SAMPLES; i++)
        ASSERT_EQ(noise.NextValue(0.5f), first[i]) << "sample " << i;
    // Halving the amplitude halves every sample exactly.
    for (int i = 0; i < READABLE_SAMPLES; i++)
        ASSERT_EQ(noise.NextValue(0.5f), second[i] / 2) << "sample " << i << " of the next curve";
}
