/*
 * Checks that the server alone decides account records and shop stock. Each pilot is logged in
 * from an account file written straight to disk, then sends hangar updates that are either forged
 * or built with the same hangar rules that the client uses. The replies, the account files and the
 * shop as a newly logged-in player sees it are then compared with what those rules allow. The
 * server is started in SetUp from the flags list, so a derived fixture can set flags in its
 * constructor first. Each Pilot owns its connection and the last hangar reply it got.
 */
#include "AccountFiles.h"
#include "GameData/HangarRules.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "ProtocolClient.h"
#include "RecordChecks.h"
#include "ServerProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The server keeps every player's records and the shop: a hangar update can only ask for one thing the hangar
// offers, which the server does itself by the hangar's rules; anything else is refused and changes nothing.

namespace
{
// Shop item indices: item 1 is stocked at 20 on start-up and item 11 at 500.
constexpr int CHEETAH_ITEM = 1, FLARE_ITEM = 11;

class AuthorityTest : public ::testing::Test
{
protected:
    std::vector<std::string> flags; // for the server, set by a fixture before SetUp
    std::unique_ptr<ServerProcess> server;

    // gtest calls SetUp after the whole fixture has been constructed, so flags set by a derived
    // constructor are already in place.
    void SetUp() override { server.reset(new ServerProcess(true, flags)); }

    // A pilot logged in on a connection of his own, with the hangar as the server last showed it.
    struct Pilot
    {
        std::unique_ptr<ProtocolClient> client;
        unsigned int id = 0;
        HangarReply hangar;
    };

    // `name` from an account file with these values changed (see AccountFileWith), logged in, in the hangar.
    std::unique_ptr<Pilot> LogIn(const std::string& name,
                                 std::initializer_list<std::pair<std::string, std::string>> values = {})
    {
        // The file is on disk before the login, so the server loads exactly these values.
        WriteWholeFile(server->AccountFile(name), AccountFileWith("pw", values));
        std::unique_ptr<Pilot> pilot(new Pilot);
        pilot->client.reset(new ProtocolClient(server->Port()));
        EXPECT_EQ(pilot->client->Login(name, "pw", &pilot->id), HEADER_ACCEPTED);
        EXPECT_EQ(pilot->client->Hangar(pilot->id, &pilot->hangar), HEADER_HANGAR);
        return pilot;
    }

    // The records as the server holds them now (a pilot in the hangar may ask for them at any time).
    static void Reread(Pilot* pilot, HangarReply* copy)
    {
        // An ASSERT inside a helper that returns void only leaves the helper, so the calling test
        // goes on running after a failure.
        ASSERT_EQ(pilot->client->Hangar(pilot->id, copy), HEADER_HANGAR);
    }

    // A pilot with a Blackbird in slot 0 carrying Flares (150 left) and Homing Missiles, hull and shield at half;
    // 20000 credits, experience for level 3 and one skill point spent.
    std::unique_ptr<Pilot> Veteran(const std::string& name)
    {
        // Values are written as file text, hence strings. Slot 0 holds ship type 12, with weapon
        // types 31 and 33.
        return LogIn(name, {{"LEVEL", "2"},
                            {"EXPERIENCE", "6000"},
                            {"CREDITS", "20000"},
                            {"ATTACK", "1"},
                            {"TYPE", "12"},
                            {"HEALTH", "0.500000"},
                            {"SHIELD", "0.500000"},
                            {"PRI WEAPON TYPE", "31"},
                            {"PRI WEAPON COUNT", "150"},
                            {"SEC WEAPON TYPE", "33"},
                            {"SEC WEAPON COUNT", "10"}});
    }

    static int Stock(const HangarReply& hangar, int item) { return hangar.items.GetItemCount(item); }

    // The shop as another player sees it now.
    ItemDatabase ShopSeenByAnother()
    {
        // The static counter gives each call a new name (other1, other2, …), so no call logs into
        // an account that an earlier call still holds. Every call leaves one more player logged
        // in.
        static int others = 0;
        return LogIn("other" + std::to_string(++others))->hangar.items;
    }
};

struct Forgery
{
    const char* name;
    // Applied to a fresh copy of the server's records before that copy is sent as a hangar update.
    std::function<void(HangarReply*)> forge;
};
}

