#include "AddressReport.h"

#include "Platform/Clock.h"

#include <arpa/inet.h>

namespace
{
// A scan from thousands of addresses is one line: this many are named, the rest counted.
constexpr int ADDRESSES_NAMED = 5;
// Past this many, further addresses are not kept until the next line: the count says "at least".
constexpr size_t ADDRESSES_KEPT = 4096;
} // namespace

std::string DottedAddress(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

void AddressReport::Note(uint32_t address)
{
    noted_total.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex);
    if (noted.size() < ADDRESSES_KEPT)
        noted.insert(address);
}

std::string AddressReport::Take(unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (noted.empty() || (reported_once && MsSince(reported_ms, now_ms) < PERIOD_MS))
        return "";
    std::string named;
    int count = 0;
    for (uint32_t address : noted)
        if (count++ < ADDRESSES_NAMED)
            named += (named.empty() ? "" : ", ") + DottedAddress(address);
    if (count > ADDRESSES_NAMED)
        named += " and " + std::to_string(count - ADDRESSES_NAMED) + " more";
    const std::string counted = (noted.size() >= ADDRESSES_KEPT ? "at least " : "") + std::to_string(count) +
                                (count == 1 ? " address " : " addresses ");
    noted.clear();
    reported_ms = now_ms;
    reported_once = true;
    return what + " from " + counted + why + ": " + named + ".\n";
}
