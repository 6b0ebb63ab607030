#pragma once

#include "GameData/ClientGameData.h"
#include "Sound/SoundModule.h"
#include "SoundRecording.h"
#include "TempFolder.h"

#include <memory>
#include <string>
#include <vector>

class Displayable;

// The sample rate of the test tone under slot `sound`'s file name: a different rate for every slot, so that
// the rate a channel plays at tells which file it holds.
int ToneRate(int sound);
// A steady 440 Hz sine at a quarter of full scale.
void WriteTone(const std::string& path, int rate, double seconds);

// A client's snapshot and sound module. The data is either a fresh folder with a test tone under every sound
// file name (one second long) or the generated data of the build. Changes into it while it lives.
class SoundTestWorld
{
public:
    explicit SoundTestWorld(bool generated_data = false);
    ~SoundTestWorld();
    SoundTestWorld(const SoundTestWorld&) = delete;
    SoundTestWorld& operator=(const SoundTestWorld&) = delete;

    // The tone of one sound file, replaced before the module loads it.
    void WriteFile(const char* file, double seconds);
    void RemoveFile(const char* file);
    // Opens the audio device and loads the start-up sounds; with `flight`, the flight sounds too.
    SoundModule& StartSound(bool flight = true);
    SoundModule& Sound() { return *sound; }
    ClientGameData& Data() { return data; }
    // Ends the module; the recording is then complete.
    void StopSound() { sound.reset(); }

    // Objects of the snapshot (ids from 100 on), or the player's ship (always id 1).
    Displayable* PutShip(char ship_type, float x, float y, float z, float speed = 0, char state = 0, char frame = 0);
    // `rotation` is the quaternion (w, x, y, z).
    Displayable* PutMyShip(char ship_type, const float rotation[4], float x = 0, float y = 0, float z = 0);
    Displayable* PutWeapon(char weapon_type, float x = 0, float y = 0, float z = 0);
    Displayable* PutStill(char still_type, float x = 0, float y = 0, float z = 0);
    Displayable* PutExplosion(char explosion_type, char frame, float x = 0, float y = 0, float z = 0);
    Displayable* PutNpc(char npc_type, char state, char frame = 0);

    // The slots that play on channels of the object (0 for no object), one entry per playing channel.
    std::vector<int> SoundsOf(unsigned int id) const;
    int CountPlaying(unsigned int id, int sound) const;
    // The channel that plays `sound` for the object, or -1.
    int ChannelOf(unsigned int id, int sound) const;

private:
    Displayable* Put(Displayable* object);

    TempFolder folder;
    char previous[4096] = {};
    ClientGameData data;
    std::unique_ptr<SoundModule> sound;
    unsigned int next_id = 100;
};
