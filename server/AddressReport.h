#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

// The addresses a limit turned away or held back, told on the console at most once a minute, a few of them named:
//   Delayed logins from 2 addresses after repeated wrong passwords: 203.0.113.7, 198.51.100.4.
// Safe to use from any thread.
class AddressReport
{
public:
    static constexpr unsigned long long PERIOD_MS = 60 * 1000;

    // `opening` starts the line ("Delayed logins"), `reason` follows the count ("after repeated wrong passwords").
    AddressReport(std::string opening, std::string reason) : what(std::move(opening)), why(std::move(reason)) {}

    void Note(uint32_t address);
    // The line about the addresses noted since the last one, when a period has passed since; empty otherwise.
    std::string Take(unsigned long long now_ms);
    // How many times an address was noted since the start, every time counted; read without waiting for a lock.
    unsigned long long CountNoted() const { return noted_total.load(std::memory_order_relaxed); }

private:
    const std::string what;
    const std::string why;
    std::mutex mutex;
    std::set<uint32_t> noted;
    unsigned long long reported_ms = 0;
    bool reported_once = false;
    std::atomic<unsigned long long> noted_total{0};
};

// An IPv4 address (network order) as the console writes it.
std::string DottedAddress(uint32_t address);
