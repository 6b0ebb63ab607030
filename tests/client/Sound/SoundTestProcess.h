#pragma once

#include <string>

// OpenAL reads its configuration once per process, so each sound test runs again in a fresh process of its
// own, where OpenAL writes what it plays into a wave file (in real time) instead of to a device.
enum class AudioOutput
{
    Recorder, // the wave writer: stereo, 16 bits, 44100 Hz
    Broken,   // no device can be opened
};

// In the test's own process: runs the current test again in a fresh process with that output, checks that it
// passed there, and returns false. In that fresh process: returns true, and the test goes on.
bool InSoundTestProcess(AudioOutput output = AudioOutput::Recorder);

// Where the recorder writes; the file is complete once the sound module that played into it is gone.
std::string RecordingPath();
