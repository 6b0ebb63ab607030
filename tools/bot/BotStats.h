#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// What goes wrong for a pilot. Each ends that pilot's run.
enum class BotError
{
    NO_CONNECTION,     // the server could not be reached
    REFUSED,           // sign-up and login both refused
    CONNECTION_LOST,   // the connection ended, or no reply came in time
    UNEXPECTED_HEADER, // a reply the client would not accept at that point
    UNDECODABLE,       // a reply cut short or with bytes left over
    COUNT
};

// Round trips are counted in buckets: a tenth of a millisecond up to 100 ms, then 10 ms up to 10 s.
constexpr int ROUND_TRIP_BUCKETS = 1000 + 990 + 1;

// One pilot's counts since it started.
struct BotCounters
{
    long long updates = 0;    // world updates received in flight
    long long flight_ms = 0;  // time spent in flight, from the take-off's answer to the leaving request's
    long long up_to_date = 0; // "nothing new yet" replies
    long long kills = 0;      // updates in which the pilot's experience rose: a kill or a pickup
    long long experience = 0; // experience gained in flight
    long long credits = 0;    // credits gained in flight (pickups, tritium)
    long long deaths = 0;
    long long docks = 0;
    long long docks_at_headquarters = 0; // the others: out of ammunition, or lost on the way home
    long long errors[int(BotError::COUNT)] = {};
    std::vector<uint32_t> round_trips = std::vector<uint32_t>(ROUND_TRIP_BUCKETS);

    long long Errors() const;
};

// A pilot's counters, written by its own thread and read by the reporter.
class BotStats
{
public:
    void CountUpdate();
    void CountUpToDate();
    // Experience or credits gained between two updates; experience means a kill (or a pickup collected).
    void CountReward(int experience, int credits);
    void CountDeath();
    void CountDock(bool at_headquarters);
    void CountError(BotError error);
    void AddRoundTrip(unsigned long long microseconds);
    void AddFlightTime(unsigned long long milliseconds);
    BotCounters Read() const;

private:
    mutable std::mutex lock;
    BotCounters counters;
};

// One line over every pilot for the time between `before` and `now` (both one entry per pilot).
std::string FormatSummary(const char* label, const std::vector<BotCounters>& now,
                          const std::vector<BotCounters>& before, double seconds);
