#pragma once

// Every sound the client plays, named by what it is for; the value is its slot in the sound module's table.
enum SoundId : int
{
    SOUND_NONE = -1,
    SOUND_MENU_SELECT = 0, // the pointer moves onto a button
    SOUND_MENU_CLICK = 1,  // a button is clicked
    SOUND_FLARE_FIRE = 10,
    SOUND_ROCKET_FIRE = 11,
    SOUND_THORNBACK_FIRE = 12,
    SOUND_SHIP_EXPLOSION = 20,
    SOUND_METEOR_EXPLOSION = 21,
    SOUND_ROCKET_EXPLOSION = 22,
    SOUND_CREATURE_EXPLOSION = 23,
    SOUND_MOTHER_EXPLOSION = 24,
    SOUND_HQ_LOOP = 30,
    SOUND_LIGHT_FIGHTER_LOOP = 31,
    SOUND_ROCKET_LOOP = 32,
    SOUND_HEAVY_FIGHTER_LOOP = 33,
    SOUND_FLIGHT_MUSIC = 34,
    SOUND_HANGAR_MUSIC = 35,
    SOUND_SPLASH = 36, // the studio's splash as the game starts
};
