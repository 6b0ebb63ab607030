/*
 * Tests the hangar rules: experience levels, ship and weapon prices, and the Try functions that
 * buy, sell, repair, improve skills and accept missions, each returning a HangarOutcome. The
 * fixture builds a pilot, a three-slot hangar and the start-up shop. It buys through a ShopBrowser
 * whose selected item is passed to TryBuyItem, as the shop's buttons do. Refused outcomes must
 * leave credits, stock and the hangar unchanged, and accepted ones must move exactly the credits
 * and items the prices predict. Ship prices in the cases scale a half price by condition, and
 * weapon prices scale a half pack price by the rounds left.
 */
#include "GameData/HangarRules.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ShopBrowser.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"

#include "RecordChecks.h"
#include "StartUpShop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// One hangar slot's contents; a type of 0 is the empty slot the tests use for "no ship".
struct Ship
{
    char type;
    float health;
    float shield;
    char pri_type;
    int pri_count;
    char sec_type;
    int sec_count;
};

// A pilot with 5000 credits at level 1, three empty slots with slot 0 selected, and the start-up shop.
class HangarRulesTest : public testing::Test
{
protected:
    // Looped tests call this again so each case starts from the same pilot and empty hangar; SetUp
    // does not touch the shop, so those loops also rebuild it.
    void SetUp() override
    {
        user.Initialize();
        user.SetCredits(5000);
        user.SetLevel(1);
        for (int slot = 0; slot < HANGAR_SLOTS; slot++)
            hangar.EmptySlot(slot);
        hangar.SetSelectedSlot(0);
    }

    // Writes every field of the slot, so a case fully overwrites whatever an earlier case left
    // there.
    void PutShip(const Ship& ship, int slot = 0)
    {
        hangar.SetShipType(slot, ship.type);
        hangar.SetShipHealth(slot, ship.health);
        hangar.SetShipShield(slot, ship.shield);
        hangar.SetPriWeaponType(slot, ship.pri_type);
        hangar.SetPriWeaponCount(slot, ship.pri_count);
        hangar.SetSecWeaponType(slot, ship.sec_type);
        hangar.SetSecWeaponCount(slot, ship.sec_count);
    }

    // Shows the shop's goods of this type, browsing as the shop's buttons do.
    void Choose(char type)
    {
        // Steps Next from no selection at most ITEM_SLOTS times until the goods match. A failed
        // ASSERT here ends only this helper, so the calling test goes on and its later
        // expectations fail as well.
        browser.Select(ShopBrowser::NOTHING);
        for (int i = 0; i < ITEM_SLOTS && browser.Type(shop) != type; i++)
            browser.Next(shop);
        ASSERT_EQ(browser.Type(shop), type) << "the shop has no goods of this type";
    }

    // Buys what the browser shows: a ship goes into the selected slot, and a weapon goes onto the
    // ship in that slot.
    HangarOutcome Buy() { return TryBuyItem(&user, &hangar, &shop, browser.Selected()); }

    UserData user;
    HangarData hangar;
    ItemDatabase shop = StartUpShop();
    ShopBrowser browser;
};

const Ship cheetah = {SHIP_CHEETAH, 1.0f, 1.0f, 0, 0, 0, 0};

// ---- levels ----

TEST(HangarRulesLevels, EachThresholdOfExperienceEarnsTheNextLevel)
{
    // Experience needed for levels 2 to 11. One point short of each threshold keeps the level
    // below: 2249 gives 1 and 2250 gives 2.
    const int thresholds[] = {2250, 5302, 9096, 13595, 18772, 24607, 31084, 38190, 45913, 54242};
    for (int i = 0; i < 10; i++)
    {
        EXPECT_EQ(GetCorrespondingLevel(thresholds[i] - 1), i + 1) << "just below " << thresholds[i];
        EXPECT_EQ(GetCorrespondingLevel(thresholds[i]), i + 2) << "at " << thresholds[i];
    }
}

TEST(HangarRulesLevels, LevelsRunFromOneToAHundred)
{
    // Negative experience still gives level 1 and a huge total stops at 100; 5301 is one point
    // short of the level-3 threshold.
    EXPECT_EQ(GetCorrespondingLevel(-50), 1);
    EXPECT_EQ(GetCorrespondingLevel(0), 1);
    EXPECT_EQ(GetCorrespondingLevel(5301), 2);
    EXPECT_EQ(GetCorrespondingLevel(100000000), 100);
}

