/*
 * Implements the synthesis helpers. Waveforms and envelopes are pure functions of a phase or a
 * time, while Phase, Noise and Filter carry state from one sample to the next, so each instance
 * must be stepped exactly once per output sample, in order. Rendered Waves are combined with Mix
 * and shaped with Normalize, the fades and LoopSeam. Write then quantises them to 16-bit mono PCM
 * at kRate through libsndfile.
 */
#include "SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Synth
{
int Samples(double seconds)
{
    // Rounds to the nearest whole sample, so 0.01 s gives 441.
    return int(std::lround(seconds * kRate));
}

double NoteHz(double midiNote)
{
    // Equal temperament around MIDI note 69 at 440 Hz: note 81 gives 880 Hz and note 57 gives 220
    // Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

double Sine(double phase)
{
    return std::sin(2.0 * kPi * phase);
}

double Saw(double phase)
{
    // Only the fractional part counts, so phase 1.25 and phase 0.25 both give -0.5.
    return 2.0 * (phase - std::floor(phase)) - 1.0;
}

double Square(double phase, double duty)
{
    return (phase - std::floor(phase)) < duty ? 1.0 : -1.0;
}

double Triangle(double phase)
{
    const double p = phase - std::floor(phase);
    // Rises from -1 at phase 0 to 1 at 0.5, then falls back to -1 as the phase nears 1.
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

double Phase::Step(double hertz)
{
    // Returns the phase before advancing it, so the first call yields the start value. Wrapping
    // into [0, 1) keeps the value small, so precision is not lost over long renders.
    const double now = phase;
    phase += hertz / kRate;
    phase -= std::floor(phase);
    return now;
}

double Noise::Brown()
{
    // A leaky sum of white noise: the 0.995 factor keeps pulling it back toward zero, and the gain
    // of 4 lifts its small level.
    brown = (brown + 0.04 * White()) * 0.995;
    return brown * 4.0;
}

void Filter::Run(double input, double cutoff, double q)
{
    // Keeps tan finite and the filter stable: the cutoff is capped at 19845 Hz, just below half
    // the rate. The q floor caps the damping k at 20.
    cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
    const double g = std::tan(kPi * cutoff / kRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - state2;
    // Each step updates the two integrator states trapezoidally (2v - s). Low, band and high all
    // come from this one step, so the three accessors agree for the same input.
    const double v1 = a1 * state1 + a2 * v3;
    const double v2 = state2 + a2 * state1 + a3 * v3;
    state1 = 2.0 * v1 - state1;
    state2 = 2.0 * v2 - state2;
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
}

double AttackDecay(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    // After the attack the level falls exponentially with time constant decay: at t = attack +
    // decay it is e^-1, about 0.37.
    return std::exp(-(t - attack) / decay);
}

double AttackRelease(double t, double attack, double hold, double release)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    if (t < attack + hold)
        return 1.0;
    return std::max(0.0, 1.0 - (t - attack - hold) / release);
}

double Glide(double from, double to, double t, double duration)
{
    if (t >= duration)
        return to;
    // Geometric interpolation: from 200 to 800 at half the duration gives 400. The from value must
    // not be zero.
    return from * std::pow(to / from, std::max(t, 0.0) / duration);
}

double SoftClip(double x, double drive)
{
    // Dividing by tanh(drive) makes an input of 1 come out as exactly 1 for any drive.
    return std::tanh(x * drive) / std::tanh(drive);
}

void Mix(Wave& into, const Wave& from, long offset, double gain, bool wrap)
{
    const long size = long(into.size());
    if (size == 0)
        return;
    for (size_t i = 0; i < from.size(); ++i)
    {
        long at = offset + long(i);
        // The double modulo gives a non-negative index even for negative positions: -3 in a size
        // of 10 becomes 7.
        if (wrap)
            at = ((at % size) + size) % size;
        else if (at < 0 || at >= size)
            continue;
        into[size_t(at)] += float(gain * from[i]);
    }
}

void Normalize(Wave& wave, double peak)
{
    float highest = 0.0f;
    for (float s : wave)
        highest = std::max(highest, std::fabs(s));
    // A silent wave is left untouched, which also avoids dividing by zero.
    if (highest <= 0.0f)
        return;
    const double scale = peak / highest;
    for (float& s : wave)
        s = float(s * scale);
}

void FadeOut(Wave& wave, double seconds)
{
    const size_t count = std::min(wave.size(), size_t(Samples(seconds)));
    for (size_t i = 0; i < count; ++i)
        wave[wave.size() - 1 - i] *= float(double(i) / count);
}

void FadeIn(Wave& wave, double seconds)
{
    const size_t count = std::min(wave.size(), size_t(Samples(seconds)));
    for (size_t i = 0; i < count; ++i)
        wave[i] *= float(double(i) / count);
}

Wave LoopSeam(const Wave& rendered, int length, bool equalPower)
{
    // Requires length <= rendered.size() and a fade no longer than length.
    Wave loop(rendered.begin(), rendered.begin() + length);
    const int fade = int(rendered.size()) - length;
    for (int i = 0; i < fade; ++i)
    {
        // The half-sample offset keeps the gains strictly between 0 and 1: a fade of 4 uses x =
        // 0.125, 0.375, 0.625 and 0.875.
        const double x = (i + 0.5) / fade;
        const double in = equalPower ? std::sin(0.5 * kPi * x) : x;
        const double out = equalPower ? std::cos(0.5 * kPi * x) : 1.0 - x;
        // The head fades in while the rendered continuation past length fades out. This way
        // loop[0] follows on from rendered[length - 1].
        loop[i] = float(rendered[i] * in + rendered[length + i] * out);
    }
    return loop;
}

static bool Write(const std::string& path, const Wave& wave, int format)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        fprintf(stderr, "Cannot write the sound %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    std::vector<short> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        pcm[i] = short(std::lround(std::clamp(double(wave[i]), -1.0, 1.0) * 32767.0));
    const sf_count_t written = sf_write_short(file, pcm.data(), sf_count_t(pcm.size()));
    // The file is closed before the count is checked, so its handle is released even after a short
    // write.
    sf_close(file);
    if (written != sf_count_t(pcm.size()))
    {
        fprintf(stderr, "Cannot write all of the sound %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteWav(const std::string& path, const Wave& wave)
{
    return Write(path, wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

bool WriteMp3(const std::string& path, const Wave& wave)
{
    return Write(path, wave, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}
}
