// Writes the game's sounds and music into "Sounds/" of the data folder.
#include "DataFolder.h"
#include "SoundBank.h"

#include <cstdio>

bool WriteSounds(const DataFolder& data)
{
    // Pairs an output file name with the SoundBank function that renders it; the file's extension
    // decides which writer is used.
    struct Entry
    {
        const char* name;
        Synth::Wave (*make)();
    };
    const Entry entries[] = {
        {"MouseSelect.wav", SoundBank::MouseSelect},
        {"MouseClick.wav", SoundBank::MouseClick},
        {"LaserFlareFire.wav", SoundBank::LaserFlareFire},
        {"RocketFire.wav", SoundBank::RocketFire},
        {"ThornbackFire.wav", SoundBank::ThornbackFire},
        {"LightFighterExplosion.wav", SoundBank::LightFighterExplosion},
        {"MeteorExplosion.wav", SoundBank::MeteorExplosion},
        {"RocketExplosion.wav", SoundBank::RocketExplosion},
        {"ThornbackExplosion.wav", SoundBank::ThornbackExplosion},
        {"ThornbackMotherExplosion.wav", SoundBank::ThornbackMotherExplosion},
        {"HqLoop.wav", SoundBank::HqLoop},
        {"LightFighterLoop.wav", SoundBank::LightFighterLoop},
        {"RocketLoop.wav", SoundBank::RocketLoop},
        {"HeavyFighterLoop.wav", SoundBank::HeavyFighterLoop},
        {"MainMusic.mp3", SoundBank::MainMusic},
        {"HangarMusic.mp3", SoundBank::HangarMusic},
        {"QuillMonkey.wav", SoundBank::QuillMonkey},
    };
    bool written = true;
    // Every entry is rendered and written even after an earlier failure. The function returns
    // false if any single write failed.
    for (const Entry& entry : entries)
    {
        const std::string name = entry.name;
        const std::string path = data.Path("Sounds/" + name);
        const Synth::Wave wave = entry.make();
        // The check is case-sensitive: only a lower-case ".mp3" suffix after a non-empty stem goes
        // to the MP3 writer, and every other name is written as WAV.
        const bool mp3 = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0;
        if (!(mp3 ? Synth::WriteMp3(path, wave) : Synth::WriteWav(path, wave)))
            written = false;
    }
    return written;
}
