// Menu blips, the splash jingle and the three weapon sounds.
#include "SoundBank.h"

#include <cmath>

using namespace Synth;

namespace SoundBank
{
Wave MouseSelect()
{
    // A soft two-tone blip, rising a fifth.
    Wave wave(Samples(0.09));
    Phase phase;
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double hz = t < 0.035 ? 1320.0 : 1980.0;
        const double env = AttackDecay(t < 0.035 ? t : t - 0.035, 0.002, 0.018);
        const double p = phase.Step(hz);
        wave[i] = float(env * (0.8 * Sine(p) + 0.2 * Sine(2.0 * p)));
    }
    FadeOut(wave, 0.005);
    Normalize(wave, 0.5);
    return wave;
}

Wave MouseClick()
{
    // A crisp mechanical tick: a filtered noise snap on top of a short low knock.
    Wave wave(Samples(0.08));
    Noise noise(101);
    Filter snap;
    Phase knock;
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double click = snap.Band(noise.White(), 3800.0, 2.0) * AttackDecay(t, 0.0005, 0.006);
        const double body = Sine(knock.Step(Glide(900.0, 420.0, t, 0.03))) * AttackDecay(t, 0.001, 0.015);
        wave[i] = float(1.4 * click + 0.7 * body);
    }
    FadeOut(wave, 0.01);
    Normalize(wave, 0.7);
    return wave;
}

Wave QuillMonkey()
{
    // Studio jingle: a bright FM-bell arpeggio up a major chord, closing on a held chord.
    const double length = 3.2;
    Wave wave(Samples(length));
    const double notes[] = {72, 76, 79, 84, 88};
    const double starts[] = {0.0, 0.14, 0.28, 0.42, 0.62};
    for (int n = 0; n < 5; ++n)
    {
        const double hz = NoteHz(notes[n]);
        Wave bell(Samples(length - starts[n]));
        Phase carrier, modulator;
        for (size_t i = 0; i < bell.size(); ++i)
        {
            const double t = double(i) / kRate;
            const double index = 3.0 * std::exp(-t / 0.25);
            const double m = Sine(modulator.Step(hz * 3.5));
            const double c = Sine(carrier.Step(hz) + index * m / (2.0 * kPi));
            bell[i] = float(c * AttackDecay(t, 0.003, n == 4 ? 1.1 : 0.6));
        }
        Mix(wave, bell, Samples(starts[n]), n == 4 ? 0.6 : 0.45);
    }
    // A warm chord underneath from the fourth note on.
    const double chord[] = {60, 64, 67};
    for (double note : chord)
    {
        Phase a, b;
        const double hz = NoteHz(note);
        for (size_t i = size_t(Samples(0.42)); i < wave.size(); ++i)
        {
            const double t = double(i) / kRate - 0.42;
            const double env = AttackRelease(t, 0.15, 1.2, 1.3);
            wave[i] += float(0.12 * env * (Triangle(a.Step(hz)) + Triangle(b.Step(hz * 1.004))));
        }
    }
    FadeOut(wave, 0.2);
    Normalize(wave, 0.85);
    return wave;
}

Wave LaserFlareFire()
{
    // The classic energy shot: a bright tone diving two octaves, ringing through a resonant
    // filter, with a spark of noise at the muzzle and a short slap-back echo.
    const double length = 0.45;
    Wave dry(Samples(length));
    Phase tone, sub, wobble;
    Noise noise(202);
    Filter ring, spark;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double hz = Glide(2400.0, 260.0, t, 0.28);
        const double vibrato = 1.0 + 0.03 * Sine(wobble.Step(38.0));
        const double p = tone.Step(hz * vibrato);
        const double raw = 0.6 * Saw(p) + 0.4 * Square(sub.Step(hz * 0.5), 0.3);
        const double ringing = ring.Band(raw, hz * 2.2, 4.0);
        const double zap = spark.High(noise.White(), 5000.0) * AttackDecay(t, 0.0005, 0.012);
        dry[i] = float((0.7 * ringing + 0.25 * Sine(p)) * AttackDecay(t, 0.002, 0.09) + 0.25 * zap);
    }
    Wave wave = dry;
    Mix(wave, dry, Samples(0.055), 0.3);
    for (float& s : wave)
        s = float(SoftClip(s, 2.5));
    FadeOut(wave, 0.05);
    Normalize(wave, 0.9);
    return wave;
}

Wave RocketFire()
{
    // A missile launch: a hard thump, the ignition crackle and a roaring whoosh that climbs away.
    const double length = 1.2;
    Wave wave(Samples(length));
    Noise noise(303);
    Filter roar, hiss, crackleFilter;
    Phase thump;
    double crackle = 0.0;
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double boom = Sine(thump.Step(Glide(160.0, 45.0, t, 0.12))) * AttackDecay(t, 0.002, 0.09);
        const double cutoff = Glide(350.0, 1800.0, t, 0.6);
        const double whoosh = roar.Band(noise.White(), cutoff, 1.4) * AttackRelease(t, 0.06, 0.25, 0.85);
        const double air = hiss.Band(noise.White(), 4500.0, 0.7) * AttackDecay(t, 0.03, 0.2);
        if (noise.Uniform() < 0.004 * std::exp(-t / 0.25))
            crackle = noise.Range(0.5, 1.0);
        crackle *= 0.97;
        const double pops = crackleFilter.High(crackle * noise.White(), 2000.0);
        wave[i] = float(SoftClip(1.0 * boom + 1.8 * whoosh + 0.15 * air + 0.5 * pops, 1.5));
    }
    FadeOut(wave, 0.15);
    Normalize(wave, 0.9);
    return wave;
}

Wave ThornbackFire()
{
    // The creature spits: a wet, throaty croak sliding down, vowel-like formants and a gurgle.
    const double length = 0.6;
    Wave wave(Samples(length));
    Phase voice1, voice2, gurgle;
    Noise noise(404);
    Filter formant1, formant2, spit;
    for (size_t i = 0; i < wave.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double hz = Glide(340.0, 120.0, t, 0.45);
        const double am = 0.65 + 0.35 * Sine(gurgle.Step(27.0));
        const double src = Saw(voice1.Step(hz)) + 0.7 * Saw(voice2.Step(hz * 1.51)) + 0.3 * noise.White();
        const double f1 = formant1.Band(src, Glide(900.0, 500.0, t, 0.4), 5.0);
        const double f2 = formant2.Band(src, Glide(2300.0, 1300.0, t, 0.4), 6.0);
        const double wet = spit.Band(noise.White(), 2500.0, 1.0) * AttackDecay(t, 0.001, 0.03);
        wave[i] = float((f1 + 0.6 * f2) * am * AttackRelease(t, 0.02, 0.2, 0.35) + 0.8 * wet);
    }
    FadeOut(wave, 0.05);
    Normalize(wave, 0.85);
    return wave;
}
}
