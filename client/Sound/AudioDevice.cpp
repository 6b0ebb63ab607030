/*
 * Opens the default output and makes a new context current on it; a failed step undoes the earlier
 * ones, so device and context are set together or not at all.
 */
#include "Sound/AudioDevice.h"

#include <AL/alc.h>

AudioDevice::AudioDevice()
{
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
        return;
    ALCcontext* made = alcCreateContext(opened, nullptr);
    if (made == nullptr || alcMakeContextCurrent(made) != ALC_TRUE)
    {
        if (made != nullptr)
            alcDestroyContext(made);
        alcCloseDevice(opened);
        return;
    }
    device = opened;
    context = made;
}

AudioDevice::~AudioDevice()
{
    if (context == nullptr)
        return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
}