TEST_F(AuthorityTest, ForgedHangarUpdatesAreRefusedAndChangeNothing)
{
    // Each edit either changes a value that no hangar operation can change, or asks for more than
    // one operation in a single update.
    const Forgery forgeries[] = {
        {"credits", [](HangarReply* h) { h->user.SetCredits(2000000000); }},
        {"level", [](HangarReply* h) { h->user.SetLevel(99); }},
        {"experience", [](HangarReply* h) { h->user.SetExperience(h->user.GetExperience() + 100000); }},
        {"a skill without a point to spend",
         [](HangarReply* h) {
             h->user.SetAttack(1000);
             h->user.SetLevel(h->user.GetLevel() + 1);
         }},
        {"two skill points at once",
         [](HangarReply* h) {
             h->user.SetDefence(h->user.GetDefence() + 2);
             h->user.SetLevel(h->user.GetLevel() + 2);
         }},
        {"a ship for nothing", [](HangarReply* h) { h->hangar.SetShipType(1, SHIP_MAMMOTH); }},
        {"ammunition for nothing", [](HangarReply* h) { h->hangar.SetPriWeaponCount(0, 1000000); }},
        {"a repair for nothing", [](HangarReply* h) { h->hangar.SetShipHealth(0, 1.0f); }},
        {"a sale paid twice",
         [](HangarReply* h) {
             // The price is read while the ship is still in slot 0, then the slot is emptied and
             // twice that price is credited.
             const int price = GetShipSellPrice(&h->hangar, &h->items);
             h->hangar.EmptySlot(0);
             h->user.SetCredits(h->user.GetCredits() + 2 * price);
         }},
        {"a weapon sold and kept",
         [](HangarReply* h) {
             h->user.SetCredits(h->user.GetCredits() + GetPrimaryWeaponSellPrice(&h->hangar, &h->items));
         }},
        {"a mission state", [](HangarReply* h) { h->user.SetMissionState(5); }},
        {"a mission not on offer",
         [](HangarReply* h) {
             h->user.SetMissionID(4);
             h->user.SetMissionState(0);
         }},
        {"a mission object", [](HangarReply* h) { h->user.SetMissionObject(10000); }},
        {"two operations in one update",
         [](HangarReply* h) {
             TryRepairHealth(&h->user, &h->hangar, &h->items);
             TryRepairShield(&h->user, &h->hangar, &h->items);
         }},
        {"a purchase at a lower price",
         [](HangarReply* h) {
             // The price is lowered in the sent copy of the shop and the buy is made by the rules
             // at that price. The server must price from its own shop and refuse.
             h->items.SetItemValue(FLARE_ITEM, 1);
             TryBuyItem(&h->user, &h->hangar, &h->items, FLARE_ITEM);
         }},
    };
    auto vet = Veteran("vet");
    // Read once. Every refusal below must leave the file byte for byte the same.
    const std::string saved = ReadWholeFile(server->AccountFile("vet"));
    for (const Forgery& forgery : forgeries)
    {
        SCOPED_TRACE(forgery.name);
        HangarReply forged;
        // Each forgery starts from a fresh copy, so no forgery builds on another.
        Reread(vet.get(), &forged);
        forgery.forge(&forged);
        HangarReply reply;
        ASSERT_EQ(vet->client->HangarUpdate(vet->id, forged.user, forged.hangar, forged.items, &reply), HEADER_HANGAR);
        EXPECT_EQ(reply.user.GetCredits(), 20000);
        EXPECT_EQ(reply.user.GetLevel(), 2);
        EXPECT_EQ(reply.user.GetExperience(), 6000);
        EXPECT_EQ(reply.user.GetAttack(), 1);
        EXPECT_EQ(reply.user.GetMissionID(), 0);
        EXPECT_EQ(reply.user.GetMissionState(), 0);
        // Compared with the hangar from login, which must never change here.
        ExpectSameHangar(reply.hangar, vet->hangar.hangar);
        EXPECT_EQ(ReadWholeFile(server->AccountFile("vet")), saved);
    }
    EXPECT_TRUE(server->WaitForConsole("Refused a hangar update from vet: no single operation explains credits."));
    // One line a second at most, however many refusals.
    EXPECT_LE(server->CountInConsole("Refused a hangar update from vet"), 3);
}

