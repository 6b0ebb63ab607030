/*
 * Tests the list server's reading of announcement and removal bodies, its registry of listed game
 * servers, and the per-address request pace. The registry keys entries by address and port. Renew
 * answers NEEDS_CHECK for an entry it does not hold or whose check is due, and Add then lists it.
 * A known entry with the matching secret renews in place. ListAtTime gives the list a clock the
 * test moves by hand, so expiry and re-check times are checked to the millisecond.
 */
#include "ServerList.h"
#include "AddressPace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// SECRET passes ReadAnnouncement as part of GoodBody. OTHER_SECRET only needs to differ from it.
const char SECRET[] = "s3cret-of-alpha-wing";
const char OTHER_SECRET[] = "another-secret-entirely";

// This body passes every rule. Each case below changes or removes a single field, so a rejection
// points at that field.
json GoodBody()
{
    return {{"port", 789},           {"name", "Alpha Wing"}, {"description", "Friendly pilots and hard meteors!"},
            {"players", 3},          {"max_players", 40},    {"version", "1.4.2"},
            {"protocol_version", 7}, {"secret", SECRET}};
}

// Builds an Announcement directly, without the parser. Tests vary the port to make distinct
// entries at one address, and the secret to act as another holder.
Announcement Announcing(int port, int players = 3, const std::string& secret = SECRET)
{
    Announcement announcement;
    announcement.port = port;
    announcement.name = "Alpha Wing";
    announcement.description = "Friendly pilots";
    announcement.players = players;
    announcement.max_players = 40;
    announcement.version = "1.4.2";
    announcement.protocol_version = 7;
    announcement.secret = secret;
    return announcement;
}

// A list whose clock the test moves.
struct ListAtTime
{
    // The lambda reads now_ms through this, so the list always sees the test's current time. A
    // copied ListAtTime would keep reading the original's clock. now_ms is declared before list,
    // so it is set before the list can read it.
    explicit ListAtTime(ListRules rules = ListRules()) : list([this] { return now_ms; }, rules) {}
    unsigned long long now_ms = 1000000;
    ServerList list;

    // Registers a new entry as the list server does after a good check.
    void Register(const std::string& address, const Announcement& announcement)
    {
        // A failed ASSERT inside this helper returns only from the helper. The calling test
        // carries on.
        ASSERT_EQ(list.Renew(address, announcement), ListOutcome::NEEDS_CHECK);
        ASSERT_EQ(list.Add(address, announcement), ListOutcome::LISTED);
    }
};

// error_holds is a piece of text the error must contain. An empty one is found in any text,
// including an empty error, so accepted cases effectively skip that check.
struct BodyCase
{
    const char* what;
    std::function<void(json&)> change;
    bool accepted;
    bool malformed;
    const char* error_holds;
};

