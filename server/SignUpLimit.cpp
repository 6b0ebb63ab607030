/*
 * Counts sign-ups per address in a map from address to a deque of booking times, all under one
 * mutex. Book trims an address's bookings that are an hour old or more. It refuses when the hour
 * count or the minute count has already reached its limit, and otherwise records the time.
 * GiveBack takes one recorded time out again, so a sign-up that failed stops counting. Once the
 * map holds ADDRESSES_KEPT addresses, each Book first sweeps out idle addresses.
 */
#include "SignUpLimit.h"

#include "Platform/Clock.h"

#include <algorithm>

namespace
{
// More addresses than this, and those without a sign-up in the last hour are dropped.
constexpr size_t ADDRESSES_KEPT = 4096;

// The text given to the refused-address report: Why(3, 20) gives "over the limit of 3 a minute and
// 20 an hour".
std::string Why(int per_minute, int per_hour)
{
    return "over the limit of " + std::to_string(per_minute) + " a minute and " + std::to_string(per_hour) + " an hour";
}
} // namespace

SignUpLimit::SignUpLimit(int most_per_minute, int most_per_hour)
    : per_minute(most_per_minute), per_hour(most_per_hour),
      refused("Refused sign-ups", Why(most_per_minute, most_per_hour))
{}

bool SignUpLimit::Book(uint32_t address, unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The sweep drops only addresses idle for an hour, so the table can stay above the cap while
    // many addresses are active.
    if (booked.size() >= ADDRESSES_KEPT)
        ForgetOldAddresses(now_ms);
    // operator[] adds an empty deque for an address not seen before; the sweep removes such
    // entries once they are empty.
    std::deque<unsigned long long>& times = booked[address];
    while (!times.empty() && MsSince(times.front(), now_ms) >= HOUR_MS)
        times.pop_front();
    const auto in_last_minute = std::count_if(
        times.begin(), times.end(), [now_ms](unsigned long long at) { return MsSince(at, now_ms) < MINUTE_MS; });
    // Checked before the push: with per_minute 3, a fourth try within 60 s sees 3 and is refused.
    // Refusals are never recorded, so retrying does not lengthen the block.
    if (int(times.size()) >= per_hour || int(in_last_minute) >= per_minute)
    {
        refused.Note(address);
        return false;
    }
    times.push_back(now_ms);
    return true;
}

void SignUpLimit::GiveBack(uint32_t address, unsigned long long booked_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = booked.find(address);
    if (found == booked.end())
        return;
    std::deque<unsigned long long>& times = found->second;
    // Removes only the first equal time, so of two bookings in the same millisecond one stays.
    const auto booking = std::find(times.begin(), times.end(), booked_ms);
    if (booking != times.end())
        times.erase(booking);
}

void SignUpLimit::ForgetOldAddresses(unsigned long long now_ms)
{
    // An address's newest booking is at the back; erase returns the entry that follows.
    for (auto entry = booked.begin(); entry != booked.end();)
        entry = entry->second.empty() || MsSince(entry->second.back(), now_ms) >= HOUR_MS ? booked.erase(entry)
                                                                                          : std::next(entry);
}
