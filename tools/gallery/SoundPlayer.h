#pragma once

#include <string>

// Plays one sound file at a time through OpenAL. Without an audio device it stays quiet and says so once.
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
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    unsigned int source = 0;
    unsigned int buffer = 0;
};
