#pragma once

constexpr int LINEAR_RANDOM_SAMPLES = 100;

// A smooth random curve for the camera shake: 100 samples, straight between key points that lie min_gap to
// max_gap - 1 samples apart, scaled to [-max, max]. It is read out sample by sample and replaced by a new
// curve when the reading comes to its end. It reseeds the C library's rand() as it goes.
class LinearRandom
{
public:
    LinearRandom() {}

    // min_gap must be positive and below max_gap.
    void Initialize(float new_max, int new_min_gap, int new_max_gap);
    // The new amplitude shapes the next curve; the one being read keeps its own.
    void ChangeMax(float new_max) { max = new_max; }
    void Generate();
    // The sample at the read position; the position then moves on one sample per unit of speed, at least one.
    float NextValue(float speed);

private:
    // Moves the private state on and reseeds rand() from it and from this generator's identity.
    void StepSeed(int multiplier_modulus, int divisor, int seed_factor, int seed_modulus, unsigned int identity_factor);

    float max = 0;
    float array[LINEAR_RANDOM_SAMPLES] = {};
    int min_gap = 1;
    int max_gap = 2;
    int random = 1;
    int current = 0;
};
