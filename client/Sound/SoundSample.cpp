/*
 * Decodes a whole file with libsndfile into 16-bit samples and uploads them to a new OpenAL
 * buffer. The old buffer is deleted only after the new one is made, so a failed load keeps
 * whatever the sample held before.
 */
#include "Sound/SoundSample.h"

#include <AL/al.h>
#include <sndfile.h>

#include <vector>

namespace
{
// Compressed formats know their length only roughly, so the file is read to its end in pieces.
constexpr sf_count_t READ_FRAMES = 16384;

bool ReadAllFrames(SNDFILE* file, int channels, std::vector<short>& samples)
{
    // Sized in frames times channels: a stereo piece holds 32768 shorts, and only frames ×
    // channels of it are kept, which trims the last short read.
    std::vector<short> piece(size_t(READ_FRAMES) * channels);
    sf_count_t frames;
    while ((frames = sf_readf_short(file, piece.data(), READ_FRAMES)) > 0)
        samples.insert(samples.end(), piece.begin(), piece.begin() + frames * channels);
    return !samples.empty();
}
} // namespace

SoundSample::~SoundSample()
{
    if (buffer != 0)
        alDeleteBuffers(1, &buffer);
}

bool SoundSample::Load(const char* path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr)
        return false;
    std::vector<short> samples;
    // Files with other channel counts are refused; the file is closed either way.
    const bool usable = (info.channels == 1 || info.channels == 2) && ReadAllFrames(file, info.channels, samples);
    sf_close(file);
    if (!usable)
        return false;

    alGetError();
    ALuint made = 0;
    alGenBuffers(1, &made);
    alBufferData(made, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 ALsizei(samples.size() * sizeof(short)), info.samplerate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &made);
        return false;
    }
    if (buffer != 0)
        alDeleteBuffers(1, &buffer);
    buffer = made;
    return true;
}
