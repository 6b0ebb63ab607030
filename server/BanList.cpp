/*
 * Keeps the ban list in memory and in one text file, one ban a line as KIND TARGET UNTIL REASON.
 * Targets are read and printed in host byte order, and ACCOUNT_MARK keeps an account whose name
 * reads as an address apart from an address ban. UNTIL goes out through FormatUntil and back in
 * through ParseUntil, both in UTC. Readers hold `mutex` only briefly. Every change goes through
 * Change, which holds write_mutex, edits a copy, writes the file and only then swaps the copy in,
 * so the list in memory is never ahead of the file.
 */
#include "BanList.h"

#include "GameData/AccountRules.h"
#include "Platform/FileReplace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
// An account whose name reads as an address is named with this before it.
const char ACCOUNT_MARK[] = "account=";
const char FOR_GOOD_TEXT[] = "never";
const time_t LATEST_UNTIL = 253402300800; // 10000-01-01T00:00:00Z
const char FILE_HEADING[] =
    "# Korvane bans, written by the server: one a line, KIND TARGET UNTIL REASON.\n"
    "# KIND is account or addresses; UNTIL a UTC time (2026-12-31T23:59:59Z) or never.\n";

uint32_t MaskOf(int prefix_length)
{
    // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. For prefix 24
    // this gives 0xFFFFFF00.
    return prefix_length == 0 ? 0 : ~0u << (32 - prefix_length);
}

bool ParseAddressRange(const std::string& text, uint32_t* network, int* prefix_length)
{
    const size_t slash = text.find('/');
    // With no slash, substr(0, npos) is the whole text and the prefix stays 32.
    const std::string dotted = text.substr(0, slash);
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1)
        return false;
    *prefix_length = 32;
    if (slash != std::string::npos)
    {
        const std::string digits = text.substr(slash + 1);
        // Two digits at most keep stoi from overflowing; "/08" is read as 8. Bits past the prefix
        // are not checked here: ParseBanTarget does that.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *prefix_length = std::stoi(digits);
        if (*prefix_length > 32)
            return false;
    }
    *network = ntohl(address.s_addr);
    return true;
}

std::string DottedHostOrder(uint32_t address)
{
    // Stored addresses are in host order, so they are turned back to network order for inet_ntop.
    in_addr network_order{htonl(address)};
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &network_order, text, sizeof(text));
    return text;
}

std::string FormatUntil(time_t until)
{
    if (until == Ban::FOR_GOOD)
        return FOR_GOOD_TEXT;
    tm utc{};
    gmtime_r(&until, &utc);
    char text[32];
    strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

bool ParseUntil(const std::string& text, time_t* until)
{
    if (text == FOR_GOOD_TEXT)
    {
        *until = Ban::FOR_GOOD;
        return true;
    }
    tm utc{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Trailing text after the seconds' Z makes the time unreadable, not cut short.
    if (end == nullptr || *end != '\0')
        return false;
    *until = timegm(&utc);
    // From 1970 to 9999: a time the file can hold as it was written.
    return *until > 0 && *until < LATEST_UNTIL;
}

// False when no ban had that target.
bool RemoveTarget(std::vector<Ban>* bans, const std::string& target)
{
    const auto kept =
        std::remove_if(bans->begin(), bans->end(), [&](const Ban& ban) { return ban.Target() == target; });
    const bool found = kept != bans->end();
    bans->erase(kept, bans->end());
    return found;
}

bool IsOneLineOfPrintableText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}
} // namespace

std::string Ban::Target() const
{
    if (kind == ACCOUNT)
    {
        uint32_t network_read = 0;
        int prefix_read = 0;
        // The mark is added only when the name would parse as an address, so ParseBanTarget reads
        // this target back as an account and not as a range.
        return ParseAddressRange(account, &network_read, &prefix_read) ? ACCOUNT_MARK + account : account;
    }
    const std::string dotted = DottedHostOrder(network);
    return prefix_length == 32 ? dotted : dotted + "/" + std::to_string(prefix_length);
}

bool Ban::Covers(uint32_t address_network_order) const
{
    return kind == ADDRESSES && (ntohl(address_network_order) & MaskOf(prefix_length)) == network;
}

bool ParseBanTarget(const std::string& text, Ban* ban, std::string* error)
{
    const bool marked = text.rfind(ACCOUNT_MARK, 0) == 0;
    if (!marked && ParseAddressRange(text, &ban->network, &ban->prefix_length))
    {
        if ((ban->network & ~MaskOf(ban->prefix_length)) != 0)
        {
            *error = text + " has address bits past its /" + std::to_string(ban->prefix_length) + ": the range is " +
                     DottedHostOrder(ban->network & MaskOf(ban->prefix_length)) + "/" +
                     std::to_string(ban->prefix_length);
            return false;
        }
        ban->kind = Ban::ADDRESSES;
        return true;
    }
    const std::string name = marked ? text.substr(strlen(ACCOUNT_MARK)) : text;
    if (!IsValidUsername(name.c_str()))
    {
        *error = text + " is neither an account name nor an IPv4 address or range (A.B.C.D/N)";
        return false;
    }
    ban->kind = Ban::ACCOUNT;
    ban->account = name;
    return true;
}

