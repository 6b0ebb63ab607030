#pragma once

// One sound file decoded into an OpenAL buffer (16-bit, mono or stereo, at the file's own rate). Only mono
// samples are placed in space; the game's files are mono.
class SoundSample
{
public:
    SoundSample() = default;
    ~SoundSample();
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    // Any format libsndfile reads (.wav, .mp3, ...). False, and still empty, when the file cannot be read.
    bool Load(const char* file);
    bool IsLoaded() const { return buffer != 0; }
    unsigned int GetBuffer() const { return buffer; }

private:
    unsigned int buffer = 0; // ALuint, 0 while empty
};
