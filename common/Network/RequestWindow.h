#pragma once

#include <deque>

// The server answers one request of a connection per tick, with that tick's news. A client far from it keeps
// several update requests in flight, so that one is always waiting at the server when a tick ends: enough to
// cover the round trip, plus one.
constexpr double SERVER_TICK_MS = 33;
constexpr int MAX_REQUEST_WINDOW = 12;

// The round trip divided by the tick, rounded up, plus one; from 1 to MAX_REQUEST_WINDOW.
int WindowForRoundTrip(double round_trip_ms, double tick_ms = SERVER_TICK_MS);

// How many requests to keep in flight. Its round trip comes only from requests that waited for nobody: one
// sent when nothing else was in flight, or one answered after the server had gone a tick without a request of
// ours. (A request queued behind others at the server measures the queue too, and would only grow the window.)
class RequestWindow
{
public:
    // A window of `forced_size` whatever the round trip; 0 sizes it from the round trip.
    explicit RequestWindow(int forced_size = 0) : fixed_size(forced_size) {}

    // A request that waited for nobody was answered this long after it was sent.
    void AddRoundTrip(double round_trip_ms);
    // The median of the recent round trips; 0 before any.
    double RoundTripMs() const;
    int Size() const;

private:
    static constexpr int SAMPLES_KEPT = 9;
    int fixed_size;
    std::deque<double> round_trips;
};
