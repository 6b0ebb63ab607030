/*
 * Checks the bot pilots two ways: FindTargetAhead is fed game data built in memory, and whole
 * RunBots runs fly against a server process, judged by the FleetResult counters, the server's
 * console reports and the account files on disk. Account files are read as text with AccountField
 * and can be written before a run to give a pilot an earlier state. A run with seed 7 signs its
 * first pilot up as bot7_1, so a second run with the same seed meets the account the first one
 * left. The last test calls ParseBotOptions alone, without a server.
 */
#include "AccountFiles.h"
#include "BotFleet.h"
#include "BotFlight.h"
#include "GameData/ClientGameData.h"
#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "Objects/Displayable.h"
#include "Objects/ObjectCodes.h"
#include "PlacedRecords.h"
#include "ProtocolClient.h"
#include "ServerProcess.h"
#include "StartUpShop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>

namespace
{
// A quiet run of `bots` pilots for `seconds`; the seed also goes into the pilots' names.
BotOptions FlyFor(int port, int bots, int seconds, unsigned int seed)
{
    BotOptions options;
    options.port = port;
    options.bots = bots;
    options.seconds = seconds;
    options.seed = seed;
    options.quiet = true;
    return options;
}

// The number after "KEY\t: " in an account file, counting from `from`; -1 when missing.
int AccountField(const std::string& file, const std::string& key, size_t from = 0)
{
    // The search starts with a newline, so a key matches only at a line's start and "TYPE" never
    // matches inside "PRI WEAPON TYPE".
    const size_t at = file.find("\n" + key + "\t: ", from);
    // The value starts key.size() + 4 bytes after the match, past the newline and "\t: ": for
    // "\nCREDITS\t: 5000" found at 0 that is index 11, and stoi stops at the line's end. A `from`
    // of npos finds nothing and gives -1.
    return at == std::string::npos ? -1 : std::stoi(file.substr(at + key.size() + 4));
}

// A sign-up's account with no ship and no credits left.
void WriteBrokeAccount(const ServerProcess& server, const std::string& name, const std::string& password)
{
    // The account is written for this password with CREDITS set to 0.
    WriteWholeFile(server.AccountFile(name), AccountFileWith(password, {{"CREDITS", "0"}}));
}

int ShopPrice(int type)
{
    for (const ShopEntry& entry : start_up_shop)
        if (entry.type == type)
            return entry.price;
    // 0 for a type the start-up shop does not list.
    return 0;
}

// True when the options are refused (or answered) without running.
bool Refused(std::vector<const char*> arguments)
{
    // argv[0] is the program name, placed ahead of the options as a real command line has it.
    arguments.insert(arguments.begin(), "korvane-bot");
    BotOptions options;
    // The const_cast only fits the char** signature; any result other than RUN, an answered
    // request included, counts as refused.
    return ParseBotOptions(int(arguments.size()), const_cast<char**>(arguments.data()), &options) != OptionsResult::RUN;
}
} // namespace