std::string BanList::Format(const std::vector<Ban>& bans)
{
    std::string text = FILE_HEADING;
    for (const Ban& ban : bans)
    {
        const bool account = ban.kind == Ban::ACCOUNT;
        // An account is written by its bare name because the KIND word already marks it; Parse
        // puts ACCOUNT_MARK back before reading the target. An empty reason adds nothing, so the
        // line ends at UNTIL.
        text += std::string(account ? "account " : "addresses ") + (account ? ban.account : ban.Target()) + " " +
                FormatUntil(ban.until) + (ban.reason.empty() ? "" : " " + ban.reason) + "\n";
    }
    return text;
}

std::vector<Ban> BanList::Parse(const std::string& text, std::string* problems)
{
    std::vector<Ban> bans;
    std::istringstream lines(text);
    std::string line;
    // Comment and blank lines are counted too, so the numbers in `problems` match the file's own
    // lines.
    for (int number = 1; std::getline(lines, line); number++)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind, target, until;
        words >> kind >> target >> until;
        std::string reason;
        std::getline(words >> std::ws, reason);
        Ban ban;
        std::string error;
        const bool read = (kind == "account" || kind == "addresses") &&
                          ParseBanTarget(kind == "account" ? ACCOUNT_MARK + target : target, &ban, &error) &&
                          (ban.kind == Ban::ACCOUNT) == (kind == "account") && ParseUntil(until, &ban.until) &&
                          IsOneLineOfPrintableText(reason);
        if (!read)
        {
            *problems += "line " + std::to_string(number) + " is not a ban: " + line.substr(0, 80) + "\n";
            continue;
        }
        ban.reason = reason;
        bans.push_back(ban);
    }
    return bans;
}

bool BanList::Load(time_t now, std::string* problems)
{
    std::ifstream file(path);
    if (!file)
    {
        // A missing file is an empty list, not a failure, so a first start needs no ban file.
        if (errno == ENOENT)
            return true;
        *problems += "cannot read " + path + ": " + strerror(errno) + "\n";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::lock_guard<std::mutex> lock(mutex);
    // Parse runs under the lock so that no reader sees the list half replaced. Expired bans are
    // dropped at once.
    bans = Parse(text.str(), problems);
    DropExpired(now);
    return true;
}

bool BanList::Add(const Ban& ban, time_t now, std::string* error)
{
    return Change(
        [&ban](std::vector<Ban>* next) {
            // Removing by target first keeps at most one ban per target, so a new ban on the same
            // target replaces the old one's time and reason.
            RemoveTarget(next, ban.Target());
            next->push_back(ban);
            return true;
        },
        now, error);
}

bool BanList::Remove(const std::string& target, time_t now, bool* found, std::string* error)
{
    // When no ban has the target, the lambda returns false, and Change writes nothing and still
    // returns true.
    return Change([&](std::vector<Ban>* next) { return *found = RemoveTarget(next, target); }, now, error);
}

std::vector<Ban> BanList::List(time_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    DropExpired(now);
    return bans;
}

bool BanList::BansAddress(uint32_t address_network_order, time_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Expired bans are skipped here rather than dropped, so these lookups never change the list.
    return std::any_of(bans.begin(), bans.end(),
                       [&](const Ban& ban) { return !ban.HasExpired(now) && ban.Covers(address_network_order); });
}

bool BanList::BansAccount(const std::string& account, time_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(bans.begin(), bans.end(), [&](const Ban& ban) {
        return !ban.HasExpired(now) && ban.kind == Ban::ACCOUNT && ban.account == account;
    });
}

void BanList::DropExpired(time_t now)
{
    // Callers hold `mutex`.
    bans.erase(std::remove_if(bans.begin(), bans.end(), [now](const Ban& ban) { return ban.HasExpired(now); }),
               bans.end());
}

bool BanList::Change(const std::function<bool(std::vector<Ban>*)>& change, time_t now, std::string* error)
{
    // The file is written outside the list's lock: the threads that ask about bans never wait for the disk.
    std::lock_guard<std::mutex> writing(write_mutex);
    std::vector<Ban> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        DropExpired(now);
        next = bans;
    }
    if (!change(&next))
        return true;
    // When the file cannot be written, `bans` is left as it was and the caller gets the error.
    if (!ReplaceFile(path, Format(next), Durability::ON_DISK, error))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    bans = next;
    return true;
}
