/*
 * Owns the OpenAL sources behind the channel numbers and turns each request into source calls. The
 * names stay 0 until Create succeeds, and Create also sets the fade for every source. Prepare
 * leaves a channel heard from the listener at the origin, and SetPosition moves it into the world;
 * every world position passes through ToOpenAl or FromOpenAl. A frequency is kept as pitch, a
 * ratio to the held buffer's rate, so reading one back needs that buffer.
 */
#include "Sound/SoundChannels.h"

#include "Sound/SoundSample.h"
#include "Sound/SoundSpace.h"

#include <AL/al.h>

#include <cmath>

namespace
{
// Every sound of the game is at full volume within 1500 units and fades as 1500 / distance out to 100000,
// beyond which it fades no further.
constexpr float FULL_VOLUME_DISTANCE = 1500.0f;
constexpr float FADE_END_DISTANCE = 100000.0f;

// The sample rate of the buffer, or 0 for no buffer, so callers can skip the pitch ratio.
int BufferRate(ALuint buffer)
{
    ALint rate = 0;
    if (buffer != 0)
        alGetBufferi(buffer, AL_FREQUENCY, &rate);
    return rate;
}
} // namespace

SoundChannels::~SoundChannels()
{
    if (created)
        alDeleteSources(SOUND_CHANNELS, sources);
}

bool SoundChannels::Create()
{
    // Clears any earlier error so that the check below reports only this generation.
    alGetError();
    alGenSources(SOUND_CHANNELS, sources);
    if (alGetError() != AL_NO_ERROR)
        return false;
    created = true;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (ALuint source : sources)
    {
        alSourcef(source, AL_REFERENCE_DISTANCE, FULL_VOLUME_DISTANCE);
        alSourcef(source, AL_MAX_DISTANCE, FADE_END_DISTANCE);
        // With rolloff 1 the clamped inverse model gives exactly reference / distance: at 3000
        // units the gain is 1500 / 3000 = 0.5.
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    return true;
}

int SoundChannels::FindFree() const
{
    for (int channel = 0; channel < SOUND_CHANNELS; channel++)
    {
        // A failed query leaves AL_STOPPED, and a source never played is neither playing nor
        // paused, so both count as free.
        ALint state = AL_STOPPED;
        alGetSourcei(sources[channel], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED)
            return channel;
    }
    return -1;
}

void SoundChannels::Prepare(int channel, const SoundSample& sample, bool loop)
{
    const ALuint source = sources[channel];
    // OpenAL refuses to change the buffer of a playing source, so the channel is stopped first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(sample.GetBuffer()));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, 1.0f);
    // Sounds of no object (music, menus) are heard from the listener itself, wherever it flies.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

void SoundChannels::SetPosition(int channel, float x, float y, float z)
{
    float al[3];
    ToOpenAl(x, y, z, al);
    // Undoes the listener-relative mode that Prepare set, so the position is read as a world
    // place.
    alSourcei(sources[channel], AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(sources[channel], AL_POSITION, al);
}

void SoundChannels::GetPosition(int channel, float position[3]) const
{
    float al[3] = {0, 0, 0};
    alGetSourcefv(sources[channel], AL_POSITION, al);
    FromOpenAl(al, position);
}

bool SoundChannels::Start(int channel)
{
    alGetError();
    alSourcePlay(sources[channel]);
    return alGetError() == AL_NO_ERROR;
}

void SoundChannels::Stop(int channel)
{
    alSourceStop(sources[channel]);
}

bool SoundChannels::IsPlaying(int channel) const
{
    ALint state = AL_STOPPED;
    alGetSourcei(sources[channel], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundChannels::SetFrequency(int channel, int hertz)
{
    const int rate = BufferRate(GetBuffer(channel));
    // Example: a 22050 Hz sample asked for 44100 Hz gets pitch 2.0; with no buffer or a request of
    // 0 the pitch stays as it was.
    if (rate > 0 && hertz > 0)
        alSourcef(sources[channel], AL_PITCH, float(hertz) / float(rate));
}

int SoundChannels::GetFrequency(int channel) const
{
    float pitch = 0;
    alGetSourcef(sources[channel], AL_PITCH, &pitch);
    // The inverse of SetFrequency: pitch times the buffer's rate, rounded; with no buffer the rate
    // is 0 and so is the result.
    return int(std::lround(double(pitch) * BufferRate(GetBuffer(channel))));
}

unsigned int SoundChannels::GetBuffer(int channel) const
{
    ALint buffer = 0;
    alGetSourcei(sources[channel], AL_BUFFER, &buffer);
    return unsigned(buffer);
}

void SoundChannels::SetListener(const float position[3], const float forward[3], const float up[3])
{
    float orientation[6];
    // OpenAL takes orientation as six floats, the forward vector followed by the up vector.
    ToOpenAl(forward[0], forward[1], forward[2], orientation);
    ToOpenAl(up[0], up[1], up[2], orientation + 3);
    float place[3];
    ToOpenAl(position[0], position[1], position[2], place);
    alListenerfv(AL_POSITION, place);
    alListenerfv(AL_ORIENTATION, orientation);
}

void SoundChannels::GetListener(float position[3], float forward[3], float up[3])
{
    float place[3] = {0, 0, 0}, orientation[6] = {0, 0, 0, 0, 0, 0};
    alGetListenerfv(AL_POSITION, place);
    alGetListenerfv(AL_ORIENTATION, orientation);
    FromOpenAl(place, position);
    FromOpenAl(orientation, forward);
    FromOpenAl(orientation + 3, up);
}
