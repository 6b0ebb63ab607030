#pragma once

#include "AddressReport.h"
#include "Network/NetworkServer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// Slows password guessing from one address. Its logins are checked one after another, however many connections
// they come on, and at most WAITING_PER_ADDRESS wait at once (more are refused at once, so that a flood of guesses
// cannot queue up hours of waiting for a shared address). Once FAILURES_BEFORE_DELAY logins from it have failed
// within a minute, each further login starts only after a delay counted from the last failure, doubling with
// every failure from 1 s up to 30 s. Only time forgives an address: a minute without a failure clears it, and a
// right password clears only the failures on that same account, so a guesser cannot wash his record with logins
// to his own. A login from another address is never delayed: locking an account instead would let a stranger lock
// its player out. Logins from the server's own machine (its operator's bots) skip the line but wait out their
// delays all the same. Safe to use from any thread.
class LoginThrottle
{
public:
    static constexpr int FAILURES_BEFORE_DELAY = 5;
    static constexpr unsigned long long WINDOW_MS = 60 * 1000;
    static constexpr unsigned long long FIRST_DELAY_MS = 1000;
    static constexpr unsigned long long LONGEST_DELAY_MS = 30 * 1000;
    static constexpr int WAITING_PER_ADDRESS = 8;

    // What a login came to.
    enum Guess
    {
        RIGHT,
        WRONG,       // a wrong password or no such account
        NOT_CHECKED, // the disk or the password gate said nothing of the password
    };

    // Waits for the turn of a login from `origin`: after the logins from its address ahead of it and after the
    // delay its failures have earned. False, at once, when that address's line is full; false when the connection
    // goes while it waits (its place given back). Every true is followed by EndTurn.
    bool TakeTurn(const RequestOrigin& origin);
    // What the login whose turn it was came to, and the turn handed on. `account` is the name it tried.
    void EndTurn(const RequestOrigin& origin, const std::string& account, Guess guess);

    // The earliest moment a login from `address` may start, given its failures; `now_ms` when it is not delayed.
    unsigned long long NextLoginMs(uint32_t address, unsigned long long now_ms);
    void NoteFailure(uint32_t address, const std::string& account, unsigned long long now_ms);
    void NoteSuccess(uint32_t address, const std::string& account);
    // The console lines about addresses delayed or turned away since the last ones, each at most once a minute.
    std::string TakeReport(unsigned long long now_ms);

    // Counts since the start, for the operator's metrics; any thread may read them without waiting for a lock.
    // Logins refused because their address had a full line; logins that had to wait out their address's delay.
    unsigned long long CountTurnedAway() const { return turned_away.CountNoted(); }
    unsigned long long CountDelayed() const { return delayed.CountNoted(); }
    // Wrong passwords and names without an account.
    unsigned long long CountFailures() const { return failures_noted.load(std::memory_order_relaxed); }
    // How many times an address's logins began to be delayed (after a quiet minute, it may begin again).
    unsigned long long CountAddressesThrottled() const { return addresses_throttled.load(std::memory_order_relaxed); }

private:
    struct Failure
    {
        unsigned long long at_ms;
        std::string account;
    };
    struct Address
    {
        std::deque<Failure> failures; // since the last quiet minute, the newest FAILURES_KEPT
        bool delaying = false;        // FAILURES_BEFORE_DELAY of them came within a minute
    };
    // The logins from one address waiting for their turn, by ticket, and whether one is being checked.
    struct Line
    {
        std::deque<unsigned long long> waiting;
        bool busy = false;
    };
    // The caller holds the mutex.
    unsigned long long NextLoginMsLocked(uint32_t address, unsigned long long now_ms);
    void LeaveLine(uint32_t address, unsigned long long ticket);
    // Drops addresses a minute has forgiven, so that a scan from many addresses cannot grow the table for ever.
    void ForgetQuietAddresses(unsigned long long now_ms);

    std::mutex mutex;
    std::condition_variable turn_changed;
    std::map<uint32_t, Address> addresses;
    std::map<uint32_t, Line> lines;
    unsigned long long tickets = 0;
    AddressReport delayed{"Delayed logins", "after repeated wrong passwords"};
    AddressReport turned_away{"Refused logins", "with " + std::to_string(WAITING_PER_ADDRESS) + " waiting already"};
    std::atomic<unsigned long long> failures_noted{0};
    std::atomic<unsigned long long> addresses_throttled{0};
};
