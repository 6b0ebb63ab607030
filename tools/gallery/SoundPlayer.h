#pragma once

#include "Sound/AudioDevice.h"
#include "Sound/SoundSample.h"

#include <memory>
#include <string>

// Plays one sound file at a time on the game's own audio device and sample loader. Without an audio device it
// stays quiet and says so once.
class SoundPlayer
{
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops what plays and starts `path` (any format libsndfile reads). False if it cannot be played.
    bool Play(const std::string& path);
    void Stop();
    bool IsReady() const { return source != 0; }

private:
    AudioDevice device;
    std::unique_ptr<SoundSample> sample; // the sound playing, released when the next one starts
    unsigned int source = 0;
};
