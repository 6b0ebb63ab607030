#pragma once

#include "Sound/AudioDevice.h"
#include "Sound/SoundChannels.h"
#include "Sound/SoundIds.h"
#include "Sound/SoundSample.h"

class ClientGameData;
class Displayable;

// Sound slots (SoundIds.h): the menus' and the splash are loaded at start-up, the flight sounds after login.
constexpr int SOUND_SLOTS = 37;

// Sound effects, engine loops and music. Every playing channel remembers the object it belongs to, so that a
// sound follows its object and an event is not started twice. Without an audio device the game runs silent.
class SoundModule
{
public:
    // Opens the audio device and loads the menu and splash sounds.
    explicit SoundModule(ClientGameData* data);
    SoundModule(const SoundModule&) = delete;
    SoundModule& operator=(const SoundModule&) = delete;

    // The flight sounds, once after login.
    void LoadSounds();
    // A looping sound on `object`, or without one the single background loop (music): a second call for the
    // same loop changes nothing, another object-less loop replaces it.
    void LoopSound(SoundId sound, Displayable* object);
    // A one-shot on `object` (or on none); an object's sound starts when it enters a sounding state and again
    // when its frame counter starts over.
    void PlaySound(SoundId sound, Displayable* object);
    // Once per snapshot (and once on entering the hangar): records of finished sounds are freed, loops of
    // objects no longer in the snapshot stop, and the objects start their sounds where they are.
    void HandleSounds();
    // Once per drawn flight frame, after the objects have taken the poses drawn: the channels follow their
    // objects (engines also pitch with speed), and the listener sits on the player's ship, facing its way (while
    // there is no ship it stays where it was).
    void FollowFrame();
    // Kept for the game's interface; volume is not adjustable.
    void SetVolume(int) {}

    // What the channels hold, for tests.
    bool IsAvailable() const { return sound_available; }
    bool IsSoundLoaded(int sound) const;
    unsigned int GetChannelSource(int channel) const { return sound_sources[channel]; }
    char GetChannelState(int channel) const { return sound_states[channel]; }
    char GetChannelFrame(int channel) const { return sound_frames[channel]; }
    bool IsChannelPlaying(int channel) const;
    // The slot whose sample the channel holds, or -1.
    int GetChannelSound(int channel) const;
    // Samples per second the channel plays at.
    int GetChannelFrequency(int channel) const;
    // Where the channel is heard from, in the game's frame (false when nothing may play).
    bool GetChannelPosition(int channel, float position[3]) const;

private:
    void LoadWav(const char* file, int sound);
    // The channel moves onto its object; an engine pitches with the speed.
    void UpdateSound(int channel, Displayable* object);
    void HandleSound(Displayable* object);
    // The player's ship or the snapshot's object with this id, or null.
    Displayable* FindObject(unsigned int id) const;
    // A free channel set up for the slot, or -1 (the slot is empty, or nothing may play).
    int PrepareChannel(int sound, bool loop);
    void StartChannel(int channel, Displayable* object);
    void ClearChannel(int channel);
    void SetListener();

    ClientGameData* game_data;
    bool sound_available = false;
    bool sound_on = true;
    // Declared in the order OpenAL needs them released: sources, then buffers, then the device.
    AudioDevice device;
    SoundSample sound_samples[SOUND_SLOTS];
    SoundChannels channels;
    unsigned int sound_sources[SOUND_CHANNELS] = {}; // the object's id, 0 for none
    char sound_states[SOUND_CHANNELS] = {};          // the object's state at the start, or SOUND_LOOP
    char sound_frames[SOUND_CHANNELS] = {};          // the object's frame; an object-less loop's slot
};
