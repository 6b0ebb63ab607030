#pragma once

#include <cstdint>

// A small deterministic generator (PCG32): the same seed gives the same data on every machine and run.
// The C library's rand() is never used for data, so the files never change between builds.
class AssetRandom
{
public:
    explicit AssetRandom(uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) { Next(); }

    uint32_t Next()
    {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const uint32_t shifted = uint32_t(((old >> 18) ^ old) >> 27);
        const uint32_t rotation = uint32_t(old >> 59);
        return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
    }
    // A value in [0, 1).
    double Uniform() { return Next() / 4294967296.0; }
    // A value in [low, high).
    double Range(double low, double high) { return low + (high - low) * Uniform(); }

private:
    uint64_t state;
};