TEST_F(AuthorityTest, StockCountsInAnUpdateAreNeverTaken)
{
    auto mallory = LogIn("mallory");
    HangarReply forged;
    Reread(mallory.get(), &forged);
    for (int item = 0; item < ITEM_SLOTS; item++)
        forged.items.SetItemCount(item, 0);
    HangarReply reply;
    ASSERT_EQ(mallory->client->HangarUpdate(mallory->id, forged.user, forged.hangar, forged.items, &reply),
              HEADER_HANGAR);
    // Zeroing every count in the sent shop changes neither the reply nor another player's view: 20
    // for item 1 and 500 for item 11.
    EXPECT_EQ(Stock(reply, CHEETAH_ITEM), 20);
    const ItemDatabase shop = ShopSeenByAnother();
    EXPECT_EQ(shop.GetItemCount(CHEETAH_ITEM), 20);
    EXPECT_EQ(shop.GetItemCount(FLARE_ITEM), 500);
}

TEST_F(AuthorityTest, HonestOperationsAreTakenAtTheirPrice)
{
    const struct
    {
        const char* name;
        HangarOutcome (*action)(HangarReply*);
        int credits;       // after the operation, from 20000
        int cheetah_stock; // in the shop afterwards
    } operations[] = {
        {"sell the ship", [](HangarReply* h) { return TrySellShip(&h->user, &h->hangar, &h->items); }, 20000 + 3750,
         20},
        {"repair the hull", [](HangarReply* h) { return TryRepairHealth(&h->user, &h->hangar, &h->items); },
         20000 - 937, 20},
        {"repair the shield", [](HangarReply* h) { return TryRepairShield(&h->user, &h->hangar, &h->items); },
         20000 - 1875, 20},
        {"sell the Flares", [](HangarReply* h) { return TrySellPrimaryWeapon(&h->user, &h->hangar, &h->items); },
         20000 + 187, 20},
        {"sell the missiles", [](HangarReply* h) { return TrySellSecondaryWeapon(&h->user, &h->hangar, &h->items); },
         20000 + 750, 20},
        {"a skill point", [](HangarReply* h) { return TryImproveSpeed(&h->user); }, 20000, 20},
        {"accept the mission", [](HangarReply* h) { return TryAcceptMission(&h->user, h->available_mission); }, 20000,
         20},
        {"buy a Cheetah into slot 1",
         [](HangarReply* h) {
             h->hangar.SetSelectedSlot(1);
             return TryBuyItem(&h->user, &h->hangar, &h->items, CHEETAH_ITEM);
         },
         20000 - 1000, 19},
    };
    int pilots = 0;
    for (const auto& operation : operations)
    {
        SCOPED_TRACE(operation.name);
        // A new veteran for each operation, so no operation sees another's effect.
        auto vet = Veteran("vet" + std::to_string(++pilots));
        HangarReply expected;
        Reread(vet.get(), &expected);
        // The rule is run on a local copy first, and the result is what the server's reply and the
        // next login must match.
        ASSERT_TRUE(IsAccepted(operation.action(&expected)));
        ASSERT_EQ(vet->client->InHangar(vet->id, &vet->hangar, operation.action), HEADER_HANGAR);
        EXPECT_EQ(vet->hangar.user.GetCredits(), operation.credits);
        EXPECT_EQ(vet->hangar.user.GetLevel(), expected.user.GetLevel());
        EXPECT_EQ(vet->hangar.user.GetSpeed(), expected.user.GetSpeed());
        EXPECT_EQ(vet->hangar.user.GetMissionID(), expected.user.GetMissionID());
        ExpectSameHangar(vet->hangar.hangar, expected.hangar);
        EXPECT_EQ(ShopSeenByAnother().GetItemCount(CHEETAH_ITEM), operation.cheetah_stock);
        // What the player was told is what the next login loads.
        Pilot again;
        again.client.reset(new ProtocolClient(server->Port()));
        ASSERT_EQ(again.client->Login("vet" + std::to_string(pilots), "pw", &again.id), HEADER_ACCEPTED);
        ASSERT_EQ(again.client->Hangar(again.id, &again.hangar), HEADER_HANGAR);
        EXPECT_EQ(again.hangar.user.GetCredits(), operation.credits);
        ExpectSameHangar(again.hangar.hangar, expected.hangar);
        ASSERT_EQ(again.client->Logout(again.id), HEADER_LOGOUT_DONE);
    }
    // No honest operation may lead to a refusal line.
    EXPECT_EQ(server->CountInConsole("Refused a hangar update"), 0);
}

