// The two music tracks, sequenced note by note. Notes that ring past the end of a track continue
// at its start, so the tracks repeat without a seam.
#include "SoundBank.h"

#include <cmath>

using namespace Synth;

namespace
{
// ---- Instruments: each renders one hit or note as a short wave. ----

Wave Kick()
{
    // A kick drum: a sine whose pitch glides from 160 to 45 Hz over 0.08 s under a 0.14 s decay,
    // plus a click term 0.3 * exp(-t / 0.002) that has almost died away within 0.01 s.
    Wave w(Samples(0.35));
    Phase p;
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        w[i] =
            float(Sine(p.Step(Glide(160.0, 45.0, t, 0.08))) * AttackDecay(t, 0.001, 0.14) + 0.3 * std::exp(-t / 0.002));
    }
    return w;
}

// A snare: band-passed noise around 2200 Hz over a short tonal body gliding from 240 to 180 Hz.
// The seed makes each snare's noise repeat from run to run.
Wave Snare(uint64_t seed)
{
    Wave w(Samples(0.25));
    Noise noise(seed);
    Filter f;
    Phase p;
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        w[i] = float(0.9 * f.Band(noise.White(), 2200.0, 0.7) * AttackDecay(t, 0.001, 0.07) +
                     0.5 * Sine(p.Step(Glide(240.0, 180.0, t, 0.05))) * AttackDecay(t, 0.001, 0.04));
    }
    return w;
}

Wave Hat(uint64_t seed, double decay)
{
    Wave w(Samples(decay * 5.0));
    Noise noise(seed);
    Filter f;
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = float(f.High(noise.White(), 8000.0, 0.9) * AttackDecay(double(i) / kRate, 0.0005, decay));
    return w;
}

// The filter cutoff follows the decay envelope, 180 + 1600 * env, and so opens to about 1780 Hz at
// the hit before closing. The extra 0.05 s in the buffer holds the 0.05 s release.
Wave Bass(double note, double seconds)
{
    Wave w(Samples(seconds + 0.05));
    Phase a, b;
    Filter f;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double env = AttackDecay(t, 0.004, 0.18);
        const double raw = Saw(a.Step(hz)) + 0.6 * Square(b.Step(hz * 0.5));
        w[i] = float(f.Low(raw, 180.0 + 1600.0 * env, 2.2) * AttackRelease(t, 0.004, seconds - 0.02, 0.05));
    }
    return w;
}

// One envelope with a 0.08 s decay shapes both the loudness and the filter cutoff (600 Hz up to
// 4600 Hz). The 0.1 s spare holds the tail after the note's nominal length.
Wave Pluck(double note, double seconds)
{
    Wave w(Samples(seconds + 0.1));
    Phase a;
    Filter f;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double env = AttackDecay(t, 0.002, 0.08);
        w[i] = float(f.Low(Square(a.Step(hz), 0.25), 600.0 + 4000.0 * env, 1.5) * env);
    }
    return w;
}

// Two saws detuned by a factor of 1.006, with vibrato whose depth of 0.6% fades in over the first
// 0.3 s. The 0.25 s margin covers the 0.2 s release.
Wave Lead(double note, double seconds)
{
    Wave w(Samples(seconds + 0.25));
    Phase a, b, vib;
    Filter f;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        // The min keeps the vibrato depth at its full value once t passes 0.3 s.
        const double v = 1.0 + 0.006 * Sine(vib.Step(5.5)) * std::min(1.0, t / 0.3);
        const double raw = Saw(a.Step(hz * v)) + Saw(b.Step(hz * v * 1.006));
        w[i] = float(f.Low(raw, 2400.0, 1.0) * AttackRelease(t, 0.02, seconds - 0.02, 0.2));
    }
    return w;
}

// Three saws at 0.997, 1 and 1.004 times the pitch, through a low-pass whose cutoff swings 30%
// either side of brightness over 8 s. The buffer adds the release time after the held part.
Wave Pad(double note, double seconds, double attack, double release, double brightness)
{
    Wave w(Samples(seconds + release));
    Phase a, b, c, sweep;
    Filter f;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double raw = Saw(a.Step(hz * 0.997)) + Saw(b.Step(hz)) + Saw(c.Step(hz * 1.004));
        const double cutoff = brightness * (1.0 + 0.3 * Sine(sweep.Step(0.125)));
        w[i] = float(f.Low(raw, cutoff, 0.8) * AttackRelease(t, attack, seconds - attack, release));
    }
    return w;
}