TEST(ServerListTest, ReadsAnnouncementsWithinTheGameRules)
{
    const std::vector<BodyCase> cases = {
        {"the whole announcement", [](json&) {}, true, false, ""},
        {"no description", [](json& body) { body["description"] = ""; }, true, false, ""},
        {"unknown fields are ignored", [](json& body) { body["map"] = "Asteroid belt"; }, true, false, ""},
        {"a full world", [](json& body) { body["players"] = 40; }, true, false, ""},
        {"the highest port", [](json& body) { body["port"] = 65535; }, true, false, ""},
        {"a name of 32 characters", [](json& body) { body["name"] = std::string(32, 'x'); }, true, false, ""},
        {"port 0", [](json& body) { body["port"] = 0; }, false, false, "port"},
        {"port above 65535", [](json& body) { body["port"] = 65536; }, false, false, "port"},
        {"port as text", [](json& body) { body["port"] = "789"; }, false, false, "port"},
        {"port with a fraction", [](json& body) { body["port"] = 789.5; }, false, false, "port"},
        {"no port", [](json& body) { body.erase("port"); }, false, false, "port"},
        {"no name", [](json& body) { body.erase("name"); }, false, false, "name"},
        {"an empty name", [](json& body) { body["name"] = ""; }, false, false, "name"},
        {"a blank name", [](json& body) { body["name"] = "   "; }, false, false, "blank"},
        {"a name of 33 characters", [](json& body) { body["name"] = std::string(33, 'x'); }, false, false, "name"},
        {"a name with a slash", [](json& body) { body["name"] = "Alpha/Wing"; }, false, false, "name may only hold"},
        {"a description with a comma", [](json& body) { body["description"] = "Fast, fun"; }, false, false,
         "description may only hold"},
        {"a name with a newline", [](json& body) { body["name"] = "Alpha\nWing"; }, false, false, "name"},
        {"a name beyond ASCII", [](json& body) { body["name"] = "Alph\xc3\xa4"; }, false, false, "name"},
        {"a description of 101 characters", [](json& body) { body["description"] = std::string(101, 'd'); }, false,
         false, "description"},
        {"a description with quotes", [](json& body) { body["description"] = "\"best\""; }, false, false,
         "description"},
        {"players below 0", [](json& body) { body["players"] = -1; }, false, false, "players"},
        {"more players than room", [](json& body) { body["players"] = 41; }, false, false, "players"},
        {"max_players 0", [](json& body) { body["max_players"] = 0; }, false, false, "max_players"},
        {"max_players 10000", [](json& body) { body["max_players"] = 10000; }, false, false, "max_players"},
        {"an empty version", [](json& body) { body["version"] = ""; }, false, false, "version"},
        {"a long version", [](json& body) { body["version"] = std::string(25, '1'); }, false, false, "version"},
        {"a version with a tab", [](json& body) { body["version"] = "1.4\t2"; }, false, false, "version"},
        {"protocol_version as text", [](json& body) { body["protocol_version"] = "7"; }, false, false,
         "protocol_version"},
        {"a short secret", [](json& body) { body["secret"] = "short"; }, false, false, "secret"},
        {"a secret with a space", [](json& body) { body["secret"] = "sixteen chars or more"; }, false, false, "secret"},
        {"a secret as a number", [](json& body) { body["secret"] = 1234567890123456789; }, false, false, "secret"},
    };
    // malformed starts as true, so every case here also proves the reader sets it to false for a
    // body that is valid JSON.
    for (const BodyCase& body_case : cases)
    {
        json body = GoodBody();
        body_case.change(body);
        Announcement announcement;
        bool malformed = true;
        std::string error;
        EXPECT_EQ(ReadAnnouncement(body.dump(), &announcement, &malformed, &error), body_case.accepted)
            << body_case.what;
        EXPECT_EQ(malformed, body_case.malformed) << body_case.what;
        // error.find("") returns 0, not npos, so accepted cases pass this check whatever error
        // holds.
        EXPECT_NE(error.find(body_case.error_holds), std::string::npos) << body_case.what << ": " << error;
        if (body_case.accepted)
        {
            // Accepted fields must come back exactly as sent. The secret is compared with SECRET
            // because no case changes it.
            EXPECT_EQ(announcement.port, body["port"].get<int>()) << body_case.what;
            EXPECT_EQ(announcement.name, body["name"].get<std::string>()) << body_case.what;
            EXPECT_EQ(announcement.players, body["players"].get<int>()) << body_case.what;
            EXPECT_EQ(announcement.secret, SECRET) << body_case.what;
        }
    }
}

TEST(ServerListTest, MalformedBodiesAreToldApart)
{
    // The bodies cover text that is not JSON, JSON that is not an object (an array, a string, a
    // number) and an object with a trailing comma. Both readers must flag each one as malformed.
    for (const char* body : {"", "{", "not json", "[1, 2]", "\"a text\"", "42", "{\"port\": 789,}"})
    {
        Announcement announcement;
        bool malformed = false;
        std::string error;
        EXPECT_FALSE(ReadAnnouncement(body, &announcement, &malformed, &error)) << body;
        EXPECT_TRUE(malformed) << body;
        int port = 0;
        std::string secret;
        // Reset before the second reader so that the first one's answer cannot satisfy the check.
        malformed = false;
        EXPECT_FALSE(ReadRemoval(body, &port, &secret, &malformed, &error)) << body;
        EXPECT_TRUE(malformed) << body;
    }
    int port = 0;
    std::string secret;
    bool malformed = true;
    std::string error;
    EXPECT_TRUE(ReadRemoval(json{{"port", 789}, {"secret", SECRET}}.dump(), &port, &secret, &malformed, &error));
    EXPECT_EQ(port, 789);
    EXPECT_EQ(secret, SECRET);
    // A removal without a secret is refused but is not malformed, because the JSON itself parses.
    EXPECT_FALSE(ReadRemoval(json{{"port", 789}}.dump(), &port, &secret, &malformed, &error));
    EXPECT_FALSE(malformed);
}

