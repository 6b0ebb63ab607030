/*
 * Queues each address's logins by ticket and holds them back while that address's recent wrong
 * guesses earn a delay. TakeTurn and EndTurn bracket one login: TakeTurn waits until its ticket is
 * at the front, no login of its address is busy and NextLoginMsLocked allows a start; EndTurn
 * records the result, frees the line and wakes every waiter. Failure records and lines sit in two
 * maps under one mutex.
 */
#include "LoginThrottle.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace
{
// More addresses than this, and those a minute has forgiven are dropped.
constexpr size_t ADDRESSES_KEPT = 4096;
// An address's record keeps its newest failures only: past this many, every delay is the longest anyway.
constexpr size_t FAILURES_KEPT = 64;
// How often a waiting login looks whether its connection is still there.
constexpr unsigned long long GONE_CHECK_MS = 50;

// True when some FAILURES_BEFORE_DELAY consecutive failures span less than WINDOW_MS: failures at
// 0, 10, 20, 30 and 40 s span 40 s and give true. With fewer failures than that the loop never
// runs.
template <typename Failures>
bool FailingFast(const Failures& failures)
{
    for (size_t last = LoginThrottle::FAILURES_BEFORE_DELAY - 1; last < failures.size(); last++)
        if (MsSince(failures[last + 1 - LoginThrottle::FAILURES_BEFORE_DELAY].at_ms, failures[last].at_ms) <
            LoginThrottle::WINDOW_MS)
            return true;
    return false;
}
} // namespace

bool LoginThrottle::TakeTurn(const RequestOrigin& origin)
{
    const uint32_t address = origin.address;
    std::unique_lock<std::mutex> lock(mutex);
    // The server's own machine takes no place in a line. An address's line stays in the table while it holds a
    // ticket, so the pointer stays good.
    Line* line = nullptr;
    unsigned long long ticket = 0;
    if (!origin.from_this_machine)
    {
        line = &lines[address];
        if (int(line->waiting.size()) >= WAITING_PER_ADDRESS)
        {
            turned_away.Note(address);
            return false;
        }
        ticket = ++tickets;
        line->waiting.push_back(ticket);
    }
    bool noted_delay = false;
    for (;;)
    {
        const unsigned long long now = GetTickCountMs();
        const unsigned long long next = NextLoginMsLocked(address, now);
        // A login from this machine is always first; any other must hold the front ticket while no
        // login of its address is busy.
        const bool first = line == nullptr || (!line->busy && line->waiting.front() == ticket);
        if (first && next <= now)
        {
            if (line != nullptr)
            {
                line->waiting.pop_front();
                line->busy = true;
            }
            return true;
        }
        if (first && !noted_delay)
        {
            delayed.Note(address);
            noted_delay = true;
        }
        if (origin.gone && origin.gone())
        {
            if (line != nullptr)
                LeaveLine(address, ticket);
            return false;
        }
        // Even the first login wakes at least every GONE_CHECK_MS to look at its connection; a
        // notify from EndTurn or LeaveLine wakes it sooner.
        const unsigned long long wait = first ? std::min(GONE_CHECK_MS, next - now) : GONE_CHECK_MS;
        turn_changed.wait_for(lock, std::chrono::milliseconds(wait));
    }
}

// The result is noted before the line is freed, so the next waiter's delay already counts this
// failure; NOT_CHECKED changes no record.
void LoginThrottle::EndTurn(const RequestOrigin& origin, const std::string& account, Guess guess)
{
    if (guess == RIGHT)
        NoteSuccess(origin.address, account);
    else if (guess == WRONG)
        NoteFailure(origin.address, account, GetTickCountMs());
    if (origin.from_this_machine)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    Line& line = lines[origin.address];
    line.busy = false;
    // The entry stays while others wait, since their Line pointers into the map must stay good.
    if (line.waiting.empty())
        lines.erase(origin.address);
    turn_changed.notify_all();
}

void LoginThrottle::LeaveLine(uint32_t address, unsigned long long ticket)
{
    Line& line = lines[address];
    line.waiting.erase(std::find(line.waiting.begin(), line.waiting.end(), ticket));
    if (line.waiting.empty() && !line.busy)
        lines.erase(address);
    turn_changed.notify_all();
}

unsigned long long LoginThrottle::NextLoginMs(uint32_t address, unsigned long long now_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    return NextLoginMsLocked(address, now_ms);
}

// A record a full minute past its newest failure is erased here, so a forgiven address leaves the
// table without any new failure.
unsigned long long LoginThrottle::NextLoginMsLocked(uint32_t address, unsigned long long now_ms)
{
    const auto found = addresses.find(address);
    if (found == addresses.end())
        return now_ms;
    const Address& record = found->second;
    const unsigned long long last_failure_ms = record.failures.back().at_ms;
    if (MsSince(last_failure_ms, now_ms) >= WINDOW_MS)
    {
        addresses.erase(found);
        return now_ms;
    }
    if (!record.delaying)
        return now_ms;
    // Five failures give 1000 ms, six 2000, seven 4000, ten 32000, which is cut to 30000; the cap
    // of 16 doublings keeps the shift in range.
    const int doublings = std::min(int(record.failures.size()) - FAILURES_BEFORE_DELAY, 16);
    const unsigned long long delay = std::min(LONGEST_DELAY_MS, FIRST_DELAY_MS << std::max(doublings, 0));
    return std::max(now_ms, last_failure_ms + delay);
}

void LoginThrottle::NoteFailure(uint32_t address, const std::string& account, unsigned long long now_ms)
{
    failures_noted.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex);
    // Only forgiven addresses are swept, so the table can still grow past ADDRESSES_KEPT while
    // every address keeps failing.
    if (addresses.size() >= ADDRESSES_KEPT)
        ForgetQuietAddresses(now_ms);
    Address& record = addresses[address];
    // Replacing the record also clears delaying, so a new run of failures must earn its delay
    // again.
    if (!record.failures.empty() && MsSince(record.failures.back().at_ms, now_ms) >= WINDOW_MS)
        record = Address(); // a quiet minute forgives
    record.failures.push_back({now_ms, account});
    if (record.failures.size() > FAILURES_KEPT)
        record.failures.pop_front();
    if (!record.delaying && FailingFast(record.failures))
    {
        record.delaying = true;
        addresses_throttled.fetch_add(1, std::memory_order_relaxed);
    }
}

void LoginThrottle::NoteSuccess(uint32_t address, const std::string& account)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = addresses.find(address);
    if (found == addresses.end())
        return;
    std::deque<Failure>& failures = found->second.failures;
    // Only failures on the account just guessed right go; delaying is then worked out again from
    // those left.
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [&account](const Failure& failure) { return failure.account == account; }),
                   failures.end());
    if (failures.empty())
        addresses.erase(found);
    else
        found->second.delaying = FailingFast(failures);
}

std::string LoginThrottle::TakeReport(unsigned long long now_ms)
{
    return delayed.Take(now_ms) + turned_away.Take(now_ms);
}

void LoginThrottle::ForgetQuietAddresses(unsigned long long now_ms)
{
    for (auto entry = addresses.begin(); entry != addresses.end();)
        entry = MsSince(entry->second.failures.back().at_ms, now_ms) >= WINDOW_MS ? addresses.erase(entry)
                                                                                  : std::next(entry);
}