// A two-operator FM bell with its modulator at twice the pitch; the modulation index falls from
// 1.8 with a 0.4 s time constant, so the tone mellows as it rings.
Wave Bell(double note, double decay)
{
    Wave w(Samples(decay * 5.0));
    Phase c, m;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double index = 1.8 * std::exp(-t / 0.4);
        const double mod = Sine(m.Step(hz * 2.0));
        w[i] = float(Sine(c.Step(hz) + index * mod / (2.0 * kPi)) * AttackDecay(t, 0.004, decay));
    }
    return w;
}

// A slow sine bass with a 0.3 s attack and a 1 s release; the extra second of buffer holds that
// release.
Wave SoftBass(double note, double seconds)
{
    Wave w(Samples(seconds + 1.0));
    Phase a;
    const double hz = NoteHz(note);
    for (size_t i = 0; i < w.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double p = a.Step(hz);
        w[i] = float((Sine(p) + 0.15 * Sine(2.0 * p)) * AttackRelease(t, 0.3, seconds - 0.3, 1.0));
    }
    return w;
}

// Soft-clips each sample before normalizing, so peaks are rounded off first and the result is then
// scaled to the requested level.
void Master(Wave& wave, double peak)
{
    for (float& s : wave)
        s = float(SoftClip(s, 1.2));
    Normalize(wave, peak);
}
}

namespace SoundBank
{
Wave MainMusic()
{
    // Flight: 128 beats a minute in A minor, Am-F-C-G, five sections of eight bars: drums and
    // bass, then snare and arpeggio, then the lead, a breakdown with pads, and everything at once.
    const double beat = 60.0 / 128.0, step = beat / 4.0, bar = beat * 4.0;
    // 40 bars of 1.875 s each, at 60 / 128 = 0.46875 s a beat, make a track of 75 s.
    const int bars = 40;
    Wave song(size_t(Samples(bar * bars)));
    const double roots[4] = {45, 41, 48, 43};
    const double chords[4][3] = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74}};
    // Lead phrase over four bars: {step, note, length in steps}.
    const double melody[][3] = {{0, 76, 6},  {6, 74, 2},  {8, 72, 4},  {12, 74, 4}, {16, 77, 6},
                                {22, 76, 2}, {24, 72, 4}, {28, 69, 4}, {32, 79, 6}, {38, 76, 2},
                                {40, 72, 8}, {48, 74, 6}, {54, 71, 2}, {56, 74, 4}, {60, 79, 4}};
    const Wave kick = Kick(), snare = Snare(701), hat = Hat(702, 0.025), openHat = Hat(703, 0.09);
    auto at = [&](double seconds) { return long(Samples(seconds)); };
    for (int b = 0; b < bars; ++b)
    {
        // The chord changes every bar and the progression repeats every four bars, so each
        // eight-bar section plays it twice.
        const int section = b / 8, chord = b % 4;
        const double start = b * bar;
        // Section 3 is the breakdown and drops the kick and snare; section 4 has the extra hats,
        // the octave-up arpeggio and the lifted lead.
        const bool drums = section != 3, full = section == 4;
        for (int q = 0; q < 4; ++q)
        {
            if (drums)
                Mix(song, kick, at(start + q * beat), 0.9, true);
            if (section >= 1 && drums && (q == 1 || q == 3))
                Mix(song, snare, at(start + q * beat), 0.55, true);
            // This hat lands two sixteenths after each beat, on the offbeat eighth, and it is open
            // on the last beat of odd bars.
            Mix(song, q == 3 && b % 2 ? openHat : hat, at(start + q * beat + 2 * step), 0.22, true);
            if (full || section == 2)
                Mix(song, hat, at(start + q * beat + 3 * step), 0.1, true);
        }
        // Driving bass in eighths, jumping the octave on the offbeats.
        const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
        // Each bass note lasts half a beat less 0.01 s, about 0.224 s, which leaves a short gap
        // before the next eighth.
        for (int e = 0; e < 8; ++e)
            Mix(song, Bass(roots[chord] + pattern[e], beat * 0.5 - 0.01), at(start + e * beat * 0.5),
                section == 3 ? 0.25 : 0.4, true);
        if (section >= 1)
        {
            const int order[4] = {0, 1, 2, 1};
            for (int s = 0; s < 16; ++s)
            {
                // The arpeggio runs 0, 1, 2, 1 through the chord each sixteenth, and from section
                // 3 on its second half-bar is raised 12 steps.
                const double note = chords[chord][order[s % 4]] + (s >= 8 && section >= 3 ? 12 : 0);
                Mix(song, Pluck(note, step), at(start + s * step), 0.16, true);
            }
        }
        // A pad sounds each chord tone 12 steps lower, held for the full bar.
        if (section == 3 || section == 4)
            for (double note : chords[chord])
                Mix(song, Pad(note - 12, bar, 0.3, 0.5, 1400.0), at(start), 0.07, true);
    }
    // The four-bar melody plays twice in sections 2 and 4, and only its last pass in section 4 is
    // raised 12 steps.
    for (int section : {2, 4})
        for (int phrase = 0; phrase < 2; ++phrase)
            for (const auto& n : melody)
            {
                // For example, section 4, phrase 1 starts at bar 36, 67.5 s in, and the note at
                // step 6 enters 0.703 s after that.
                const double start = (section * 8 + phrase * 4) * bar + n[0] * step;
                Mix(song, Lead(n[1] + (section == 4 && phrase == 1 ? 12 : 0), n[2] * step - 0.02), at(start), 0.14,
                    true);
            }
    // A short echo on the whole mix widens it a little.
    const Wave dry = song;
    // The echo reads from a dry copy, so it repeats once at 0.75 beat (about 0.35 s) and does not
    // feed back into itself.
    Mix(song, dry, at(beat * 0.75), 0.18, true);
    Master(song, 0.89);
    return song;
}

