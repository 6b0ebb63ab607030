#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// One ban: an account by name, or a range of IPv4 addresses; until a moment (Unix time) or for good.
struct Ban
{
    enum Kind
    {
        ACCOUNT,
        ADDRESSES,
    };
    Kind kind = ACCOUNT;
    std::string account;  // ACCOUNT: the account's name
    uint32_t network = 0; // ADDRESSES: the range's first address, host order
    int prefix_length = 32;
    static constexpr time_t FOR_GOOD = 0;
    time_t until = FOR_GOOD;
    std::string reason; // printable ASCII, on one line

    // "ann", "203.0.113.7" or "203.0.113.0/24": how the operator names it.
    std::string Target() const;
    bool Covers(uint32_t address_network_order) const;
    bool HasExpired(time_t now) const { return until != FOR_GOOD && now >= until; }
};

// Reads "NAME", "A.B.C.D" or "A.B.C.D/N" into the ban's kind and target; false with `error` when it is neither a
// name the game allows nor an IPv4 address or range (the range's address may not have bits past its prefix).
bool ParseBanTarget(const std::string& text, Ban* ban, std::string* error);

// Who may not play on this server, kept in one file (Data/bans) that is read at start-up and written whole, in
// place at once, after every change. Expired bans are dropped. Safe to use from any thread: the accept thread asks
// about addresses, connection threads about accounts, the admin console changes it.
class BanList
{
public:
    explicit BanList(std::string file_path) : path(std::move(file_path)) {}

    // Reads the file (none is an empty list). Lines that cannot be read are left out and named in `problems`, one
    // per line; false only when the file exists but cannot be read at all.
    bool Load(time_t now, std::string* problems);
    // Adds the ban, or replaces the one with the same target, and writes the file; when the file cannot be
    // written nothing changes and `error` says why.
    bool Add(const Ban& ban, time_t now, std::string* error);
    // Takes the ban with that target away; `found` false when there was none.
    bool Remove(const std::string& target, time_t now, bool* found, std::string* error);
    std::vector<Ban> List(time_t now);

    bool BansAddress(uint32_t address_network_order, time_t now);
    bool BansAccount(const std::string& account, time_t now);

    // The file's text for these bans, and the bans read back from such a text.
    static std::string Format(const std::vector<Ban>& bans);
    static std::vector<Ban> Parse(const std::string& text, std::string* problems);

private:
    void DropExpired(time_t now);
    // Makes `change` to a copy of the list (it returns false when it changed nothing), writes the file, then
    // puts the copy in place.
    bool Change(const std::function<bool(std::vector<Ban>*)>& change, time_t now, std::string* error);

    const std::string path;
    std::mutex write_mutex; // one change at a time
    std::mutex mutex;       // the list
    std::vector<Ban> bans;
};