// ---- prices ----

struct ShipPriceCase
{
    Ship ship;
    int sell;
    int health_repair;
    int shield_repair;
};

TEST_F(HangarRulesTest, ShipPricesFollowTheShipsHalfPriceAndCondition)
{
    // A Mammoth at half health sells for 12500, so its half price is 25000 and its health repair
    // is 0.5 x 25000 x 0.25 = 3125. A Cheetah (half price 500) at 0.333 sells for 166, its health
    // repair 0.667 x 500 x 0.25 truncates to 83, and its shield repair is 0.3 x 500 x 0.5 = 75.
    // Type 0 prices everything at 0.
    const ShipPriceCase cases[] = {
        {{SHIP_MAMMOTH, 0.5f, 1.0f, 0, 0, 0, 0}, 12500, 3125, 0},
        {{SHIP_MAMMOTH, 1.0f, 1.0f, 0, 0, 0, 0}, 25000, 0, 0},
        // trunc(0.8 x 7500 x 0.25) and (1 - 0) x 7500 x 0.5
        {{SHIP_BLACKBIRD, 0.2f, 0.0f, 0, 0, 0, 0}, 1500, 1500, 3750},
        {{SHIP_CHEETAH, 0.333f, 0.7f, 0, 0, 0, 0}, 166, 83, 75},
        {{0, 1.0f, 1.0f, 0, 0, 0, 0}, 0, 0, 0},
    };
    for (const ShipPriceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ship " << int(c.ship.type) << " health " << c.ship.health);
        PutShip(c.ship);
        EXPECT_EQ(GetShipSellPrice(&hangar, &shop), c.sell);
        EXPECT_EQ(GetHealthRepairPrice(&hangar, &shop), c.health_repair);
        EXPECT_EQ(GetShieldRepairPrice(&hangar, &shop), c.shield_repair);
    }
}

struct WeaponPriceCase
{
    char type;
    int rounds;
    int price;
};

TEST_F(HangarRulesTest, AWeaponSellsItsRoundsLeftAtHalfThePackPrice)
{
    // Prices are per round left: Flares 250 per 200 rounds, Lightbeams 1000 per 300 and Homing
    // missiles 75 each, so 7 give 525. In the last case, 3000000 rounds times 1000 is 3e9, which
    // is past INT_MAX if it were multiplied in int before the division.
    const WeaponPriceCase cases[] = {
        {WEAPON_FLARE, 150, 187}, // trunc(150 x 250 / 200)
        {WEAPON_FLARE, 200, 250},
        {WEAPON_LIGHTBEAMS, 300, 1000},
        {WEAPON_HOMING_MISSILE, 7, 525},
        {WEAPON_ANTARES_DRONE, 1, 250},
        {WEAPON_FLARE, 0, 0},
        {WEAPON_LIGHTBEAMS, 3000000, 10000000}, // many packs must not overflow on the way
    };
    for (const WeaponPriceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weapon " << int(c.type) << " rounds " << c.rounds);
        // One mount holds the weapon and the other stays empty, which checks that an empty mount
        // sells for 0 and that both mounts follow the same price rule.
        PutShip({SHIP_CHEETAH, 1.0f, 1.0f, c.type, c.rounds, 0, 0});
        EXPECT_EQ(GetPrimaryWeaponSellPrice(&hangar, &shop), c.price);
        EXPECT_EQ(GetSecondaryWeaponSellPrice(&hangar, &shop), 0);
        PutShip({SHIP_CHEETAH, 1.0f, 1.0f, 0, 0, c.type, c.rounds});
        EXPECT_EQ(GetSecondaryWeaponSellPrice(&hangar, &shop), c.price);
        EXPECT_EQ(GetPrimaryWeaponSellPrice(&hangar, &shop), 0);
    }
}

// ---- buying ----

