// Engine and base hums that repeat without a click. Every tone runs a whole number of periods over
// the loop (all frequencies are multiples of 1 / loop length), and the noise parts are rendered
// past the end and blended back into the start.
#include "SoundBank.h"

#include <cmath>
#include <functional>

using namespace Synth;

namespace
{
struct Parts
{
    double tone;
    double noise;
};

// Renders `seconds` of loop: a settling lead-in is dropped, then tone and noise are seamed apart
// (linear blend for the periodic tone, equal-power blend for the noise) and summed.
Wave RenderLoop(double seconds, const std::function<Parts(double t)>& sample, double peak)
{
    const int length = Samples(seconds);
    const int fade = Samples(0.25);
    const int leadIn = Samples(0.5);
    Wave tone(size_t(length + fade)), noise(size_t(length + fade));
    for (int i = -leadIn; i < length + fade; ++i)
    {
        const Parts p = sample(double(i) / kRate);
        if (i >= 0)
        {
            tone[size_t(i)] = float(p.tone);
            noise[size_t(i)] = float(p.noise);
        }
    }
    Wave loop = LoopSeam(tone, length, false);
    const Wave hiss = LoopSeam(noise, length, true);
    for (int i = 0; i < length; ++i)
        loop[size_t(i)] += hiss[size_t(i)];
    Normalize(loop, peak);
    return loop;
}
}

namespace SoundBank
{
Wave HqLoop()
{
    // A great station's hum: deep mains drone with slow beating, a choir of machinery overtones
    // and the hush of air plants. Loop of 4 s: frequencies are multiples of 0.25 Hz.
    Phase a, b, c, d, e, swell;
    Noise noise(601);
    Filter drone, air;
    return RenderLoop(
        4.0,
        [=](double) mutable {
            const double s = Sine(swell.Step(0.25));
            const double hum = Saw(a.Step(50.0)) + Saw(b.Step(50.25)) + 0.5 * Saw(c.Step(75.0));
            const double tone = drone.Low(hum, 320.0 + 80.0 * s, 1.5) + 0.25 * Sine(d.Step(100.0)) +
                                0.06 * Sine(e.Step(1200.0)) * (0.6 + 0.4 * s);
            const double hush = air.Band(noise.White(), 700.0, 0.6) * 0.35;
            return Parts{0.6 * tone, hush};
        },
        0.6);
}

Wave LightFighterLoop()
{
    // A light fighter's drive: a buzzing exhaust at 90 Hz, a turbine whine and jet wash.
    // Loop of 2 s: frequencies are multiples of 0.5 Hz.
    Phase a, b, c, whine1, whine2, throb;
    Noise noise(602);
    Filter exhaust, jet, wash;
    return RenderLoop(
        2.0,
        [=](double) mutable {
            const double lfo = Sine(throb.Step(6.0));
            const double buzz = Saw(a.Step(90.0)) + Saw(b.Step(90.5)) + 0.6 * Square(c.Step(45.0), 0.3);
            const double tone =
                exhaust.Low(buzz, 700.0 + 150.0 * lfo, 2.0) +
                0.12 * (Sine(whine1.Step(1760.0)) + 0.4 * Sine(whine2.Step(3520.0))) * (0.8 + 0.2 * lfo);
            const double hiss = 0.55 * jet.Band(noise.White(), 1400.0, 0.8) + 0.6 * wash.Low(noise.White(), 300.0);
            return Parts{0.6 * tone, hiss};
        },
        0.75);
}

Wave HeavyFighterLoop()
{
    // The Mammoth's engines: a slow, heavy throb an octave below the fighters, grinding
    // harmonics and a deep roar. Loop of 2 s: frequencies are multiples of 0.5 Hz.
    Phase a, b, c, d, pulse;
    Noise noise(603);
    Filter exhaust, roar;
    return RenderLoop(
        2.0,
        [=](double) mutable {
            const double beat = 0.5 + 0.5 * Sine(pulse.Step(4.0));
            const double buzz = Saw(a.Step(55.0)) + Saw(b.Step(55.5)) + 0.8 * Square(c.Step(27.5), 0.4);
            const double tone =
                exhaust.Low(buzz, 380.0 + 120.0 * beat, 2.5) * (0.75 + 0.25 * beat) + 0.3 * Sine(d.Step(110.0));
            const double hiss = 0.9 * roar.Low(noise.White(), 450.0, 0.9) * (0.8 + 0.2 * beat);
            return Parts{0.7 * tone, hiss};
        },
        0.8);
}

Wave RocketLoop()
{
    // A homing missile in flight: a hard rocket hiss over a fast, nasal buzz.
    // Loop of 1 s: frequencies are whole hertz.
    Phase a, b, flutter;
    Noise noise(604);
    Filter plume, nasal;
    return RenderLoop(
        1.0,
        [=](double) mutable {
            const double f = Sine(flutter.Step(17.0));
            const double tone = nasal.Band(Saw(a.Step(220.0)) + Saw(b.Step(221.0)), 1100.0, 3.0) * (0.8 + 0.2 * f);
            const double hiss = plume.Band(noise.White(), 3000.0, 0.5) * (0.85 + 0.15 * f);
            return Parts{0.5 * tone, 0.9 * hiss};
        },
        0.7);
}
}