TEST_F(AuthorityTest, TwoBuyersRacingBothGetTheirShipAndTheStockFallsByTwo)
{
    auto ann = LogIn("ann");
    auto bob = LogIn("bob");
    // Both have read the shop; ann buys first, then bob's synchronise step carries the shop he read before.
    ASSERT_EQ(ann->client->Buy(ann->id, &ann->hangar, SHIP_CHEETAH), HEADER_HANGAR);
    // Bob's update will carry this count of 20. Both buys taking effect, and the stock reaching
    // 18, shows that the server ignored it.
    EXPECT_EQ(Stock(bob->hangar, CHEETAH_ITEM), 20) << "bob's copy is stale";
    ASSERT_EQ(bob->client->Buy(bob->id, &bob->hangar, SHIP_CHEETAH), HEADER_HANGAR);
    EXPECT_EQ(bob->hangar.hangar.GetShipType(0), SHIP_CHEETAH);
    EXPECT_EQ(ann->hangar.hangar.GetShipType(0), SHIP_CHEETAH);
    EXPECT_EQ(Stock(bob->hangar, CHEETAH_ITEM), 18);
    EXPECT_EQ(ShopSeenByAnother().GetItemCount(CHEETAH_ITEM), 18);
}

class ShopRestockTest : public AuthorityTest
{
protected:
    // Set before the base SetUp runs, so the server starts with a 2 s restock period.
    ShopRestockTest() { flags = {"--restock-seconds", "2"}; }
};

TEST_F(ShopRestockTest, OneUnitAPeriodUpToTheStartUpStock)
{
    auto ann = LogIn("ann", {{"CREDITS", "100000"}});
    const unsigned long long bought_at = GetTickCountMs();
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        // Selects each slot in turn and buys one Cheetah into it.
        ann->hangar.hangar.SetSelectedSlot(char(slot));
        ASSERT_EQ(ann->client->Buy(ann->id, &ann->hangar, SHIP_CHEETAH), HEADER_HANGAR);
    }
    // Three Cheetahs gone; a restock may already have come while they were bought.
    int stock = Stock(ann->hangar, CHEETAH_ITEM);
    ASSERT_LE(stock, 18);
    // Units still to refill. For example, stock 17 leaves 3 missing.
    const int missing = 20 - stock;
    const unsigned long long deadline = GetTickCountMs() + 15000;
    while (stock < 20 && GetTickCountMs() < deadline)
    {
        SleepMs(100);
        stock = ShopSeenByAnother().GetItemCount(CHEETAH_ITEM);
    }
    EXPECT_EQ(stock, 20);
    // The server restocks every 2 seconds here: one unit a period, not all at once.
    EXPECT_GE(GetTickCountMs() - bought_at, (unsigned long long)(missing - 1) * 2000);
    // Waiting past one more period shows that the stock stops at 20.
    SleepMs(2500);
    EXPECT_EQ(ShopSeenByAnother().GetItemCount(CHEETAH_ITEM), 20) << "never above the start-up stock";
    EXPECT_EQ(ShopSeenByAnother().GetItemCount(FLARE_ITEM), 500);
}
