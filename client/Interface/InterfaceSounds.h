#pragma once

#include "Sound/SoundIds.h"

// The widgets don't know the sound module; it installs a player here once it is up. Until then, and
// whenever the player is null, menu sounds are silent.
using MenuSoundPlayer = void (*)(SoundId sound);
void SetMenuSoundPlayer(MenuSoundPlayer player);
void PlayMenuSound(SoundId sound);