Wave HangarMusic()
{
    // Hangar: slow and calm, 60 beats a minute, Cmaj7-Am7-Fmaj7-G6 two bars each: warm pads,
    // a soft bass, a sparse bell tune with long echoes, and gentle plucks in the second half.
    const double beat = 1.0, bar = 4.0 * beat;
    // At 1 s a beat, 16 bars last 64 s, and the eight two-bar chords play the four-chord
    // progression twice.
    const int bars = 16;
    Wave song(size_t(Samples(bar * bars)));
    const double chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const double roots[4] = {36, 45, 41, 43};
    auto at = [&](double seconds) { return long(Samples(seconds)); };
    // The bells go into their own buffer so that the echoes below touch only them.
    Wave bells(song.size());
    // The fixed seed fixes the bell tune; reordering or adding calls to choose changes every note
    // that follows.
    Noise choose(801);
    for (int c = 0; c < bars / 2; ++c)
    {
        const int chord = c % 4;
        const double start = c * 2 * bar;
        for (double note : chords[chord])
            Mix(song, Pad(note, 2 * bar, 1.5, 2.0, 1100.0), at(start), 0.06, true);
        Mix(song, SoftBass(roots[chord], 2 * bar), at(start), 0.3, true);
        // Bell tune: a few chord tones an octave up on chosen beats.
        for (int q = 0; q < 8; ++q)
        {
            // The first beat of each chord always gets a bell, and each other beat is skipped when
            // the draw is below 0.55.
            if (q != 0 && choose.Uniform() < 0.55)
                continue;
            const double note = chords[chord][int(choose.Uniform() * 4.0)] + 12;
            // About three draws in ten push the bell half a beat late.
            const double offset = (choose.Uniform() < 0.3 ? 0.5 : 0.0);
            Mix(bells, Bell(note, 0.9), at(start + q * beat + offset), 0.2, true);
        }
        // The plucks play in the second half only, bars 8 to 15, in eighths at 0.5 s, 12 steps
        // below the chord.
        if (c >= 4)
            for (int e = 0; e < 16; ++e)
            {
                const int order[4] = {0, 2, 1, 3};
                Mix(song, Pluck(chords[chord][order[e % 4]] - 12, 0.4), at(start + e * 0.5), 0.06, true);
            }
    }
    // Long echoes on the bells.
    const Wave dry = bells;
    // All three echoes read the dry copy at 0.75, 1.5 and 2.25 s, with the gain halving each time:
    // 0.4, 0.2, 0.1.
    Mix(bells, dry, at(0.75), 0.4, true);
    Mix(bells, dry, at(1.5), 0.2, true);
    Mix(bells, dry, at(2.25), 0.1, true);
    Mix(song, bells, 0, 1.0, true);
    Master(song, 0.8);
    return song;
}
}
