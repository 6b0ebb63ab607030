/*
 * Checks the JSON bodies of registrations and removals, and keeps the registry of listed servers
 * keyed by address and port under one mutex. Each public operation reads the clock before locking,
 * drops expired entries and then acts. A registration takes two steps: Renew answers NEEDS_CHECK
 * for a new entry or one due for a recheck, the caller probes the game server outside the lock,
 * and Add then stores the entry and stamps checked_ms. Admits runs again inside Add, because the
 * map may have changed while the probe ran. Listed copies the entries out, so ListedJson builds
 * its JSON after the lock is released.
 */
#include "ServerList.h"

#include "GameData/AccountRules.h"

#include <nlohmann/json.hpp>

namespace
{
using nlohmann::json;

// Space, plus whatever IsEditBoxCharacter accepts, for names and descriptions.
bool IsNameCharacter(char c)
{
    return c == ' ' || IsEditBoxCharacter(c);
}

// Bytes of 0x80 and above fail here and in IsSecretCharacter whatever the signedness of char, so
// multi-byte UTF-8 is refused.
bool IsPrintable(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

bool IsSecretCharacter(char c)
{
    return c > 0x20 && c <= 0x7e;
}

// The body as a JSON object; false, with the reason, when it is none.
bool ParseObject(const std::string& body, json* object, std::string* error)
{
    *object = json::parse(body, nullptr, false);
    // Parsing without exceptions leaves a discarded value on a syntax error; valid JSON that is
    // not an object, such as an array, is refused too.
    if (object->is_discarded() || !object->is_object())
    {
        *error = "the body is not a JSON object";
        return false;
    }
    return true;
}

bool ReadWholeNumber(const json& object, const char* field, int lowest, int highest, int* number, std::string* error)
{
    const auto found = object.find(field);
    // Only JSON integers pass, so 3.0 is refused, and the range is checked before get<int>, so a
    // value like 70000000000 never reaches the conversion.
    if (found == object.end() || !found->is_number_integer() || *found < lowest || *found > highest)
    {
        *error = std::string(field) + " must be a whole number from " + std::to_string(lowest) + " to " +
                 std::to_string(highest);
        return false;
    }
    *number = found->get<int>();
    return true;
}

// A text field of `shortest` to `longest` characters, each one allowed by `allowed`, and not all spaces.
bool ReadText(const json& object, const char* field, int shortest, int longest, bool (*allowed)(char),
              const char* characters, std::string* text, std::string* error)
{
    const auto found = object.find(field);
    // get_ptr gives null when the field is not a string, so a number or null fails as if the field
    // were missing.
    const std::string* value = found != object.end() ? found->get_ptr<const json::string_t*>() : nullptr;
    // Lengths are counted in bytes, which here are all ASCII characters.
    if (value == nullptr || int(value->size()) < shortest || int(value->size()) > longest)
    {
        *error = std::string(field) + " must be a text of " + std::to_string(shortest) + " to " +
                 std::to_string(longest) + " characters";
        return false;
    }
    for (char c : *value)
        if (!allowed(c))
        {
            *error = std::string(field) + " may only hold " + characters;
            return false;
        }
    // Only a required field must hold something other than spaces: a name of "   " is refused,
    // while a description of spaces passes.
    if (shortest > 0 && value->find_first_not_of(' ') == std::string::npos)
    {
        *error = std::string(field) + " must not be blank";
        return false;
    }
    *text = *value;
    return true;
}

const char NAME_CHARACTERS[] = "letters, digits, spaces and !()-.:<>?_";
const char PRINTABLE_CHARACTERS[] = "printable ASCII characters";
const char SECRET_CHARACTERS[] = "printable ASCII characters other than spaces";

bool ReadPortAndSecret(const json& object, int* port, std::string* secret, std::string* error)
{
    // The port is checked first, so with both wrong the error names the port.
    return ReadWholeNumber(object, "port", 1, 65535, port, error) &&
           ReadText(object, "secret", MIN_SECRET_LENGTH, MAX_SECRET_LENGTH, IsSecretCharacter, SECRET_CHARACTERS,
                    secret, error);
}
} // namespace

bool ReadAnnouncement(const std::string& body, Announcement* announcement, bool* malformed, std::string* error)
{
    json object;
    *malformed = !ParseObject(body, &object, error);
    if (*malformed)
        return false;
    Announcement read;
    // The fields are read into a local copy, so `announcement` is untouched on any failure;
    // max_players comes before players because it bounds it, so with max_players 8, players 9 is
    // refused.
    if (!ReadPortAndSecret(object, &read.port, &read.secret, error) ||
        !ReadText(object, "name", 1, MAX_SERVER_NAME_LENGTH, IsNameCharacter, NAME_CHARACTERS, &read.name, error) ||
        !ReadText(object, "description", 0, MAX_DESCRIPTION_LENGTH, IsNameCharacter, NAME_CHARACTERS, &read.description,
                  error) ||
        !ReadWholeNumber(object, "max_players", 1, MAX_PLAYERS_LIMIT, &read.max_players, error) ||
        !ReadWholeNumber(object, "players", 0, read.max_players, &read.players, error) ||
        !ReadText(object, "version", 1, MAX_VERSION_LENGTH, IsPrintable, PRINTABLE_CHARACTERS, &read.version, error) ||
        !ReadWholeNumber(object, "protocol_version", 0, MAX_PROTOCOL_VERSION, &read.protocol_version, error))
        return false;
    *announcement = read;
    return true;
}

bool ReadRemoval(const std::string& body, int* port, std::string* secret, bool* malformed, std::string* error)
{
    json object;
    *malformed = !ParseObject(body, &object, error);
    // `malformed` separates a body that is not a JSON object from an object with a bad field.
    return !*malformed && ReadPortAndSecret(object, port, secret, error);
}

bool IsSameSecret(const std::string& stored, const std::string& given)
{
    // An empty secret on either side never matches.
    if (stored.empty() || given.empty())
        return false;
    // Every character of the given secret is compared, against the stored one's repeated when it is shorter.
    unsigned char difference = stored.size() == given.size() ? 0 : 1;
    for (size_t at = 0; at < given.size(); at++)
        difference |= static_cast<unsigned char>(stored[at % stored.size()] ^ given[at]);
    return difference == 0;
}

// The clock is handed in so that expiry and rechecks follow whatever time source the caller
// chooses.
ServerList::ServerList(std::function<unsigned long long()> clock_ms, ListRules list_rules)
    : clock(std::move(clock_ms)), rules(list_rules)
{}

void ServerList::DropExpired(unsigned long long now_ms)
{
    for (auto entry = entries.begin(); entry != entries.end();)
    {
        // An entry renewed at 1000 ms with a 45000 ms expiry is dropped by any call at 46000 ms or
        // later.
        if (now_ms >= entry->second.renewed_ms + rules.expire_ms)
            entry = entries.erase(entry);
        else
            ++entry;
    }
}

// Called with the mutex held. An existing key is decided by its secret alone; a new key is refused
// once its address already has entries_per_address entries.
ListOutcome ServerList::Admits(const std::string& address, const Announcement& announcement) const
{
    const auto found = entries.find(Key(address, announcement.port));
    if (found != entries.end())
        return IsSameSecret(found->second.announcement.secret, announcement.secret) ? ListOutcome::LISTED
                                                                                    : ListOutcome::WRONG_SECRET;
    int from_address = 0;
    // Keys sort by address, then by port, and no port below 1 is accepted, so lower_bound at port
    // 0 lands on this address's first entry and the loop counts its run.
    for (auto entry = entries.lower_bound(Key(address, 0)); entry != entries.end() && entry->first.first == address;
         ++entry)
        from_address++;
    return from_address >= rules.entries_per_address ? ListOutcome::TOO_MANY_FROM_ADDRESS : ListOutcome::LISTED;
}

ListOutcome ServerList::Renew(const std::string& address, const Announcement& announcement)
{
    return Update(address, announcement, false);
}

ListOutcome ServerList::Add(const std::string& address, const Announcement& announcement)
{
    return Update(address, announcement, true);
}

ListOutcome ServerList::Update(const std::string& address, const Announcement& announcement, bool just_checked)
{
    const unsigned long long now_ms = clock();
    std::lock_guard<std::mutex> lock(mutex);
    DropExpired(now_ms);
    const ListOutcome admitted = Admits(address, announcement);
    if (admitted != ListOutcome::LISTED)
        return admitted;
    const Key key(address, announcement.port);
    const auto found = entries.find(key);
    // A renewal stores nothing when the key is new or its last check is at least recheck_ms old;
    // the caller must probe and call Add.
    if (!just_checked && (found == entries.end() || now_ms >= found->second.checked_ms + rules.recheck_ms))
        return ListOutcome::NEEDS_CHECK;
    // operator[] creates the entry; this is reached for an absent key only through Add.
    Entry& entry = found != entries.end() ? found->second : entries[key];
    entry.announcement = announcement;
    entry.renewed_ms = now_ms;
    // Renewals leave checked_ms alone, so the recheck interval counts from the last successful
    // probe.
    if (just_checked)
        entry.checked_ms = now_ms;
    return ListOutcome::LISTED;
}

ListOutcome ServerList::Remove(const std::string& address, int port, const std::string& secret)
{
    const unsigned long long now_ms = clock();
    std::lock_guard<std::mutex> lock(mutex);
    DropExpired(now_ms);
    const auto found = entries.find(Key(address, port));
    if (found == entries.end())
        return ListOutcome::NOT_FOUND;
    if (!IsSameSecret(found->second.announcement.secret, secret))
        return ListOutcome::WRONG_SECRET;
    entries.erase(found);
    return ListOutcome::REMOVED;
}

std::vector<ListedServer> ServerList::Listed()
{
    const unsigned long long now_ms = clock();
    std::lock_guard<std::mutex> lock(mutex);
    DropExpired(now_ms);
    std::vector<ListedServer> listed;
    listed.reserve(entries.size());
    // Each entry is copied with its address, so the caller can use the snapshot after the lock is
    // released.
    for (const auto& [key, entry] : entries)
        listed.push_back({key.first, entry.announcement});
    return listed;
}

std::string ServerList::ListedJson()
{
    json servers = json::array();
    for (const ListedServer& listed : Listed())
    {
        const Announcement& said = listed.announcement;
        // The secret is never written out; only these fields are public.
        servers.push_back({{"name", said.name},
                           {"description", said.description},
                           {"address", listed.address},
                           {"port", said.port},
                           {"players", said.players},
                           {"max_players", said.max_players},
                           {"version", said.version},
                           {"protocol_version", said.protocol_version}});
    }
    return json{{"servers", std::move(servers)}}.dump();
}

int ServerList::Count()
{
    const unsigned long long now_ms = clock();
    std::lock_guard<std::mutex> lock(mutex);
    DropExpired(now_ms);
    // Expired entries are dropped first, so the count matches what ListedJson would show at the
    // same moment.
    return int(entries.size());
}