TEST(ServerListTest, SecretsMatchOnlyWhenWhollyTheSame)
{
    EXPECT_TRUE(IsSameSecret(SECRET, SECRET));
    EXPECT_FALSE(IsSameSecret(SECRET, OTHER_SECRET));
    // The cases cover a difference in the last character, a longer text that repeats the secret,
    // and a prefix. Neither an empty secret against a long one nor two empty secrets may match.
    EXPECT_FALSE(IsSameSecret("abcdefghijklmnop", "abcdefghijklmnoq"));                 // the last character
    EXPECT_FALSE(IsSameSecret("abcdefghijklmnop", "abcdefghijklmnopabcdefghijklmnop")); // repeated
    EXPECT_FALSE(IsSameSecret("abcdefghijklmnop", "abcdefgh"));                         // a prefix
    EXPECT_FALSE(IsSameSecret("abcdefghijklmnop", ""));
    EXPECT_FALSE(IsSameSecret("", ""));
}

TEST(ServerListTest, OnlyTheSecretsHolderRenewsOrRemoves)
{
    ListAtTime at;
    at.Register("203.0.113.5", Announcing(789, 3));
    // Renewing with the matching secret replaces the stored announcement, as the new player count
    // of 9 shows.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789, 9)), ListOutcome::LISTED);
    EXPECT_EQ(at.list.Listed().at(0).announcement.players, 9);

    // All three calls with the wrong secret are refused and leave the entry as it was. The count
    // stays 1 and the players stay 9.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789, 0, OTHER_SECRET)), ListOutcome::WRONG_SECRET);
    EXPECT_EQ(at.list.Add("203.0.113.5", Announcing(789, 0, OTHER_SECRET)), ListOutcome::WRONG_SECRET);
    EXPECT_EQ(at.list.Remove("203.0.113.5", 789, OTHER_SECRET), ListOutcome::WRONG_SECRET);
    ASSERT_EQ(at.list.Count(), 1);
    EXPECT_EQ(at.list.Listed().at(0).announcement.players, 9);

    // The same port at another address is another entry.
    EXPECT_EQ(at.list.Remove("198.51.100.7", 789, SECRET), ListOutcome::NOT_FOUND);
    // No entry exists at the other address, so a different secret there just asks for a check
    // instead of being refused.
    EXPECT_EQ(at.list.Renew("198.51.100.7", Announcing(789, 1, OTHER_SECRET)), ListOutcome::NEEDS_CHECK);

    EXPECT_EQ(at.list.Remove("203.0.113.5", 789, SECRET), ListOutcome::REMOVED);
    EXPECT_EQ(at.list.Count(), 0);
    // A second removal finds nothing, so removing twice is not an error that names the secret.
    EXPECT_EQ(at.list.Remove("203.0.113.5", 789, SECRET), ListOutcome::NOT_FOUND);
    // Once removed, the port is free for a new holder, after a check.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789, 1, OTHER_SECRET)), ListOutcome::NEEDS_CHECK);
}

TEST(ServerListTest, EntriesDropOutFortyFiveSecondsAfterTheirLastRenewal)
{
    ListAtTime at;
    at.Register("203.0.113.5", Announcing(789));
    // At 44999 ms after registration the entry is still listed, and the renewal restarts its 45 s.
    at.now_ms += 44999;
    EXPECT_EQ(at.list.Count(), 1);
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789)), ListOutcome::LISTED);
    at.now_ms += 44999;
    EXPECT_EQ(at.list.Count(), 1);
    // This makes exactly 45000 ms since the renewal, and the entry is gone. An entry therefore
    // lasts strictly less than 45 s without a renewal.
    at.now_ms += 1;
    EXPECT_EQ(at.list.Count(), 0);
    // An empty list still gives an object with an empty servers array.
    EXPECT_EQ(at.list.ListedJson(), R"({"servers":[]})");
    // A late renewal is a new registration, checked again.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789)), ListOutcome::NEEDS_CHECK);
}

TEST(ServerListTest, ARenewingEntryIsCheckedAgainNowAndThen)
{
    ListRules rules;
    rules.recheck_ms = 120000;
    ListAtTime at(rules);
    at.Register("203.0.113.5", Announcing(789));
    // Seven renewals 15 s apart reach 105 s after the check and all stay LISTED.
    for (int renewal = 1; renewal < 8; renewal++)
    {
        at.now_ms += 15000;
        EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789)), ListOutcome::LISTED) << renewal;
    }
    at.now_ms += 15000; // 120 s after the check
    // At exactly recheck_ms after the check a renewal asks for a new one. The interval runs from
    // the check, not from the last renewal.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789)), ListOutcome::NEEDS_CHECK);
    EXPECT_EQ(at.list.Count(), 1); // still listed until the check says otherwise
    EXPECT_EQ(at.list.Add("203.0.113.5", Announcing(789)), ListOutcome::LISTED);
    at.now_ms += 15000;
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(789)), ListOutcome::LISTED);
}

