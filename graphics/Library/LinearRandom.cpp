#include "Library/LinearRandom.h"

#include <cstdint>
#include <cstdlib>

void LinearRandom::Initialize(float new_max, int new_min_gap, int new_max_gap)
{
    max = new_max;
    min_gap = new_min_gap;
    max_gap = new_max_gap;
    random = 1;
    Generate();
}

void LinearRandom::StepSeed(int multiplier_modulus, int divisor, int seed_factor, int seed_modulus,
                            unsigned int identity_factor)
{
    // The state stays at most 1000000, so the product fits an int; the seed's product does not, and the
    // seed wraps like any unsigned value.
    random = int(int64_t(random) * (random % multiplier_modulus));
    if (random > 999999)
        random /= divisor;
    // Each generator mixes in its own address, so six generators made at once still shake differently.
    const unsigned int identity = unsigned(reinterpret_cast<uintptr_t>(this));
    const unsigned int state_part = unsigned(int64_t(random) * seed_factor % seed_modulus);
    srand(state_part + identity * identity_factor + 2u);
    random++;
}

void LinearRandom::Generate()
{
    for (float& sample : array)
        sample = 0;

    // Key points, each min_gap to max_gap - 1 samples after the last, while they leave room for one more gap.
    const int spread = max_gap - min_gap;
    int key = 0;
    while (true)
    {
        StepSeed(747, 46872, 17124, 24419, 12515);
        const int next = key + min_gap + rand() % spread;
        if (next == key)
            continue;
        if (next > LINEAR_RANDOM_SAMPLES - min_gap)
            break;
        StepSeed(241, 44802, 17123, 24218, 12511);
        array[next] = float(rand() % 8888) / 4444.0f - 1.0f;
        key = next;
    }

    // Straight lines between the keys, from 0 at the start to the last sample.
    int previous = 0;
    for (int i = 0; i < LINEAR_RANDOM_SAMPLES; i++)
    {
        if (array[i] == 0 && i != LINEAR_RANDOM_SAMPLES - 1)
            continue;
        const float step = (array[i] - array[previous]) / float(i - previous);
        for (int j = previous + 1; j < i; j++)
            array[j] = array[j - 1] + step;
        previous = i;
    }

    for (float& sample : array)
        sample *= max;
    current = 0;
}

float LinearRandom::NextValue(float speed)
{
    const int gap = speed < 1 ? 1 : int(speed);
    const float sample = array[current];
    current += gap;
    if (current > LINEAR_RANDOM_SAMPLES - 2)
        Generate();
    return sample;
}
