// The five explosions. They share one recipe (a pitched-down thump, a blast of noise whose
// brightness falls away, crackling debris and a rumbling tail) with weights that fit what blows up,
// plus a layer of their own: metal for ships, grit for rock, a dying cry for creatures.
#include "SoundBank.h"

#include <cmath>

using namespace Synth;

namespace
{
struct Blast
{
    double length;      // seconds
    double thumpHz;     // where the thump settles
    double thumpDecay;  // seconds
    double brightStart; // noise cutoff at the flash, Hz
    double brightEnd;   // noise cutoff at the end, Hz
    double noiseDecay;  // seconds
    double crackle;     // debris crackles per second at the start
    double rumble;      // weight of the low tail
    double rumbleDecay; // seconds
    uint64_t seed;
};

Wave Render(const Blast& b)
{
    Wave wave(Samples(b.length));
    Noise noise(b.seed);
    Filter body, rumble, crack;
    Phase thump;
    double crackleLevel = 0.0;
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double boom =
            Sine(thump.Step(Glide(b.thumpHz * 3.0, b.thumpHz, t, 0.15))) * AttackDecay(t, 0.003, b.thumpDecay);
        const double blast = body.Low(noise.White(), Glide(b.brightStart, b.brightEnd, t, b.length * 0.7), 0.9) *
                             AttackDecay(t, 0.004, b.noiseDecay);
        const double tail = rumble.Low(noise.Brown(), 140.0, 1.2) * AttackDecay(t, 0.05, b.rumbleDecay);
        if (noise.Uniform() < b.crackle / kRate * std::exp(-t / (b.length * 0.35)))
            crackleLevel = noise.Range(0.3, 1.0);
        crackleLevel *= 0.985;
        const double debris = crack.Band(crackleLevel * noise.White(), 2500.0, 0.8);
        wave[i] = float(1.0 * boom + 1.3 * blast + b.rumble * tail + 0.7 * debris);
    }
    return wave;
}

// Inharmonic ringing, as of torn metal plates.
void AddMetal(Wave& wave, uint64_t seed, int count, double gain)
{
    Noise noise(seed);
    for (int n = 0; n < count; ++n)
    {
        const double start = noise.Range(0.02, 0.6);
        const double base = noise.Range(700.0, 2400.0);
        Wave ping(Samples(0.7));
        const double ratios[] = {1.0, 2.76, 5.40, 8.93};
        for (size_t i = 0; i < ping.size(); ++i)
        {
            const double t = double(i) / kRate;
            double s = 0.0;
            for (int r = 0; r < 4; ++r)
                s += Sine(base * ratios[r] * t) * std::exp(-t * (6.0 + 5.0 * r)) / (1.0 + r);
            ping[i] = float(s * AttackDecay(t, 0.001, 0.3));
        }
        Mix(wave, ping, Samples(start), gain * noise.Range(0.5, 1.0));
    }
}

// The dying cry of a creature: a rough voice falling through vowel formants.
void AddCry(Wave& wave, double start, double length, double fromHz, double toHz, double gain, uint64_t seed)
{
    Wave cry(Samples(length));
    Phase voice, rough, tremble;
    Noise noise(seed);
    Filter formant1, formant2;
    for (size_t i = 0; i < cry.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double hz = Glide(fromHz, toHz, t, length) * (1.0 + 0.04 * Sine(tremble.Step(9.0)));
        const double src = Saw(voice.Step(hz)) + 0.5 * Square(rough.Step(hz * 0.5), 0.4) + 0.2 * noise.White();
        const double vowel = formant1.Band(src, Glide(1100.0, 450.0, t, length), 4.0) +
                             0.6 * formant2.Band(src, Glide(2600.0, 1000.0, t, length), 5.0);
        cry[i] = float(vowel * AttackRelease(t, 0.04, length * 0.3, length * 0.66));
    }
    Mix(wave, cry, Samples(start), gain);
}

Wave Finish(Wave wave, double peak)
{
    for (float& s : wave)
        s = float(SoftClip(s, 1.3));
    FadeOut(wave, 0.2);
    Normalize(wave, peak);
    return wave;
}
}

namespace SoundBank
{
Wave RocketExplosion()
{
    // A missile's warhead: short, sharp and bright, little tail.
    return Finish(Render({1.1, 70.0, 0.12, 9000.0, 700.0, 0.14, 90.0, 0.5, 0.3, 501}), 0.9);
}

Wave LightFighterExplosion()
{
    // A fighter bursts: a solid boom, a fireball, then debris and ringing hull plates.
    Wave wave = Render({2.2, 55.0, 0.25, 7000.0, 300.0, 0.35, 70.0, 1.0, 0.8, 502});
    AddMetal(wave, 512, 4, 0.25);
    return Finish(wave, 0.95);
}

Wave MeteorExplosion()
{
    // Rock breaking up: a dull crunch, lots of gritty crackle, a darker fireball.
    Wave wave = Render({1.8, 48.0, 0.2, 3500.0, 250.0, 0.3, 260.0, 0.9, 0.6, 503});
    // Splitting cracks: dense bursts of low grit just after the hit.
    Noise noise(513);
    Filter grit;
    for (size_t i = 0; i < size_t(Samples(0.5)); ++i)
    {
        const double t = double(i) / kRate;
        const double burst = noise.Uniform() < 0.02 ? noise.White() * 3.0 : 0.0;
        wave[i] += float(0.5 * grit.Band(burst, 900.0, 1.5) * AttackDecay(t, 0.01, 0.15));
    }
    return Finish(wave, 0.92);
}

Wave ThornbackExplosion()
{
    // A creature dies: a wet, soft burst under a falling shriek.
    Wave wave = Render({1.9, 60.0, 0.2, 4000.0, 400.0, 0.25, 40.0, 0.7, 0.5, 504});
    AddCry(wave, 0.0, 0.9, 620.0, 160.0, 0.55, 514);
    return Finish(wave, 0.92);
}

Wave ThornbackMotherExplosion()
{
    // The Thornback King or a lair goes down: a chain of heavy blasts, a long dying roar and a
    // rumble that takes seconds to fade.
    const double length = 5.0;
    Wave wave(Samples(length));
    Mix(wave, Render({length, 38.0, 0.6, 5000.0, 150.0, 0.9, 60.0, 1.6, 2.0, 505}), 0, 1.0);
    Mix(wave, Render({2.5, 50.0, 0.3, 6000.0, 300.0, 0.4, 80.0, 0.8, 0.7, 515}), Samples(0.55), 0.7);
    Mix(wave, Render({2.5, 44.0, 0.35, 4500.0, 250.0, 0.45, 80.0, 0.8, 0.8, 525}), Samples(1.25), 0.6);
    AddCry(wave, 0.1, 2.6, 420.0, 70.0, 0.45, 535);
    return Finish(wave, 0.97);
}
}
