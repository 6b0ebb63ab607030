#pragma once

// Every sound the client plays, rendered as a mono wave at 44.1 kHz.
#include "SoundSynth.h"

namespace SoundBank
{
// Menu and splash screen.
Synth::Wave MouseSelect();
Synth::Wave MouseClick();
Synth::Wave QuillMonkey();

// Weapon fire.
Synth::Wave LaserFlareFire();
Synth::Wave RocketFire();
Synth::Wave ThornbackFire();

// Explosions, from a missile's pop to the Thornback King's death.
Synth::Wave LightFighterExplosion();
Synth::Wave MeteorExplosion();
Synth::Wave RocketExplosion();
Synth::Wave ThornbackExplosion();
Synth::Wave ThornbackMotherExplosion();

// Seamless loops: the client replays them and shifts the engines' pitch with speed.
Synth::Wave HqLoop();
Synth::Wave LightFighterLoop();
Synth::Wave RocketLoop();
Synth::Wave HeavyFighterLoop();

// Music tracks, seamless when repeated.
Synth::Wave MainMusic();
Synth::Wave HangarMusic();
}