TEST(BotTest, TheTargetIsTheNearestShipMeteorOrCreatureWithinANarrowConeAheadAndRange)
{
    // cos and sin of 45 degrees, so (half, 0, 0, half) is a quarter turn about z, the ship's top.
    const float half = std::sqrt(0.5f);
    struct PlacedObject
    {
        char type;
        float x, y, z;
    };
    struct Case
    {
        const char* rule;
        float qw, qz; // the pilot's ship at the origin, turned about its top
        std::vector<PlacedObject> objects;
        int expected; // index into objects, or -1 for none
    };
    // Unturned, the nose points along +y: 70 across at 1000 ahead is about 4.0 degrees off, 140 up
    // about 8.0, so the cone's half-width lies between them; range ends at 30000.
    const Case cases[] = {
        {"straight ahead", 1, 0, {{OBJECT_STILL, 0, 1000, 0}}, 0},
        {"behind", 1, 0, {{OBJECT_STILL, 0, -1000, 0}}, -1},
        {"4 degrees off the nose", 1, 0, {{OBJECT_NPC, 70, 1000, 0}}, 0},
        {"8 degrees off the nose", 1, 0, {{OBJECT_NPC, 0, 1000, 140}}, -1},
        {"beyond 30000", 1, 0, {{OBJECT_STILL, 0, 30001, 0}}, -1},
        {"the nearer of two", 1, 0, {{OBJECT_STILL, 0, 5000, 0}, {OBJECT_SPACESHIP, 0, 2000, 0}}, 1},
        {"shots and explosions are not selected",
         1,
         0,
         {{OBJECT_WEAPON, 0, 500, 0}, {OBJECT_EXPLOSION, 0, 600, 0}},
         -1},
        {"a quarter turn left points the nose along -x",
         half,
         half,
         {{OBJECT_STILL, 0, 1000, 0}, {OBJECT_NPC, -1000, 0, 0}},
         1},
    };
    for (const Case& test : cases)
    {
        ClientGameData data;
        ObjectRecord me = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 1, 1);
        me.pilot = "me";
        // Rotation is given w first, then x, y, z.
        me.rotation = {test.qw, 0, 0, test.qz};
        me.health = 1, me.shield = 1;
        data.PutMyShip(new Displayable(me));
        std::vector<Displayable*> placed;
        for (const PlacedObject& object : test.objects)
        {
            // Ids run from 100 upward in list order.
            const unsigned int id = 100 + unsigned(placed.size());
            const Vec3 at = {object.x, object.y, object.z};
            ObjectRecord record;
            // Explosions also get a normal and a radius, and ships a pilot and a shield.
            if (object.type == OBJECT_EXPLOSION)
            {
                record = PlacedRecord(OBJECT_EXPLOSION, EXPLOSION_FIRST, 0, id, at);
                record.normal = {0, 0, 1};
                record.radius = 10;
            }
            else if (object.type == OBJECT_WEAPON)
                record = PlacedRecord(OBJECT_WEAPON, WEAPON_FLARE, 0, id, at);
            else if (object.type == OBJECT_NPC)
                record = PlacedRecord(OBJECT_NPC, NPC_THORNBACK, 0, id, at);
            else if (object.type == OBJECT_SPACESHIP)
            {
                record = PlacedRecord(OBJECT_SPACESHIP, SHIP_CHEETAH, 0, id, at);
                record.pilot = "you";
                record.shield = 1;
            }
            else
                record = PlacedRecord(OBJECT_STILL, STILL_LARGE_METEOR, 0, id, at);
            // Every object except the shot gets health 1.
            if (object.type != OBJECT_WEAPON)
                record.health = 1;
            Displayable* other = new Displayable(record);
            data.PutObject(other);
            placed.push_back(other);
        }
        const Displayable* expected = test.expected < 0 ? nullptr : placed[size_t(test.expected)];
        // The returned pointer must be exactly the expected Displayable, or nullptr when none
        // qualifies.
        EXPECT_EQ(FindTargetAhead(&data), expected) << test.rule;
    }
}

