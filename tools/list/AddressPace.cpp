/*
 * Rations requests per address with one refilling bucket each, all kept in one map under a single
 * mutex.
 */
#include "AddressPace.h"

#include "Platform/Clock.h"

#include <algorithm>

AddressPace::AddressPace(double per_second, double burst) : requests_per_second(per_second), largest_burst(burst) {}

bool AddressPace::Allow(const std::string& address, unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A bucket that would be full by now behaves exactly like a new one, so forgetting it changes
    // no answer; the sweep only runs once 4096 addresses are held.
    if (buckets.size() >= ADDRESSES_BEFORE_SWEEP)
    {
        for (auto bucket = buckets.begin(); bucket != buckets.end();)
        {
            // At 2 requests a second, 1500 ms since the last fill gives back 3 requests.
            const double refill = double(MsSince(bucket->second.filled_ms, now_ms)) / 1000 * requests_per_second;
            if (bucket->second.requests_left + refill >= largest_burst)
                bucket = buckets.erase(bucket);
            else
                ++bucket;
        }
    }
    // A new address starts with a full burst, stamped at now_ms.
    const auto [found, is_new] = buckets.try_emplace(address, Bucket{largest_burst, now_ms});
    Bucket& bucket = found->second;
    if (!is_new)
    {
        const double refill = double(MsSince(bucket.filled_ms, now_ms)) / 1000 * requests_per_second;
        bucket.requests_left = std::min(largest_burst, bucket.requests_left + refill);
        // Kept from going backwards when a call arrives with an earlier now_ms.
        bucket.filled_ms = std::max(bucket.filled_ms, now_ms);
    }
    // Fractions count only once they make a whole request: with 0.6 left the request is refused
    // and nothing is taken.
    if (bucket.requests_left < 1)
        return false;
    bucket.requests_left -= 1;
    return true;
}