TEST_F(HangarRulesTest, BuyingAShipPutsItNewIntoTheSelectedSlotForItsFullPrice)
{
    // Exactly the Cheetah's full price, so a balance of 0 shows that nothing more was taken.
    user.SetCredits(1000);
    hangar.SetSelectedSlot(1);
    Choose(SHIP_CHEETAH);

    EXPECT_EQ(Buy(), HangarOutcome::ITEM_BOUGHT);
    EXPECT_EQ(user.GetCredits(), 0);
    // One Cheetah has left the shop's stock.
    EXPECT_EQ(browser.Count(shop), 19);
    EXPECT_EQ(hangar.GetShipType(1), SHIP_CHEETAH);
    EXPECT_EQ(hangar.GetShipHealth(1), 1.0f);
    // A new ship comes with a full hull and full cells but no shield and no weapons; slot 0, which
    // is not selected, stays empty.
    EXPECT_EQ(hangar.GetShipShield(1), 0.0f);
    EXPECT_EQ(hangar.GetShipCells(1), 1.0f);
    EXPECT_EQ(hangar.GetPriWeaponType(1), 0);
    EXPECT_EQ(hangar.GetSecWeaponType(1), 0);
    EXPECT_EQ(hangar.GetShipType(0), 0);
}

struct RefusedPurchase
{
    const char* what;
    int credits;
    Ship ship_in_slot;
    char goods;
    int stock; // -1 leaves the shop's stock
    HangarOutcome outcome;
};

TEST_F(HangarRulesTest, ARefusedPurchaseChangesNothing)
{
    const Ship no_ship = {0, 1.0f, 1.0f, 0, 0, 0, 0};
    // "sold out and too dear" shows that a sold-out item is refused as not available even with 0
    // credits. "third weapon" carries two different weapons, so neither mount can be topped up.
    const RefusedPurchase cases[] = {
        {"one credit short", 999, no_ship, SHIP_CHEETAH, -1, HangarOutcome::NOT_ENOUGH_CREDITS},
        {"sold out", 100000, no_ship, SHIP_MAMMOTH, 0, HangarOutcome::ITEM_NOT_AVAILABLE},
        {"sold out and too dear", 0, no_ship, SHIP_MAMMOTH, 0, HangarOutcome::ITEM_NOT_AVAILABLE},
        {"weapon without a ship", 5000, no_ship, WEAPON_FLARE, -1, HangarOutcome::NO_SHIP_FOR_WEAPON},
        {"ship into a full slot", 5000, cheetah, SHIP_CHEETAH, -1, HangarOutcome::SLOT_NOT_EMPTY},
        {"third weapon",
         5000,
         {SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_LIGHTBEAMS, 300, WEAPON_HOMING_MISSILE, 10},
         WEAPON_FLARE,
         -1,
         HangarOutcome::TWO_WEAPONS_ALREADY},
        {"creature's weapon", 5000, cheetah, WEAPON_THORNBACK_SHOT, -1, HangarOutcome::ITEM_NOT_AVAILABLE},
    };
    for (const RefusedPurchase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case changes credits, slot 0 and the shop's stock, so the fixture and the shop are
        // rebuilt before it.
        SetUp();
        shop = StartUpShop();
        // The creature's weapon is never on sale; put it where the Flares are.
        if (c.goods == WEAPON_THORNBACK_SHOT)
            shop.SetItemType(11, WEAPON_THORNBACK_SHOT);
        user.SetCredits(c.credits);
        PutShip(c.ship_in_slot);
        Choose(c.goods);
        if (c.stock >= 0)
            shop.SetItemCount(browser.Selected(), c.stock);
        // The copies are taken after the setup, so the comparison covers only what Buy itself
        // changes.
        const HangarData hangar_before = hangar;
        const int stock_before = browser.Count(shop);

        EXPECT_EQ(Buy(), c.outcome);
        EXPECT_FALSE(IsAccepted(c.outcome));
        EXPECT_EQ(user.GetCredits(), c.credits);
        EXPECT_EQ(browser.Count(shop), stock_before);
        ExpectSameHangar(hangar, hangar_before);
    }
}

TEST_F(HangarRulesTest, WithNothingSelectedInTheShopNothingIsForSale)
{
    PutShip(cheetah);
    browser.Select(ShopBrowser::NOTHING);
    // With NOTHING selected, the purchase is refused even though a ship and credits are there.
    EXPECT_EQ(Buy(), HangarOutcome::ITEM_NOT_AVAILABLE);
    EXPECT_EQ(user.GetCredits(), 5000);
}

struct WeaponPurchase
{
    Ship ship;
    char goods;
    char expected_pri_type;
    int expected_pri_count;
    char expected_sec_type;
    int expected_sec_count;
};