TEST(ServerListTest, AnAddressListsAFewServersAtMost)
{
    ListAtTime at;
    // With default ListRules, four ports register at one address. The fifth is refused by both
    // Renew and Add.
    for (int port = 1000; port < 1004; port++)
        at.Register("203.0.113.5", Announcing(port));
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(1004)), ListOutcome::TOO_MANY_FROM_ADDRESS);
    EXPECT_EQ(at.list.Add("203.0.113.5", Announcing(1004)), ListOutcome::TOO_MANY_FROM_ADDRESS);
    // Its listed ones still renew, and other addresses are not held back.
    EXPECT_EQ(at.list.Renew("203.0.113.5", Announcing(1002)), ListOutcome::LISTED);
    at.Register("203.0.113.50", Announcing(1004));
    at.Register("192.0.2.1", Announcing(1004));
    // The six entries are the four at the first address plus one at each of the two others.
    EXPECT_EQ(at.list.Count(), 6);
    // A removal makes room.
    EXPECT_EQ(at.list.Remove("203.0.113.5", 1000, SECRET), ListOutcome::REMOVED);
    // Removing one of the four leaves room, so the fifth port now registers.
    at.Register("203.0.113.5", Announcing(1004));
}

TEST(ServerListTest, TheListNamesEveryServerAndNoSecret)
{
    ListAtTime at;
    // Every field differs from Alpha's, and the description is empty, so a field that is left out
    // or mixed up shows in the comparison below.
    Announcement beta = Announcing(7000, 12, OTHER_SECRET);
    beta.name = "Beta Nebula";
    beta.description = "";
    beta.max_players = 64;
    beta.version = "2.0-rc1";
    beta.protocol_version = 8;
    at.Register("198.51.100.7", beta);
    at.Register("203.0.113.5", Announcing(789));

    const json listed = json::parse(at.list.ListedJson());
    ASSERT_TRUE(listed.is_object());
    ASSERT_EQ(listed.size(), 1u);
    const json& servers = listed.at("servers");
    // beta was registered first and appears first, so this test relies on the list keeping
    // registration order for these two.
    ASSERT_EQ(servers.size(), 2u);
    // Each entry must carry exactly these eight keys. The address comes from the registering call,
    // not from the body, and no secret appears.
    const std::set<std::string> fields = {"name",    "description", "address", "port",
                                          "players", "max_players", "version", "protocol_version"};
    for (const json& server : servers)
    {
        std::set<std::string> present;
        for (const auto& field : server.items())
            present.insert(field.key());
        EXPECT_EQ(present, fields);
    }
    EXPECT_EQ(servers[0], json({{"name", "Beta Nebula"},
                                {"description", ""},
                                {"address", "198.51.100.7"},
                                {"port", 7000},
                                {"players", 12},
                                {"max_players", 64},
                                {"version", "2.0-rc1"},
                                {"protocol_version", 8}}));
    EXPECT_EQ(servers[1]["name"], "Alpha Wing");
    EXPECT_EQ(servers[1]["address"], "203.0.113.5");
    // Both secrets contain the word "secret", so this text search catches a leaked value as well
    // as a leaked key.
    EXPECT_EQ(at.list.ListedJson().find("secret"), std::string::npos);
}

TEST(AddressPaceTest, EachAddressHasABurstThenAPace)
{
    // As the steps below show, 2 is the pace in requests per second and 3 is the burst an idle
    // address may spend at once.
    AddressPace pace(2, 3);
    unsigned long long now_ms = 5000;
    for (int request = 0; request < 3; request++)
        EXPECT_TRUE(pace.Allow("203.0.113.5", now_ms)) << request;
    EXPECT_FALSE(pace.Allow("203.0.113.5", now_ms));
    EXPECT_TRUE(pace.Allow("198.51.100.7", now_ms)); // another address has its own
    now_ms += 499;
    // 499 ms earns less than the half second one request needs at two a second.
    EXPECT_FALSE(pace.Allow("203.0.113.5", now_ms));
    now_ms += 1; // half a second: one more at two a second
    EXPECT_TRUE(pace.Allow("203.0.113.5", now_ms));
    EXPECT_FALSE(pace.Allow("203.0.113.5", now_ms));
    // Sixty idle seconds would earn 120 requests, but the allowance is capped at the burst of 3.
    now_ms += 60000; // a long pause fills the burst, and no more
    for (int request = 0; request < 3; request++)
        EXPECT_TRUE(pace.Allow("203.0.113.5", now_ms)) << request;
    EXPECT_FALSE(pace.Allow("203.0.113.5", now_ms));
    // A time read earlier on another thread takes nothing back.
    EXPECT_FALSE(pace.Allow("203.0.113.5", now_ms - 10000));
}
} // namespace
