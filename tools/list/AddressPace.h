#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

// How often each address may ask the list server something: a bucket per address holds up to `burst` requests and
// fills again at `per_second`. Safe to use from any thread.
class AddressPace
{
public:
    AddressPace(double per_second, double burst);

    // True, and the request is counted, when `address` may ask at `now_ms`; false when it asks too often.
    bool Allow(const std::string& address, unsigned long long now_ms);

private:
    struct Bucket
    {
        double requests_left = 0;
        unsigned long long filled_ms = 0;
    };
    // Forgets the addresses whose buckets have filled up again, once there are this many.
    static constexpr size_t ADDRESSES_BEFORE_SWEEP = 4096;

    const double requests_per_second;
    const double largest_burst;
    std::mutex mutex; // guards buckets
    std::unordered_map<std::string, Bucket> buckets;
};
