#include "HangarUpdateCheck.h"

#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"

#include "RecordChecks.h"
#include "StartUpShop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
constexpr int MISSION_ON_OFFER = 2;
constexpr int FLARE_ITEM = 11;

// A pilot at level 1 with 6000 experience (two skill points to spend) and 5000 credits, mission 1 completed, a
// Cheetah in slot 0 (selected), and the shop as the server opens it. The server's records and the client's
// copy of them both start as this.
struct Records
{
    Records()
    {
        user.SetLevel(1);
        user.SetExperience(6000);
        user.SetCredits(5000);
        user.SetMissionID(1);
        user.SetMissionState(3);
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
            hangar.EmptySlot(slot);
        hangar.SetShipType(0, SHIP_CHEETAH);
    }

    HangarUpdateVerdict SendTo(Records* server) const
    {
        return ApplyHangarUpdate(&server->user, &server->hangar, &server->shop, StartUpShop(), MISSION_ON_OFFER, user,
                                 hangar);
    }

    UserData user;
    HangarData hangar;
    ItemDatabase shop = StartUpShop();
};

struct Change
{
    const char* named; // what the refusal calls it
    std::function<void(Records*)> change;
};
} // namespace

// A refusal names every field that no operation explains: the player's own ones first, then the slots in order.
TEST(HangarUpdateCheck, ARefusalNamesEachFieldNoOperationExplains)
{
    const Change forgeries[] = {
        {"level", [](Records* r) { r->user.SetLevel(7); }},
        {"experience", [](Records* r) { r->user.SetExperience(6100); }},
        {"credits", [](Records* r) { r->user.SetCredits(4999); }},
        {"attack", [](Records* r) { r->user.SetAttack(1); }},
        {"defence", [](Records* r) { r->user.SetDefence(1); }},
        {"speed", [](Records* r) { r->user.SetSpeed(1); }},
        {"mission", [](Records* r) { r->user.SetMissionID(4); }},
        {"mission state", [](Records* r) { r->user.SetMissionState(5); }},
        {"mission object", [](Records* r) { r->user.SetMissionObject(10000); }},
        {"ship of slot 1", [](Records* r) { r->hangar.SetShipType(1, SHIP_MAMMOTH); }},
        {"health of slot 0", [](Records* r) { r->hangar.SetShipHealth(0, 0.5f); }},
        {"shield of slot 2", [](Records* r) { r->hangar.SetShipShield(2, 0.5f); }},
        {"cells of slot 0", [](Records* r) { r->hangar.SetShipCells(0, 0.5f); }},
        {"primary weapon of slot 0", [](Records* r) { r->hangar.SetPriWeaponType(0, WEAPON_FLARE); }},
        {"primary rounds of slot 0", [](Records* r) { r->hangar.SetPriWeaponCount(0, 50); }},
        {"secondary weapon of slot 1", [](Records* r) { r->hangar.SetSecWeaponType(1, WEAPON_HOMING_MISSILE); }},
        {"secondary rounds of slot 2", [](Records* r) { r->hangar.SetSecWeaponCount(2, 5); }},
        {"credits, mission object, health of slot 0, secondary rounds of slot 2",
         [](Records* r) {
             r->hangar.SetSecWeaponCount(2, 5);
             r->user.SetMissionObject(10000);
             r->hangar.SetShipHealth(0, 0.5f);
             r->user.SetCredits(1);
         }},
    };
    for (const Change& forgery : forgeries)
    {
        SCOPED_TRACE(forgery.named);
        Records server, client;
        forgery.change(&client);
        const HangarUpdateVerdict verdict = client.SendTo(&server);
        EXPECT_FALSE(verdict.accepted);
        EXPECT_EQ(verdict.mismatch, std::string("no single operation explains ") + forgery.named);
        const Records untouched;
        ExpectSameProgress(server.user, untouched.user);
        ExpectSameHangar(server.hangar, untouched.hangar);
    }
}

// An operation the hangar allows is taken whole: every field it changed is the server's afterwards.
TEST(HangarUpdateCheck, AnHonestOperationTakesEveryFieldItChanged)
{
    const Change operations[] = {
        {"the mission on offer",
         [](Records* r) { ASSERT_TRUE(IsAccepted(TryAcceptMission(&r->user, MISSION_ON_OFFER))); }},
        {"a skill point", [](Records* r) { ASSERT_TRUE(IsAccepted(TryImproveDefence(&r->user))); }},
        {"Flares for the Cheetah",
         [](Records* r) { ASSERT_TRUE(IsAccepted(TryBuyItem(&r->user, &r->hangar, &r->shop, FLARE_ITEM))); }},
        {"the Cheetah sold from slot 0",
         [](Records* r) { ASSERT_TRUE(IsAccepted(TrySellShip(&r->user, &r->hangar, &r->shop))); }},
    };
    for (const Change& operation : operations)
    {
        SCOPED_TRACE(operation.named);
        Records server, client;
        operation.change(&client);
        const HangarUpdateVerdict verdict = client.SendTo(&server);
        EXPECT_TRUE(verdict.accepted) << verdict.mismatch;
        ExpectSameProgress(server.user, client.user);
        ExpectSameHangar(server.hangar, client.hangar);
        for (int item = 0; item < ITEM_SLOTS; item++)
            EXPECT_EQ(server.shop.GetItemCount(item), client.shop.GetItemCount(item)) << "item " << item;
    }
}

