#pragma once

#include "AddressReport.h"
#include "Network/NetworkServer.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>

// Hashing or checking a password takes tens of milliseconds and 64 MiB, so only HASHES_AT_ONCE run at a time and
// the rest wait in line, first come first served, with logins of existing accounts ahead of sign-ups: a storm of
// sign-ups never holds a player's login for long. One address has at most WAITING_PER_ADDRESS in line or hashing
// (more are refused at once); the server's own machine (its operator's bots) is not counted. A connection that
// goes while it waits gives its place back. Safe to use from any thread.
class HashGate
{
public:
    static constexpr int HASHES_AT_ONCE = 2;
    static constexpr int WAITING_PER_ADDRESS = 4;

    enum Kind
    {
        LOGIN,
        SIGN_UP,
    };

    // Waits for a turn to hash; false at once when the address has too many in line, or when the connection goes
    // while it waits. Every true is followed by Leave.
    bool Enter(const RequestOrigin& origin, Kind kind);
    void Leave(const RequestOrigin& origin);
    // The console line about the addresses turned away since the last one, at most once a minute.
    std::string TakeReport(unsigned long long now_ms) { return turned_away.Take(now_ms); }
    // How many were refused for a full line since the start; read without waiting for a lock.
    unsigned long long CountTurnedAway() const { return turned_away.CountNoted(); }

private:
    // The caller holds the mutex.
    void Uncount(const RequestOrigin& origin);

    std::mutex mutex;
    std::condition_variable turn_changed;
    std::list<unsigned long long> lines[2]; // tickets waiting, by kind
    std::map<uint32_t, int> per_address;    // in line or hashing
    unsigned long long tickets = 0;
    int hashing = 0;
    AddressReport turned_away{"Refused logins and sign-ups",
                              "with " + std::to_string(WAITING_PER_ADDRESS) + " waiting for a password check"};
};

// Holds a turn at the gate for as long as it lives, when it got one.
class HashTurn
{
public:
    HashTurn(HashGate* hash_gate, const RequestOrigin& request_origin, HashGate::Kind kind)
        : gate(hash_gate), origin(request_origin), granted(hash_gate->Enter(request_origin, kind))
    {}
    ~HashTurn()
    {
        if (granted)
            gate->Leave(origin);
    }
    HashTurn(const HashTurn&) = delete;
    HashTurn& operator=(const HashTurn&) = delete;
    bool Granted() const { return granted; }

private:
    HashGate* const gate;
    const RequestOrigin& origin;
    const bool granted;
};
