#pragma once

// Building blocks for the game's synthesised sounds: oscillators, noise, a resonant filter,
// envelopes, mixing helpers and the writers for WAV and MP3 files (mono, 44.1 kHz).
#include "AssetRandom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Synth
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Wave = std::vector<float>;

int Samples(double seconds);
double NoteHz(double midiNote);

// Waveforms of a phase counted in cycles (any real number).
double Sine(double phase);
double Saw(double phase);
double Square(double phase, double duty = 0.5);
double Triangle(double phase);

// A running phase, advanced once per sample at a frequency that may change.
class Phase
{
public:
    explicit Phase(double start = 0.0) : phase(start) {}
    double Step(double hertz);

private:
    double phase;
};

// White and brown noise from the deterministic generator.
class Noise
{
public:
    explicit Noise(uint64_t seed) : random(seed) {}
    double White() { return random.Range(-1.0, 1.0); }
    double Brown();
    double Uniform() { return random.Uniform(); }
    double Range(double low, double high) { return random.Range(low, high); }

private:
    AssetRandom random;
    double brown = 0.0;
};

// Resonant state-variable filter; the cutoff may move on every sample.
class Filter
{
public:
    double Low(double input, double cutoff, double q = 0.707)
    {
        Run(input, cutoff, q);
        return low;
    }
    double Band(double input, double cutoff, double q = 0.707)
    {
        Run(input, cutoff, q);
        return band;
    }
    double High(double input, double cutoff, double q = 0.707)
    {
        Run(input, cutoff, q);
        return high;
    }

private:
    void Run(double input, double cutoff, double q);
    double state1 = 0.0, state2 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;
};

// Envelopes of the time t in seconds.
double AttackDecay(double t, double attack, double decay);                  // linear rise, exponential fall
double AttackRelease(double t, double attack, double hold, double release); // rise, hold, linear fall
double Glide(double from, double to, double t, double duration);            // exponential slide, then stays

double SoftClip(double x, double drive);

// Adds `from` into `into` at `offset` samples; with `wrap`, whatever runs past the end continues at the start.
void Mix(Wave& into, const Wave& from, long offset, double gain, bool wrap = false);
void Normalize(Wave& wave, double peak);
void FadeOut(Wave& wave, double seconds);
void FadeIn(Wave& wave, double seconds);
// `rendered` holds `length` + fade samples; the extra tail is blended into the head so that the
// last sample leads straight into the first. Equal-power blending suits noise, linear suits tones.
Wave LoopSeam(const Wave& rendered, int length, bool equalPower);

bool WriteWav(const std::string& path, const Wave& wave);
bool WriteMp3(const std::string& path, const Wave& wave);
}
