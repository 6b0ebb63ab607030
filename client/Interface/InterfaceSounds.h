#pragma once

// The sound slots the menus play.
constexpr int MENU_SOUND_SELECT = 0; // the pointer moves onto a button
constexpr int MENU_SOUND_CLICK = 1;  // a button is clicked

// The widgets don't know the sound module; it installs a player here once it is up. Until then, and
// whenever the player is null, menu sounds are silent.
using MenuSoundPlayer = void (*)(int sound);
void SetMenuSoundPlayer(MenuSoundPlayer player);
void PlayMenuSound(int sound);
