/*
 * Plays sound files through a single OpenAL source, made only when the audio device opened; a
 * source of 0 turns every call into a no-op. Play first stops and detaches the current sample,
 * then loads the new file and binds its buffer to the source.
 */
#include "SoundPlayer.h"

#include <AL/al.h>

#include <cstdio>

SoundPlayer::SoundPlayer()
{
    if (!device.IsOpen())
    {
        fprintf(stderr, "korvane-gallery: no audio device, sounds stay silent\n");
        return;
    }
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
}

void SoundPlayer::Stop()
{
    if (source == 0)
        return;
    alSourceStop(source);
    // The buffer is detached from the source before the sample object holding it is released.
    alSourcei(source, AL_BUFFER, 0);
    sample.reset();
}

bool SoundPlayer::Play(const std::string& path)
{
    if (source == 0)
        return false;
    Stop();
    sample = std::make_unique<SoundSample>();
    if (!sample->Load(path.c_str()))
    {
        fprintf(stderr, "korvane-gallery: cannot play %s\n", path.c_str());
        return false;
    }
    alSourcei(source, AL_BUFFER, ALint(sample->GetBuffer()));
    alSourcePlay(source);
    return alGetError() == AL_NO_ERROR;
}
