#pragma once

// The default audio output with an OpenAL context made current on it, closed again when the object goes.
// Where no device opens (no sound card, no sound server) it stays closed and nothing else may touch OpenAL.
class AudioDevice
{
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return context != nullptr; }

private:
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
};
