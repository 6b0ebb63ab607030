/*
 * Enter counts the address, puts a ticket in its kind's line and sleeps until it is first in line
 * and a hashing turn is free. Leave, and a request whose connection has gone, give the address's
 * count back through Uncount, so per_address holds only addresses with requests waiting or
 * hashing.
 */
#include "HashGate.h"

#include <algorithm>
#include <chrono>

namespace
{
// How often a waiting request looks whether its connection is still there.
constexpr int GONE_CHECK_MS = 50;
} // namespace

bool HashGate::Enter(const RequestOrigin& origin, Kind kind)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!origin.from_this_machine)
    {
        int& in_line = per_address[origin.address];
        if (in_line >= WAITING_PER_ADDRESS)
        {
            turned_away.Note(origin.address);
            return false;
        }
        in_line++;
    }
    const unsigned long long ticket = ++tickets;
    std::list<unsigned long long>& line = lines[kind];
    line.push_back(ticket);
    for (;;)
    {
        // A sign-up's turn needs the login line to be empty: while even one login waits, the
        // sign-up at the front stays put.
        const bool first = line.front() == ticket && (kind == LOGIN || lines[LOGIN].empty());
        if (first && hashing < HASHES_AT_ONCE)
        {
            line.pop_front();
            hashing++;
            turn_changed.notify_all(); // the next in line may take the other turn
            return true;
        }
        if (origin.gone && origin.gone())
        {
            line.erase(std::find(line.begin(), line.end(), ticket));
            Uncount(origin);
            turn_changed.notify_all();
            return false;
        }
        // The wait is timed because nothing signals when a connection drops; gone() is polled
        // every 50 ms instead.
        turn_changed.wait_for(lock, std::chrono::milliseconds(GONE_CHECK_MS));
    }
}

void HashGate::Leave(const RequestOrigin& origin)
{
    std::lock_guard<std::mutex> lock(mutex);
    hashing--;
    Uncount(origin);
    turn_changed.notify_all();
}

void HashGate::Uncount(const RequestOrigin& origin)
{
    if (origin.from_this_machine)
        return;
    const auto found = per_address.find(origin.address);
    // The entry is erased at zero so the map does not keep every address ever seen.
    if (found != per_address.end() && --found->second == 0)
        per_address.erase(found);
}
