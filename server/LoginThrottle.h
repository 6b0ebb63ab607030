#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

// Slows password guessing from one address. Once FAILURES_BEFORE_DELAY logins from an address have failed within a
// minute, each further login from it is answered only after a delay that doubles with every failure, from 1 s up
// to 30 s, and its logins wait their turn one after another, however many connections they come on. A success, or
// a minute without a failure, forgives the address. A login from another address is never delayed: locking an
// account instead would let a stranger lock its player out. Safe to use from any thread.
class LoginThrottle
{
public:
    static constexpr int FAILURES_BEFORE_DELAY = 5;
    static constexpr unsigned long long WINDOW_MS = 60 * 1000;
    static constexpr unsigned long long FIRST_DELAY_MS = 1000;
    static constexpr unsigned long long LONGEST_DELAY_MS = 30 * 1000;

    // How long a login from `address` (IPv4, network order) arriving at `now_ms` must wait before it is answered;
    // the wait is booked, so the next login from that address waits after this one.
    unsigned long long BookDelay(uint32_t address, unsigned long long now_ms);
    void NoteFailure(uint32_t address, unsigned long long now_ms);
    void NoteSuccess(uint32_t address);
    // The console line about the addresses delayed since the last one, at most once a minute; empty otherwise.
    std::string TakeReport(unsigned long long now_ms);

private:
    struct Address
    {
        std::deque<unsigned long long> recent_failures_ms; // the last FAILURES_BEFORE_DELAY failures
        bool delaying = false;
        int delayed_failures = 0; // failures since delays began: each doubles the next delay
        unsigned long long last_failure_ms = 0;
        unsigned long long next_turn_ms = 0; // when the next delayed login from here may be answered
    };
    // Drops addresses a minute has forgiven, so that a scan from many addresses cannot grow the table for ever.
    void ForgetQuietAddresses(unsigned long long now_ms);

    std::mutex mutex;
    std::map<uint32_t, Address> addresses;
    std::set<uint32_t> delayed_since_report;
    unsigned long long reported_ms = 0;
    bool reported_once = false;
};
