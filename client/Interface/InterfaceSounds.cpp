/*
 * Keeps the one installed player; PlayMenuSound forwards to it, and stays silent while it is null.
 */
#include "Interface/InterfaceSounds.h"

namespace
{
MenuSoundPlayer menu_sound_player = nullptr;
}

void SetMenuSoundPlayer(MenuSoundPlayer player)
{
    menu_sound_player = player;
}

void PlayMenuSound(SoundId sound)
{
    if (menu_sound_player != nullptr)
        menu_sound_player(sound);
}
