#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The public Korvane worlds a list server knows: what each game server announced, where its players reach it, and
// who may renew or remove it. Everything lives in memory behind one lock; nothing is written to disk. Time comes
// from a clock the owner hands in, so that the tests can move it.

// What a game server says about itself when it registers or renews.
struct Announcement
{
    int port = 0;
    std::string name;
    std::string description;
    int players = 0;
    int max_players = 0;
    std::string version;
    int protocol_version = 0;
    // Chosen by the game server: only a request holding it may renew or remove the entry.
    std::string secret;
};

// The bounds of what an announcement may say.
constexpr int MAX_SERVER_NAME_LENGTH = 32;
constexpr int MAX_DESCRIPTION_LENGTH = 100;
constexpr int MAX_VERSION_LENGTH = 24;
constexpr int MAX_PLAYERS_LIMIT = 9999;
constexpr int MAX_PROTOCOL_VERSION = 65535;
constexpr int MIN_SECRET_LENGTH = 16;
constexpr int MAX_SECRET_LENGTH = 128;

// Reads a registration's JSON body. False, with the reason in `error`, when it is no JSON object
// (`*malformed` true) or when a field is missing, of the wrong type or out of range (`*malformed` false).
// Names and descriptions hold the characters a player can type in the game, and spaces.
bool ReadAnnouncement(const std::string& body, Announcement* announcement, bool* malformed, std::string* error);
// Reads a removal's JSON body: `port` and `secret`, with the same rules and answers as above.
bool ReadRemoval(const std::string& body, int* port, std::string* secret, bool* malformed, std::string* error);

// Whether two secrets are the same, taking as long whatever the first difference.
bool IsSameSecret(const std::string& stored, const std::string& given);

// What the list did with a request.
enum class ListOutcome
{
    LISTED,                // registered or renewed: the entry is published
    NEEDS_CHECK,           // the entry is new, or its last check is old: ask the game server, then call Add
    WRONG_SECRET,          // the entry belongs to a holder of another secret
    TOO_MANY_FROM_ADDRESS, // the address already has as many entries as it may
    REMOVED,
    NOT_FOUND,
};

// The limits and times of one list. The defaults are the list server's.
struct ListRules
{
    // An entry not renewed for this long drops out.
    unsigned long long expire_ms = 45000;
    // A listed entry is asked again, when it renews, once its last check is this old.
    unsigned long long recheck_ms = 300000;
    int entries_per_address = 4;
};

// One published entry.
struct ListedServer
{
    std::string address;
    Announcement announcement;
};

// The entries, keyed by the address the requests came from and the announced port. Safe to use from any thread.
class ServerList
{
public:
    explicit ServerList(std::function<unsigned long long()> clock_ms, ListRules list_rules = ListRules());

    // Renews the entry at `address` and `announcement.port` with what the announcement says, when the secret is
    // the entry's and its check is recent: LISTED. A new entry, or one due for a check: NEEDS_CHECK, and nothing
    // is changed until Add. Also WRONG_SECRET or TOO_MANY_FROM_ADDRESS.
    ListOutcome Renew(const std::string& address, const Announcement& announcement);
    // Lists the entry after its game server answered a check, with the same refusals as Renew.
    ListOutcome Add(const std::string& address, const Announcement& announcement);
    // Takes the entry away at once: REMOVED, NOT_FOUND or WRONG_SECRET.
    ListOutcome Remove(const std::string& address, int port, const std::string& secret);

    // The entries renewed within the expiry time, in order of address and port.
    std::vector<ListedServer> Listed();
    // What GET /v1/servers answers: {"servers":[{name, description, address, port, players, max_players,
    // version, protocol_version}, ...]}, never a secret.
    std::string ListedJson();
    int Count();

private:
    struct Entry
    {
        Announcement announcement;
        unsigned long long renewed_ms = 0;
        unsigned long long checked_ms = 0;
    };
    using Key = std::pair<std::string, int>;

    // Drops the entries not renewed in time. Called with the lock held.
    void DropExpired(unsigned long long now_ms);
    // Renew (`just_checked` false) or Add (true).
    ListOutcome Update(const std::string& address, const Announcement& announcement, bool just_checked);
    // The refusal for `address` and `announcement`, or LISTED when it may go on. Called with the lock held.
    ListOutcome Admits(const std::string& address, const Announcement& announcement) const;

    const std::function<unsigned long long()> clock;
    const ListRules rules;
    std::mutex mutex; // guards entries
    std::map<Key, Entry> entries;
};
