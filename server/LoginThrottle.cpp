#include "LoginThrottle.h"

#include <algorithm>
#include <arpa/inet.h>

namespace
{
// More addresses than this, and those a minute has forgiven are dropped.
constexpr size_t ADDRESSES_KEPT = 4096;
// The report names this many of the addresses it counts.
constexpr int ADDRESSES_NAMED = 5;

std::string DottedAddress(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}
} // namespace

unsigned long long LoginThrottle::BookDelay(uint32_t address, unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = addresses.find(address);
    if (found == addresses.end())
        return 0;
    Address& record = found->second;
    if (now_ms - record.last_failure_ms >= WINDOW_MS)
    {
        addresses.erase(found);
        return 0;
    }
    if (!record.delaying)
        return 0;
    const int doublings = std::min(record.delayed_failures, 16);
    const unsigned long long delay = std::min(LONGEST_DELAY_MS, FIRST_DELAY_MS << doublings);
    record.next_turn_ms = std::max(now_ms, record.next_turn_ms) + delay;
    delayed_since_report.insert(address);
    return record.next_turn_ms - now_ms;
}

void LoginThrottle::NoteFailure(uint32_t address, unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (addresses.size() >= ADDRESSES_KEPT)
        ForgetQuietAddresses(now_ms);
    Address& record = addresses[address];
    if (!record.recent_failures_ms.empty() && now_ms - record.last_failure_ms >= WINDOW_MS)
        record = Address(); // a quiet minute forgives
    record.last_failure_ms = now_ms;
    if (record.delaying)
    {
        record.delayed_failures++;
        return;
    }
    record.recent_failures_ms.push_back(now_ms);
    if (int(record.recent_failures_ms.size()) > FAILURES_BEFORE_DELAY)
        record.recent_failures_ms.pop_front();
    record.delaying = int(record.recent_failures_ms.size()) == FAILURES_BEFORE_DELAY &&
                      now_ms - record.recent_failures_ms.front() < WINDOW_MS;
}

void LoginThrottle::NoteSuccess(uint32_t address)
{
    std::lock_guard<std::mutex> lock(mutex);
    addresses.erase(address);
}

std::string LoginThrottle::TakeReport(unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (delayed_since_report.empty() || (reported_once && now_ms - reported_ms < WINDOW_MS))
        return "";
    std::string named;
    int count = 0;
    for (uint32_t address : delayed_since_report)
        if (count++ < ADDRESSES_NAMED)
            named += (named.empty() ? "" : ", ") + DottedAddress(address);
    if (count > ADDRESSES_NAMED)
        named += ", ...";
    std::string line = "Delayed logins from " + std::to_string(count) + (count == 1 ? " address" : " addresses") +
                       " after repeated wrong passwords: " + named + ".\n";
    delayed_since_report.clear();
    reported_ms = now_ms;
    reported_once = true;
    return line;
}

void LoginThrottle::ForgetQuietAddresses(unsigned long long now_ms)
{
    for (auto entry = addresses.begin(); entry != addresses.end();)
        entry = now_ms - entry->second.last_failure_ms >= WINDOW_MS ? addresses.erase(entry) : std::next(entry);
}
