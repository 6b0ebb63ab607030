/*
 * Sizes a client's request window: AddRoundTrip keeps the last nine finite, non-negative round
 * trips, RoundTripMs takes their median, and Size turns it into ticks plus one unless a fixed size
 * was forced.
 */
#include "Network/RequestWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

int WindowForRoundTrip(double round_trip_ms, double tick_ms)
{
    // NaN, zero or negative gives 1.
    if (!(round_trip_ms > 0))
        return 1;
    // 70 ms over 33 ms ticks rounds up to 3, giving a window of 4.
    const double ticks = std::ceil(round_trip_ms / tick_ms);
    return int(std::min<double>(ticks + 1, MAX_REQUEST_WINDOW));
}

void RequestWindow::AddRoundTrip(double round_trip_ms)
{
    if (!std::isfinite(round_trip_ms) || round_trip_ms < 0)
        return;
    round_trips.push_back(round_trip_ms);
    if (int(round_trips.size()) > SAMPLES_KEPT)
        round_trips.pop_front();
}

double RequestWindow::RoundTripMs() const
{
    if (round_trips.empty())
        return 0;
    // The median: one request delayed by a hiccup neither grows nor shrinks the window.
    std::vector<double> sorted(round_trips.begin(), round_trips.end());
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

int RequestWindow::Size() const
{
    if (fixed_size > 0)
        return std::min(fixed_size, MAX_REQUEST_WINDOW);
    return WindowForRoundTrip(RoundTripMs());
}
