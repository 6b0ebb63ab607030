#pragma once

#include "AddressReport.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// How many accounts one address may make: a few a minute and a few dozen an hour, so that one stranger can fill
// neither the player slots nor the disk. The server's own machine is not held to it. Safe to use from any thread.
class SignUpLimit
{
public:
    static constexpr int DEFAULT_PER_MINUTE = 3;
    static constexpr int DEFAULT_PER_HOUR = 20;
    static constexpr unsigned long long MINUTE_MS = 60 * 1000;
    static constexpr unsigned long long HOUR_MS = 60 * MINUTE_MS;

    SignUpLimit(int most_per_minute, int most_per_hour);

    // Books a sign-up from `address` at `now_ms` when the address is under both limits; false (and the address
    // noted for the console) when it is not. A booking whose account was not made is given back.
    bool Book(uint32_t address, unsigned long long now_ms);
    void GiveBack(uint32_t address, unsigned long long booked_ms);
    // The console line about the addresses refused since the last one, at most once a minute.
    std::string TakeReport(unsigned long long now_ms) { return refused.Take(now_ms); }
    // How many sign-ups were refused since the start; read without waiting for a lock.
    unsigned long long CountRefused() const { return refused.CountNoted(); }

private:
    // Drops addresses without a sign-up in the last hour, so that a scan from many addresses cannot grow the table
    // for ever.
    void ForgetOldAddresses(unsigned long long now_ms);

    const int per_minute;
    const int per_hour;
    std::mutex mutex;
    std::map<uint32_t, std::deque<unsigned long long>> booked; // per address, the bookings of the last hour
    AddressReport refused;
};