// What a player sells goes back on sale, so that buying and selling cannot empty the shop for everybody; but the
// shop never holds more than it opened with.
TEST(HangarUpdateCheck, WhatIsSoldGoesBackToTheShopUpToItsStartUpStock)
{
    constexpr int CHEETAH_ITEM = 1;
    struct Sale
    {
        const char* named;
        int item;
        int stock_before;
        std::function<void(HangarData*)> fit; // the pilot's Cheetah in slot 0 before the sale
        std::function<HangarOutcome(Records*)> sell;
        int stock_after;
    };
    const auto sell_ship = [](Records* r) { return TrySellShip(&r->user, &r->hangar, &r->shop); };
    const auto sell_primary = [](Records* r) { return TrySellPrimaryWeapon(&r->user, &r->hangar, &r->shop); };
    const auto flares = [](int rounds) {
        return [rounds](HangarData* hangar) {
            hangar->SetPriWeaponType(0, WEAPON_FLARE);
            hangar->SetPriWeaponCount(0, rounds);
        };
    };
    const Sale sales[] = {
        {"a Cheetah bought earlier", CHEETAH_ITEM, 19, [](HangarData*) {}, sell_ship, 20},
        {"a Cheetah beyond the start-up stock", CHEETAH_ITEM, 20, [](HangarData*) {}, sell_ship, 20},
        {"the weapons that go with a ship", FLARE_ITEM, 400, flares(400), sell_ship, 400},
        {"two packs of Flares and a part", FLARE_ITEM, 400, flares(2 * 200 + 150), sell_primary, 402},
        {"less than a pack", FLARE_ITEM, 400, flares(199), sell_primary, 400},
        {"more packs than the shop lacks", FLARE_ITEM, 498, flares(5 * 200), sell_primary, 500},
    };
    for (const Sale& sale : sales)
    {
        SCOPED_TRACE(sale.named);
        Records server, client;
        for (Records* records : {&server, &client})
        {
            sale.fit(&records->hangar);
            records->shop.SetItemCount(sale.item, sale.stock_before);
        }
        ASSERT_TRUE(IsAccepted(sale.sell(&client)));
        const HangarUpdateVerdict verdict = client.SendTo(&server);
        EXPECT_TRUE(verdict.accepted) << verdict.mismatch;
        EXPECT_EQ(server.shop.GetItemCount(sale.item), sale.stock_after);
        ExpectSameProgress(server.user, client.user);
    }
}

// The name and password are the ones the player logged in with, the controls and the target are the flight's:
// whatever an update says of them, the server keeps its own. The slot choice is the player's to make.
TEST(HangarUpdateCheck, AnUpdateNeverChangesNamePasswordControlsOrSelection)
{
    Records server, client;
    server.user.SetUsername(strdup("ann"));
    server.user.SetPassword(strdup("pw"));
    client.user.SetUsername(strdup("mallory"));
    client.user.SetPassword(strdup("stolen"));
    client.user.SetKeyboardState(4);
    client.user.SetMouseState(1);
    client.user.SetMouseX(0.5f);
    client.user.SetMouseY(-0.5f);
    client.user.SetSelectedObject(10001);
    client.user.SetSelectedTime(30);
    client.hangar.SetSelectedSlot(2);

    const HangarUpdateVerdict verdict = client.SendTo(&server);

    EXPECT_TRUE(verdict.accepted) << verdict.mismatch;
    EXPECT_STREQ(server.user.GetUsername(), "ann");
    EXPECT_STREQ(server.user.GetPassword(), "pw");
    EXPECT_EQ(server.user.GetKeyboardState(), 0);
    EXPECT_EQ(server.user.GetMouseState(), 0);
    EXPECT_EQ(server.user.GetMouseX(), 0.0f);
    EXPECT_EQ(server.user.GetMouseY(), 0.0f);
    EXPECT_EQ(server.user.GetSelectedObject(), 0u);
    EXPECT_EQ(server.user.GetSelectedTime(), 0u);
    EXPECT_EQ(server.hangar.GetSelectedSlot(), 2);
}
