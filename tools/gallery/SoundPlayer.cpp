#include "SoundPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <cstdio>
#include <vector>

SoundPlayer::SoundPlayer()
{
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
    {
        fprintf(stderr, "korvane-gallery: no audio device, sounds stay silent\n");
        return;
    }
    ALCcontext* made = alcCreateContext(opened, nullptr);
    if (made == nullptr || alcMakeContextCurrent(made) != ALC_TRUE)
    {
        fprintf(stderr, "korvane-gallery: no audio context, sounds stay silent\n");
        if (made != nullptr)
            alcDestroyContext(made);
        alcCloseDevice(opened);
        return;
    }
    device = opened;
    context = made;
    ALuint name = 0;
    alGenSources(1, &name);
    source = name;
}

SoundPlayer::~SoundPlayer()
{
    Stop();
    if (source != 0)
    {
        ALuint name = source;
        alDeleteSources(1, &name);
    }
    if (context != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context));
    }
    if (device != nullptr)
        alcCloseDevice(static_cast<ALCdevice*>(device));
}

void SoundPlayer::Stop()
{
    if (source == 0)
        return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (buffer != 0)
    {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
        buffer = 0;
    }
}

bool SoundPlayer::Play(const std::string& path)
{
    if (source == 0)
        return false;
    Stop();
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        fprintf(stderr, "korvane-gallery: cannot read %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0)
    {
        fprintf(stderr, "korvane-gallery: %s has %d channels, only mono and stereo play\n", path.c_str(),
                info.channels);
        sf_close(file);
        return false;
    }
    std::vector<short> samples(size_t(info.frames) * info.channels);
    const sf_count_t frames = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    if (frames <= 0)
        return false;

    ALuint name = 0;
    alGenBuffers(1, &name);
    buffer = name;
    alBufferData(buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 ALsizei(frames * info.channels * sizeof(short)), info.samplerate);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    return alGetError() == AL_NO_ERROR;
}