TEST_F(HangarRulesTest, AWeaponTopsUpTheSameWeaponElseTakesTheFirstFreeMount)
{
    // Flares come in packs of 200 and Homing missiles in packs of 10. A purchase tops up the mount
    // that already holds that weapon (5 + 10 = 15, 50 + 200 = 250). Otherwise it fills the primary
    // if free, else the secondary.
    const WeaponPurchase cases[] = {
        {cheetah, WEAPON_HOMING_MISSILE, WEAPON_HOMING_MISSILE, 10, 0, 0},
        {{SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_LIGHTBEAMS, 300, 0, 0},
         WEAPON_FLARE,
         WEAPON_LIGHTBEAMS,
         300,
         WEAPON_FLARE,
         200},
        {{SHIP_CHEETAH, 1.0f, 1.0f, 0, 0, WEAPON_ANTARES_DRONE, 4},
         WEAPON_FLARE,
         WEAPON_FLARE,
         200,
         WEAPON_ANTARES_DRONE,
         4},
        {{SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_HOMING_MISSILE, 5, WEAPON_FLARE, 50},
         WEAPON_HOMING_MISSILE,
         WEAPON_HOMING_MISSILE,
         15,
         WEAPON_FLARE,
         50},
        {{SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_LIGHTBEAMS, 10, WEAPON_FLARE, 50},
         WEAPON_FLARE,
         WEAPON_LIGHTBEAMS,
         10,
         WEAPON_FLARE,
         250},
        // The same weapon on both mounts: the primary is topped up.
        {{SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_FLARE, 1, WEAPON_FLARE, 2},
         WEAPON_FLARE,
         WEAPON_FLARE,
         201,
         WEAPON_FLARE,
         2},
    };
    for (const WeaponPurchase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "buying " << int(c.goods) << " for a ship with " << int(c.ship.pri_type)
                                        << " and " << int(c.ship.sec_type));
        SetUp();
        shop = StartUpShop();
        PutShip(c.ship);
        Choose(c.goods);
        // Read before buying, because the purchase lowers the stock and the credits are checked
        // against this price.
        const int price = browser.Value(shop);
        const int stock = browser.Count(shop);

        EXPECT_EQ(Buy(), HangarOutcome::ITEM_BOUGHT);
        EXPECT_EQ(hangar.GetPriWeaponType(0), c.expected_pri_type);
        EXPECT_EQ(hangar.GetPriWeaponCount(0), c.expected_pri_count);
        EXPECT_EQ(hangar.GetSecWeaponType(0), c.expected_sec_type);
        EXPECT_EQ(hangar.GetSecWeaponCount(0), c.expected_sec_count);
        EXPECT_EQ(user.GetCredits(), 5000 - price);
        EXPECT_EQ(browser.Count(shop), stock - 1);
    }
}

TEST_F(HangarRulesTest, SecondFlaresBesideLightbeamsAddAPackToTheSecondary)
{
    // Two Flare packs cost 1000 in all, so one costs 500. The first takes the free secondary and
    // the second tops it up to 400, leaving the Lightbeams alone.
    PutShip({SHIP_BLACKBIRD, 1.0f, 1.0f, WEAPON_LIGHTBEAMS, 300, 0, 0});
    Choose(WEAPON_FLARE);
    EXPECT_EQ(Buy(), HangarOutcome::ITEM_BOUGHT);
    EXPECT_EQ(Buy(), HangarOutcome::ITEM_BOUGHT);
    EXPECT_EQ(hangar.GetSecWeaponType(0), WEAPON_FLARE);
    EXPECT_EQ(hangar.GetSecWeaponCount(0), 400);
    EXPECT_EQ(hangar.GetPriWeaponCount(0), 300);
    EXPECT_EQ(user.GetCredits(), 4000);
}

// ---- selling and repairing ----

