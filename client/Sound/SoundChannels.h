#pragma once

class SoundSample;

constexpr int SOUND_CHANNELS = 64;

// The 64 OpenAL sources that play the game's sounds, addressed by channel number. Positions are in the
// game's frame. Create() needs an open AudioDevice.
class SoundChannels
{
public:
    SoundChannels() = default;
    ~SoundChannels();
    SoundChannels(const SoundChannels&) = delete;
    SoundChannels& operator=(const SoundChannels&) = delete;

    // False when OpenAL cannot give all 64 sources.
    bool Create();
    // A channel that neither plays nor waits to, or -1 when all are busy.
    int FindFree() const;
    // Stops the channel and sets it up for `sample` from its start, at the sample's own pitch, on the listener.
    void Prepare(int channel, const SoundSample& sample, bool loop);
    // Moves the channel to a place in the world (from then on it is heard from there).
    void SetPosition(int channel, float x, float y, float z);
    // Where it is, in the game's frame (relative to the listener for a sound of no object).
    void GetPosition(int channel, float position[3]) const;
    // False when OpenAL refuses to play.
    bool Start(int channel);
    void Stop(int channel);
    bool IsPlaying(int channel) const;
    // The rate the sample is played at, in samples per second: the pitch relative to the sample's own rate.
    void SetFrequency(int channel, int hertz);
    int GetFrequency(int channel) const;
    // The OpenAL buffer the channel holds, 0 for none.
    unsigned int GetBuffer(int channel) const;

    // The listener, in the game's frame: where it is, where it looks and which way is up.
    static void SetListener(const float position[3], const float forward[3], const float up[3]);
    static void GetListener(float position[3], float forward[3], float up[3]);

private:
    unsigned int sources[SOUND_CHANNELS] = {}; // ALuint; all 0 until created
    bool created = false;
};
