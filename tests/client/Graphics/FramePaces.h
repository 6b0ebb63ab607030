#pragma once

#include <functional>
#include <vector>

// Ways the flight's frames may come, as the time each frame advances by, in ticks of the server; a pace
// repeats its frames over and over.
struct FramePace
{
    const char* name;
    std::vector<float> frames;
};

inline const std::vector<FramePace>& FramePaces()
{
    static const std::vector<FramePace> paces = {
        {"one frame a tick (30 fps)", {1}},
        {"60 fps", {0.5f}},
        {"144 fps", {1000.0f / 144 / 33}},
        {"uneven frames", {0.3f, 1.2f, 0.05f, 0.45f, 0.8f}},
        {"stalls of three ticks", {3, 0.25f, 0.75f}},
    };
    return paces;
}

// Calls `frame(ticks, elapsed)` for each frame of the pace until `span` ticks have passed (the last frame is cut
// short to end there); `elapsed` is the time at the end of the frame.
inline void RunFrames(const FramePace& pace, float span, const std::function<void(float, float)>& frame)
{
    double elapsed = 0;
    for (size_t i = 0; elapsed < span; i = (i + 1) % pace.frames.size())
    {
        const double ticks = std::min(double(pace.frames[i]), span - elapsed);
        elapsed += ticks;
        frame(float(ticks), float(elapsed));
    }
}