TEST_F(HangarRulesTest, SellingAShipPaysForItsHullAndEmptiesTheSlotWeaponsAndAll)
{
    hangar.SetSelectedSlot(2);
    // A Mammoth at half health sells for 12500 whatever its shield and weapons. Only slot 2 is
    // emptied; the Cheetah in slot 0 must stay.
    PutShip({SHIP_MAMMOTH, 0.5f, 0.25f, WEAPON_LIGHTBEAMS, 300, WEAPON_FLARE, 200}, 2);
    PutShip(cheetah, 0);
    HangarData expected = hangar;
    expected.EmptySlot(2);

    EXPECT_EQ(TrySellShip(&user, &hangar, &shop), HangarOutcome::ITEM_SOLD);
    EXPECT_EQ(user.GetCredits(), 5000 + 12500);
    ExpectSameHangar(hangar, expected);

    // The slot is now empty, so a second sale is refused and pays nothing.
    EXPECT_EQ(TrySellShip(&user, &hangar, &shop), HangarOutcome::ITEM_NOT_AVAILABLE);
    EXPECT_EQ(user.GetCredits(), 17500);
}

struct RepairCase
{
    const char* what;
    Ship ship;
    int credits;
    HangarOutcome health_outcome;
    int credits_after_health;
    HangarOutcome shield_outcome;
    int credits_after_shield;
};

TEST_F(HangarRulesTest, RepairsCostTheMissingFractionAndNeedTheCredits)
{
    const Ship blackbird = {SHIP_BLACKBIRD, 0.2f, 0.0f, 0, 0, 0, 0};
    // A Blackbird at 0.2 health and no shield needs 1500 for the hull and 3750 for the shield,
    // 5250 in all. 5249 pays the hull and is then 1 short; 1499 is refused at once. A full ship
    // repairs for 0 and still counts as repaired.
    const RepairCase cases[] = {
        {"enough for both", blackbird, 5250, HangarOutcome::SHIP_REPAIRED, 3750, HangarOutcome::SHIELD_REPAIRED, 0},
        {"one short for the shield", blackbird, 5249, HangarOutcome::SHIP_REPAIRED, 3749,
         HangarOutcome::NOT_ENOUGH_CREDITS, 3749},
        {"one short for the hull", blackbird, 1499, HangarOutcome::NOT_ENOUGH_CREDITS, 1499,
         HangarOutcome::NOT_ENOUGH_CREDITS, 1499},
        {"nothing to repair is free", cheetah, 0, HangarOutcome::SHIP_REPAIRED, 0, HangarOutcome::SHIELD_REPAIRED, 0},
        {"no ship",
         {0, 0.2f, 0.0f, 0, 0, 0, 0},
         5000,
         HangarOutcome::ITEM_NOT_AVAILABLE,
         5000,
         HangarOutcome::ITEM_NOT_AVAILABLE,
         5000},
    };
    for (const RepairCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutShip(c.ship);
        user.SetCredits(c.credits);

        EXPECT_EQ(TryRepairHealth(&user, &hangar, &shop), c.health_outcome);
        EXPECT_EQ(user.GetCredits(), c.credits_after_health);
        // A refused repair leaves the value as it was; an accepted one restores it to 1.
        EXPECT_EQ(hangar.GetShipHealth(0), IsAccepted(c.health_outcome) ? 1.0f : c.ship.health);

        EXPECT_EQ(TryRepairShield(&user, &hangar, &shop), c.shield_outcome);
        EXPECT_EQ(user.GetCredits(), c.credits_after_shield);
        EXPECT_EQ(hangar.GetShipShield(0), IsAccepted(c.shield_outcome) ? 1.0f : c.ship.shield);
    }
}

