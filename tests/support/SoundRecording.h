#pragma once

#include <string>

// OpenAL Soft's configuration for a process whose sound goes into a wave file (stereo, 16 bits, 44100 Hz, in
// real time) instead of to a device. An empty file name keeps the writer from opening: no device at all.
// The process needs ALSOFT_DRIVERS=wave and ALSOFT_CONF naming a file with this text.
std::string WaveRecorderConfig(const std::string& recording);

// Root-mean-square level of each channel of a stereo recording, over the part from `from` to `to` (fractions)
// of what lies between its first and its last sound, and the highest sample anywhere.
struct RecordingLevels
{
    double left = 0;
    double right = 0;
    double peak = 0;
};
RecordingLevels MeasureRecording(const std::string& path, double from = 0, double to = 1);