TEST(BotTest, APilotSignsUpBuysAShipFliesAndLogsOutThenLogsInNextTime)
{
    ServerProcess server;
    const FleetResult first = RunBots(FlyFor(server.Port(), 1, 3, 7));
    EXPECT_EQ(first.errors, 0) << first.summary;
    ASSERT_EQ(first.counters.size(), 1u);
    EXPECT_GT(first.counters[0].updates, 0);
    EXPECT_TRUE(server.WaitForConsole("Register request by: bot7_1\n"));
    // A first run finds no account, so it signs up and never logs in.
    EXPECT_EQ(server.CountInConsole("Login succesful."), 0);
    EXPECT_TRUE(server.WaitForConsole("Spawn request from "));
    EXPECT_TRUE(server.WaitForConsole("Logout request from "));

    // The account holds the ship and weapons bought, paid at the shop's prices, and the new ship's shield
    // repaired (it comes without one).
    const std::string file = ReadWholeFile(server.AccountFile("bot7_1"));
    // Ship fields are read from slot 0's section onward, so the first TYPE after "SHIP #0" belongs
    // to that ship.
    const size_t slot0 = file.find("SHIP #0");
    ASSERT_NE(slot0, std::string::npos) << file;
    const int ship = AccountField(file, "TYPE", slot0);
    const int primary = AccountField(file, "PRI WEAPON TYPE", slot0);
    const int secondary = AccountField(file, "SEC WEAPON TYPE", slot0);
    EXPECT_EQ(ship, SHIP_CHEETAH) << "5000 credits buy no bigger ship with weapons";
    EXPECT_EQ(primary, WEAPON_FLARE);
    EXPECT_NE(secondary, 0);
    // Each weapon carries the count one purchase gives.
    EXPECT_EQ(AccountField(file, "PRI WEAPON COUNT", slot0), ItemDatabase::ItemBuyCount(WEAPON_FLARE));
    EXPECT_EQ(AccountField(file, "SEC WEAPON COUNT", slot0), ItemDatabase::ItemBuyCount(char(secondary)));
    // A hangar holding the same ship type at full health and no shield gives the shield repair
    // price for it.
    HangarData unshielded;
    unshielded.SetShipType(0, char(ship));
    unshielded.SetShipHealth(0, 1.0f);
    const ItemDatabase shop = StartUpShop();
    const int shield_repair = GetShieldRepairPrice(&unshielded, &shop);
    EXPECT_GT(shield_repair, 0);
    // Credits left equal a sign-up's credits minus the ship, both weapons and the shield repair,
    // each at the shop's price.
    EXPECT_EQ(AccountField(file, "CREDITS"), AccountField(FreshAccountFile("x"), "CREDITS") - ShopPrice(ship) -
                                                 ShopPrice(primary) - ShopPrice(secondary) - shield_repair)
        << file;

    // The name is taken now: the sign-up is refused, and the same pilot logs in and flies the ship it has.
    const FleetResult second = RunBots(FlyFor(server.Port(), 1, 2, 7));
    EXPECT_EQ(second.errors, 0) << second.summary;
    EXPECT_GT(second.counters[0].updates, 0);
    // The second Register report is the refused sign-up, after which the pilot logs in.
    EXPECT_TRUE(server.WaitForConsole("Register request by: bot7_1\n", 2));
    EXPECT_TRUE(server.WaitForConsole("Login succesful."));
    EXPECT_TRUE(server.WaitForReports("Spawn request from ", 2));
    const std::string again = ReadWholeFile(server.AccountFile("bot7_1"));
    // The same ship type in slot 0 and unchanged credits: the second run bought and paid for
    // nothing.
    EXPECT_EQ(AccountField(again, "TYPE", again.find("SHIP #0")), ship) << "no second ship is bought";
    EXPECT_EQ(AccountField(again, "CREDITS"), AccountField(file, "CREDITS"));
}

TEST(BotTest, APilotWithNoShipAndNoMoneyStartsOverUnderANewName)
{
    ServerProcess server;
    // The pilot's account from an earlier run: its ship lost, its credits spent.
    WriteBrokeAccount(server, "bot9_1", "kv9");

    // Seed 9 makes the first pilot bot9_1, the broke account's name.
    const FleetResult result = RunBots(FlyFor(server.Port(), 1, 3, 9));
    EXPECT_EQ(result.errors, 0) << result.summary;
    EXPECT_TRUE(server.WaitForConsole("Login succesful."));
    // The new name is the old one with "b" appended.
    EXPECT_TRUE(server.WaitForConsole("Register request by: bot9_1b\n"));
    EXPECT_TRUE(server.WaitForConsole("Spawn request from "));
    EXPECT_GT(result.counters[0].updates, 0); // the new pilot flew
    const std::string old_account = ReadWholeFile(server.AccountFile("bot9_1"));
    // The old account is left at 0 credits.
    EXPECT_EQ(AccountField(old_account, "CREDITS"), 0);
    const std::string new_account = ReadWholeFile(server.AccountFile("bot9_1b"));
    EXPECT_EQ(AccountField(new_account, "TYPE", new_account.find("SHIP #0")), SHIP_CHEETAH) << new_account;
}

