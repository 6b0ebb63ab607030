/*
 * Builds an OpenAL Soft configuration that mixes a process's sound into a wave file, and measures
 * such a recording afterwards. MeasureRecording reads the whole stereo file as floats and trims
 * the all-zero frames at both ends. It then takes each channel's root-mean-square over the
 * asked-for fraction of what remains, and the peak over every sample. Problems are reported as
 * gtest expectations. An unreadable or non-stereo file gives all-zero levels.
 */
#include "SoundRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sndfile.h>
#include <vector>

std::string WaveRecorderConfig(const std::string& recording)
{
    return "[general]\n"
           "drivers = wave\n"
           "channels = stereo\n"
           "sample-type = int16\n"
           "dither = false\n" // silence stays exactly 0
           "frequency = 44100\n"
           "stereo-mode = speakers\n"
           "stereo-encoding = panpot\n"
           "hrtf = false\n"
           "[wave]\n"
           "file = " +
           recording + "\n";
}

RecordingLevels MeasureRecording(const std::string& path, double from, double to)
{
    RecordingLevels levels;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr)
        return levels;
    EXPECT_EQ(info.channels, 2);
    std::vector<float> samples(size_t(info.frames) * info.channels);
    const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    if (info.channels != 2)
        return levels;

    // The writer runs before the first sound starts and after the sources are gone: both are silence.
    const auto silent = [&](sf_count_t frame) { return samples[2 * frame] == 0 && samples[2 * frame + 1] == 0; };
    // Trimming works on the frames actually read, which may be fewer than info.frames. A wholly
    // silent file ends with first equal to last, so the window is empty.
    sf_count_t first = 0, last = frames;
    while (first < last && silent(first))
        first++;
    while (last > first && silent(last - 1))
        last--;
    // The window is taken from the trimmed span. For example, first 100, last 1100, from 0.25 and
    // to 0.75 give begin 350 and end 850.
    const sf_count_t begin = first + sf_count_t(from * double(last - first));
    const sf_count_t end = first + sf_count_t(to * double(last - first));
    EXPECT_GT(end - begin, 1000) << "too little sound in " << path;
    double left = 0, right = 0;
    for (sf_count_t i = begin; i < end; i++)
    {
        left += double(samples[2 * i]) * samples[2 * i];
        right += double(samples[2 * i + 1]) * samples[2 * i + 1];
    }
    // The peak covers the whole file, including any samples outside the window.
    for (float sample : samples)
        levels.peak = std::max(levels.peak, double(std::fabs(sample)));
    // This guards the division when the window is empty. Both channels then stay 0.
    if (end > begin)
    {
        levels.left = std::sqrt(left / double(end - begin));
        levels.right = std::sqrt(right / double(end - begin));
    }
    return levels;
}