TEST_F(HangarRulesTest, RecordsEditedByHandGiveSensiblePricesAndNoOverflow)
{
    // The server works these rules on every update, whatever an operator wrote into an account file.
    const struct
    {
        const char* what;
        float health;
        int credits;
        int sell_price;
    } cases[] = {
        {"a hull that is not a number sells for nothing", NAN, 5000, 0},
        {"an enormous hull sells for all an int holds, and the balance stops at its top", 1e30f, 0, INT_MAX},
        {"credits at their top stay there", 1.0f, MAX_PROGRESS, 7500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PutShip({SHIP_BLACKBIRD, c.health, 1.0f, 0, 0, 0, 0});
        user.SetCredits(c.credits);
        // NaN health is expected to price at 0, and 1e30 to clamp to INT_MAX.
        EXPECT_EQ(GetShipSellPrice(&hangar, &shop), c.sell_price);
        EXPECT_EQ(TrySellShip(&user, &hangar, &shop), HangarOutcome::ITEM_SOLD);
        // The expected balance is summed in long long so the test itself cannot overflow, then
        // capped at MAX_PROGRESS; 0 + INT_MAX and MAX_PROGRESS + 7500 both end there.
        EXPECT_EQ(user.GetCredits(), int(std::min<long long>(MAX_PROGRESS, (long long)c.credits + c.sell_price)));
    }
    // A hugely negative hull makes the missing fraction huge, so the repair price clamps to
    // INT_MAX and no balance can pay it.
    PutShip({SHIP_BLACKBIRD, -1e30f, 1.0f, 0, 0, 0, 0});
    user.SetCredits(5000);
    EXPECT_EQ(GetHealthRepairPrice(&hangar, &shop), INT_MAX);
    EXPECT_EQ(TryRepairHealth(&user, &hangar, &shop), HangarOutcome::NOT_ENOUGH_CREDITS);
}

TEST_F(HangarRulesTest, SellingAWeaponPaysForItsRoundsAndEmptiesOnlyThatMount)
{
    PutShip({SHIP_CHEETAH, 1.0f, 1.0f, WEAPON_FLARE, 150, WEAPON_HOMING_MISSILE, 4});

    // 150 Flares sell for trunc(150 x 250 / 200) = 187 and 4 Homing missiles for 4 x 75 = 300.
    // Each sale empties only its own mount and leaves the ship in place.
    EXPECT_EQ(TrySellPrimaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_SOLD);
    EXPECT_EQ(user.GetCredits(), 5000 + 187);
    EXPECT_EQ(hangar.GetPriWeaponType(0), 0);
    EXPECT_EQ(hangar.GetPriWeaponCount(0), 0);
    EXPECT_EQ(hangar.GetSecWeaponType(0), WEAPON_HOMING_MISSILE);
    EXPECT_EQ(hangar.GetSecWeaponCount(0), 4);
    EXPECT_EQ(TrySellPrimaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_NOT_AVAILABLE);

    EXPECT_EQ(TrySellSecondaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_SOLD);
    EXPECT_EQ(user.GetCredits(), 5000 + 187 + 300);
    EXPECT_EQ(hangar.GetSecWeaponType(0), 0);
    EXPECT_EQ(hangar.GetSecWeaponCount(0), 0);
    EXPECT_EQ(TrySellSecondaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_NOT_AVAILABLE);
    EXPECT_EQ(user.GetCredits(), 5487);
    EXPECT_EQ(hangar.GetShipType(0), SHIP_CHEETAH);
}

TEST_F(HangarRulesTest, AnEmptySlotHasNoWeaponToSell)
{
    // Whatever stale weapon fields an empty slot holds, there is no ship to take them from.
    PutShip({0, 1.0f, 1.0f, WEAPON_FLARE, 200, WEAPON_FLARE, 200});
    // Both sales are refused and the stale count stays at 200, so nothing is cleared either.
    EXPECT_EQ(TrySellPrimaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_NOT_AVAILABLE);
    EXPECT_EQ(TrySellSecondaryWeapon(&user, &hangar, &shop), HangarOutcome::ITEM_NOT_AVAILABLE);
    EXPECT_EQ(user.GetCredits(), 5000);
    EXPECT_EQ(hangar.GetPriWeaponCount(0), 200);
}

// ---- skills, missions, slots ----

struct SkillCase
{
    // Pairs each improve function with the outcome it reports and the getter of the skill it
    // raises, so one loop checks all three.
    HangarOutcome (*improve)(UserData*);
    HangarOutcome improved;
    int (UserData::*skill)() const;
};

TEST_F(HangarRulesTest, OneSkillPointPerLevelEarned)
{
    const SkillCase cases[] = {
        {TryImproveAttack, HangarOutcome::ATTACK_IMPROVED, &UserData::GetAttack},
        {TryImproveDefence, HangarOutcome::DEFENCE_IMPROVED, &UserData::GetDefence},
        {TryImproveSpeed, HangarOutcome::SPEED_IMPROVED, &UserData::GetSpeed},
    };
    for (const SkillCase& c : cases)
    {
        SCOPED_TRACE(GetHangarMessage(c.improved));
        // Experience 5301 is level 2, one above the stored level, so exactly one improvement is
        // allowed and it brings the stored level up to 2.
        user.SetExperience(5301); // earns level 2
        user.SetLevel(1);
        user.SetAttack(3);
        user.SetDefence(3);
        user.SetSpeed(3);

        EXPECT_EQ(c.improve(&user), c.improved);
        EXPECT_EQ((user.*c.skill)(), 4);
        EXPECT_EQ(user.GetAttack() + user.GetDefence() + user.GetSpeed(), 10) << "only one skill grows";
        EXPECT_EQ(user.GetLevel(), 2);

        // The stored level now matches the experience, so a second attempt is refused and changes
        // nothing.
        EXPECT_EQ(c.improve(&user), HangarOutcome::MUST_LEVEL_UP);
        EXPECT_EQ((user.*c.skill)(), 4);
        EXPECT_EQ(user.GetLevel(), 2);
    }
}

TEST_F(HangarRulesTest, AcceptingAMissionStartsItAndMissionZeroIsRefused)
{
    // Preset values let the refusal show that it leaves the mission untouched; accepting sets the
    // new id and resets the state to 0.
    user.SetMissionID(2);
    user.SetMissionState(3);
    EXPECT_EQ(TryAcceptMission(&user, 0), HangarOutcome::NO_MISSION_OFFERED);
    EXPECT_EQ(user.GetMissionID(), 2);
    EXPECT_EQ(user.GetMissionState(), 3);

    EXPECT_EQ(TryAcceptMission(&user, 4), HangarOutcome::MISSION_ACCEPTED);
    EXPECT_EQ(user.GetMissionID(), 4);
    EXPECT_EQ(user.GetMissionState(), 0);
}

TEST(HangarRulesSlots, PreviousAndNextShipTurnOppositeWaysRoundTheThreeSlots)
{
    // Expected slot after one step from slots 0, 1 and 2: previous counts up and wraps 2 to 0,
    // next counts down and wraps 0 to 2.
    const int after_previous[] = {1, 2, 0};
    const int after_next[] = {2, 0, 1};
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
    {
        HangarData hangar;
        hangar.SetSelectedSlot(char(slot));
        SelectPreviousShip(&hangar);
        EXPECT_EQ(hangar.GetSelectedSlot(), after_previous[slot]) << "previous from " << slot;
        hangar.SetSelectedSlot(char(slot));
        SelectNextShip(&hangar);
        EXPECT_EQ(hangar.GetSelectedSlot(), after_next[slot]) << "next from " << slot;
    }
}

// ---- messages ----

struct MessageCase
{
    HangarOutcome outcome;
    const char* text;
    bool accepted;
};

TEST(HangarRulesMessages, EachOutcomeHasTheGamesLine)
{
    // Each outcome's text and whether IsAccepted counts it as success; the mission line keeps a %s
    // placeholder.
    const MessageCase cases[] = {
        {HangarOutcome::ITEM_NOT_AVAILABLE, "Item is not available.", false},
        {HangarOutcome::NOT_ENOUGH_CREDITS, "Not enough credits.", false},
        {HangarOutcome::NO_SHIP_FOR_WEAPON, "Choose a ship to buy a weapon.", false},
        {HangarOutcome::TWO_WEAPONS_ALREADY, "Ship already has two weapons.", false},
        {HangarOutcome::SLOT_NOT_EMPTY, "Choose an empty slot to buy a ship.", false},
        {HangarOutcome::ITEM_BOUGHT, "Item bought.", true},
        {HangarOutcome::ITEM_SOLD, "Item sold.", true},
        {HangarOutcome::SHIP_REPAIRED, "Ship has been repaired.", true},
        {HangarOutcome::SHIELD_REPAIRED, "Shield has been repaired.", true},
        {HangarOutcome::ATTACK_IMPROVED, "Improved attack skill.", true},
        {HangarOutcome::DEFENCE_IMPROVED, "Improved defense skill.", true},
        {HangarOutcome::SPEED_IMPROVED, "Improved speed skill.", true},
        {HangarOutcome::MUST_LEVEL_UP, "You have to level-up.", false},
        {HangarOutcome::NO_MISSION_OFFERED, "Are you nuts?", false},
        {HangarOutcome::MISSION_ACCEPTED, "%s Mission Accepted.", true},
    };
    for (const MessageCase& c : cases)
    {
        EXPECT_STREQ(GetHangarMessage(c.outcome), c.text);
        EXPECT_EQ(IsAccepted(c.outcome), c.accepted) << c.text;
    }
}
} // namespace