TEST(BotTest, APilotWithNoShipDoesNotStartOverWhenTheShopHasNoCheetahLeft)
{
    ServerProcess server;
    WriteBrokeAccount(server, "bot9_1", "kv9");
    // Rich players buy every Cheetah in the shop (the stock is everybody's), three to a hangar.
    HangarReply hangar;
    // Twenty purchases; shoppers are numbered cheetah / HANGAR_SLOTS, so each shopper fills one
    // hangar.
    for (int cheetah = 0; cheetah < 20; cheetah++)
    {
        const std::string shopper_name = "shopper" + std::to_string(cheetah / HANGAR_SLOTS);
        // Each shopper's account is written once, before its first purchase, with 100000 credits.
        if (cheetah % HANGAR_SLOTS == 0)
            WriteWholeFile(server.AccountFile(shopper_name), AccountFileWith("pw", {{"CREDITS", "100000"}}));
        // One connection per purchase: log in, fetch the hangar, pick the slot, buy, log out.
        ProtocolClient shopper(server.Port());
        unsigned int shopper_id = 0;
        ASSERT_EQ(shopper.Login(shopper_name, "pw", &shopper_id), HEADER_ACCEPTED);
        ASSERT_EQ(shopper.Hangar(shopper_id, &hangar), HEADER_HANGAR);
        hangar.hangar.SetSelectedSlot(char(cheetah % HANGAR_SLOTS));
        ASSERT_EQ(shopper.Buy(shopper_id, &hangar, SHIP_CHEETAH), HEADER_HANGAR);
        ASSERT_EQ(shopper.Logout(shopper_id), HEADER_LOGOUT_DONE);
    }
    // The last reply's shop table shows a count of 0 for item 1 before the bots run.
    ASSERT_EQ(hangar.items.GetItemCount(1), 0);

    const FleetResult result = RunBots(FlyFor(server.Port(), 1, 3, 9));
    EXPECT_EQ(result.errors, 0) << result.summary;
    EXPECT_TRUE(server.WaitForConsole("Login succesful."));
    EXPECT_TRUE(server.WaitForConsole("Logout request from "));
    // With no Cheetah to buy, the pilot neither signs up under a new name nor takes off; it only
    // logs in and out.
    EXPECT_EQ(server.CountInConsole("Register request by: bot9_1b\n"), 0);
    EXPECT_EQ(server.CountInConsole("Spawn request from "), 0);
}

TEST(BotTest, FivePilotsInOneProcessAllFlyWithoutErrors)
{
    ServerProcess server;
    const FleetResult result = RunBots(FlyFor(server.Port(), 5, 3, 11));
    EXPECT_EQ(result.errors, 0) << result.summary;
    ASSERT_EQ(result.counters.size(), 5u);
    for (const BotCounters& pilot : result.counters)
        EXPECT_GT(pilot.updates, 0);
    // Five spawn and five logout reports, one for each pilot in the shared process.
    EXPECT_TRUE(server.WaitForReports("Spawn request from ", 5));
    EXPECT_TRUE(server.WaitForReports("Logout request from ", 5));
    EXPECT_TRUE(server.IsRunning());
}

TEST(BotTest, APilotWhoseServerDiesReportsTheLostConnectionAndEnds)
{
    ServerProcess server;
    // The run gets its own thread so the test can stop the server mid-flight; 60 seconds is far
    // longer than the test waits.
    std::future<FleetResult> run =
        std::async(std::launch::async, [&] { return RunBots(FlyFor(server.Port(), 1, 60, 3)); });
    ASSERT_TRUE(server.WaitForConsole("Spawn request from "));
    server.Stop();
    // The pilot must notice within 20 seconds, well before its 60-second flight would end.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the pilot hangs";
    const FleetResult result = run.get();
    EXPECT_EQ(result.errors, 1) << result.summary;
    // Exactly one error, counted as a lost connection.
    EXPECT_EQ(result.counters[0].errors[int(BotError::CONNECTION_LOST)], 1);
}

TEST(BotTest, APilotWithNoServerToReachReportsItAndEnds)
{
    // A free port has no listener, so each of the two pilots reports one NO_CONNECTION error.
    const FleetResult result = RunBots(FlyFor(FindFreePort(), 2, 60, 5));
    EXPECT_EQ(result.errors, 2) << result.summary;
    for (const BotCounters& pilot : result.counters)
        EXPECT_EQ(pilot.errors[int(BotError::NO_CONNECTION)], 1);
}

TEST(BotTest, OptionsOutsideTheirRangesAreRefused)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool refused;
    };
    // Empty arguments run on defaults; values must be whole numbers in range ("5x" is not), a flag
    // needs its value, and an unknown option such as --fly is refused.
    const Case cases[] = {
        {{}, false},
        {{"--bots", "50", "--seconds", "3600", "--seed", "99999", "--quiet"}, false},
        {{"--host", "10.0.0.1", "--port", "7890"}, false},
        {{"--bots", "0"}, true},
        {{"--bots", "5x"}, true},
        {{"--seconds", "0"}, true},
        {{"--seed", "100000"}, true}, // the name would be longer than 14 characters
        {{"--window", "12"}, false},
        {{"--window", "0"}, true},
        {{"--window", "13"}, true}, // more than the client would ever keep in flight
        {{"--port", "70000"}, true},
        {{"--bots"}, true},
        {{"--fly"}, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Refused(test.arguments), test.refused) << (test.arguments.empty() ? "" : test.arguments[0]);
}
