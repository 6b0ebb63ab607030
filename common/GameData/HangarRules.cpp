/*
 * Carries out the hangar's shop, repair, skill and mission actions on a player's records and on
 * the shared shop stock. Each public Try function checks its rule against the selected slot. Only
 * when the rule passes does it change the hangar, the credits and the stock, and it returns an
 * outcome that IsAccepted and GetHangarMessage turn into a verdict and a status line. The two
 * weapon mounts and the three skills each go through one helper that takes a table of member
 * pointers, so primary and secondary, or attack, defence and speed, follow the same path. Prices
 * are worked out in floating point or 64-bit and pass through ToCredits, so an out-of-range value
 * becomes the nearest int.
 */
#include "GameData/HangarRules.h"

#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace
{

// A ship's two weapon mounts differ only in which fields they use.
struct WeaponMount
{
    // Member pointers into HangarData, each called with a slot index; the helpers call them
    // through ->* on PRIMARY_MOUNT or SECONDARY_MOUNT.
    char (HangarData::*get_type)(int) const;
    void (HangarData::*set_type)(int, char);
    int (HangarData::*get_count)(int) const;
    void (HangarData::*set_count)(int, int);
};

constexpr WeaponMount PRIMARY_MOUNT = {&HangarData::GetPriWeaponType, &HangarData::SetPriWeaponType,
                                       &HangarData::GetPriWeaponCount, &HangarData::SetPriWeaponCount};
constexpr WeaponMount SECONDARY_MOUNT = {&HangarData::GetSecWeaponType, &HangarData::SetSecWeaponType,
                                         &HangarData::GetSecWeaponCount, &HangarData::SetSecWeaponCount};

// A pilot skill's getter and setter on UserData, and the outcome reported when the skill rises by
// one.
struct Skill
{
    int (UserData::*get)() const;
    void (UserData::*set)(int);
    HangarOutcome improved;
};

// The server works these rules on every hangar update, also on records an operator edited by hand: a hull of
// 1e30 or not a number must not become an undefined conversion or a sum beyond what an int holds.
int ToCredits(double amount)
{
    if (std::isnan(amount))
        return 0;
    // Clamping in double before the conversion keeps the cast defined; the conversion then
    // truncates toward zero, so 1499.9 gives 1499 and 1e30 gives INT_MAX.
    return int(std::max(double(INT_MIN), std::min(amount, double(INT_MAX))));
}

char SelectedShip(const HangarData* hangar)
{
    return hangar->GetShipType(hangar->GetSelectedSlot());
}

// What the shop pays for the selected ship at full health; 0 for an empty slot.
int SelectedShipValue(const HangarData* hangar, const ItemDatabase* items)
{
    const char ship = SelectedShip(hangar);
    // The char overload of GetItemValue is chosen here, so this is half the list price of the
    // first shop index holding the ship's code.
    return ship == 0 ? 0 : items->GetItemValue(ship);
}

int WeaponSellPrice(const HangarData* hangar, const ItemDatabase* items, const WeaponMount& mount)
{
    const int slot = hangar->GetSelectedSlot();
    const char type = (hangar->*mount.get_type)(slot);
    // Pack is 0 for a code with no pack size, an empty mount included; that makes the price 0 and
    // avoids dividing by zero.
    const int pack = ItemDatabase::ItemBuyCount(type);
    if (SelectedShip(hangar) == 0 || pack == 0)
        return 0;
    // Many packs of an expensive weapon would overflow an int before the division.
    const int64_t paid = int64_t((hangar->*mount.get_count)(slot)) * items->GetItemValue(type) / pack;
    // Worked example: 100 flares left, with a list price of 1000 that GetItemValue(char) halves to
    // 500, gives 100 * 500 / 200 = 250 credits.
    return ToCredits(double(paid));
}

HangarOutcome BuyWeapon(UserData* user, HangarData* hangar, ItemDatabase* items, int index, const WeaponMount& mount)
{
    const int slot = hangar->GetSelectedSlot();
    const char type = items->GetItemType(index);
    (hangar->*mount.set_type)(slot, type);
    // Rounds are added to the mount's current count and capped at MAX_ROUNDS; the sum is taken in
    // 64 bits so it cannot overflow before the cap.
    const int64_t rounds = int64_t((hangar->*mount.get_count)(slot)) + ItemDatabase::ItemBuyCount(type);
    (hangar->*mount.set_count)(slot, int(std::min(rounds, int64_t(MAX_ROUNDS))));
    // The int overload is used here, so the buyer pays the full list price at index, while selling
    // pays back through the halved char overload.
    user->AddCredits(-items->GetItemValue(index));
    items->TakeOne(index);
    return HangarOutcome::ITEM_BOUGHT;
}

HangarOutcome BuyWeaponOnSelectedShip(UserData* user, HangarData* hangar, ItemDatabase* items, int index)
{
    const int slot = hangar->GetSelectedSlot();
    if (hangar->GetShipType(slot) == 0)
        return HangarOutcome::NO_SHIP_FOR_WEAPON;
    // More of a weapon the ship carries tops it up; a new weapon takes a free mount, the primary first.
    const char type = items->GetItemType(index);
    if (hangar->GetPriWeaponType(slot) == type)
        return BuyWeapon(user, hangar, items, index, PRIMARY_MOUNT);
    if (hangar->GetSecWeaponType(slot) == type)
        return BuyWeapon(user, hangar, items, index, SECONDARY_MOUNT);
    if (hangar->GetPriWeaponType(slot) == 0)
        return BuyWeapon(user, hangar, items, index, PRIMARY_MOUNT);
    if (hangar->GetSecWeaponType(slot) == 0)
        return BuyWeapon(user, hangar, items, index, SECONDARY_MOUNT);
    return HangarOutcome::TWO_WEAPONS_ALREADY;
}

HangarOutcome BuyShipIntoSelectedSlot(UserData* user, HangarData* hangar, ItemDatabase* items, int index)
{
    const int slot = hangar->GetSelectedSlot();
    if (hangar->GetShipType(slot) != 0)
        return HangarOutcome::SLOT_NOT_EMPTY;
    // A new ship leaves the shop with its hull whole and its shield down.
    hangar->EmptySlot(slot);
    hangar->SetShipType(slot, items->GetItemType(index));
    hangar->SetShipShield(slot, 0.0f);
    user->AddCredits(-items->GetItemValue(index));
    items->TakeOne(index);
    return HangarOutcome::ITEM_BOUGHT;
}

// The caller works out price from the current damage beforehand; the part is set to 1.0, whole,
// only after the slot and credit checks pass, and credits fall by exactly that price.
HangarOutcome Repair(UserData* user, HangarData* hangar, int price, void (HangarData::*set_part)(int, float),
                     HangarOutcome repaired)
{
    if (SelectedShip(hangar) == 0)
        return HangarOutcome::ITEM_NOT_AVAILABLE;
    if (user->GetCredits() < price)
        return HangarOutcome::NOT_ENOUGH_CREDITS;
    (hangar->*set_part)(hangar->GetSelectedSlot(), 1.0f);
    user->AddCredits(-price);
    return repaired;
}

HangarOutcome SellWeapon(UserData* user, HangarData* hangar, const ItemDatabase* items, const WeaponMount& mount)
{
    const int slot = hangar->GetSelectedSlot();
    if (hangar->GetShipType(slot) == 0 || (hangar->*mount.get_type)(slot) == 0)
        return HangarOutcome::ITEM_NOT_AVAILABLE;
    // Payment must come before the mount is cleared, because WeaponSellPrice reads the mount's
    // type and count; clearing first would pay 0.
    user->AddCredits(WeaponSellPrice(hangar, items, mount));
    (hangar->*mount.set_type)(slot, 0);
    (hangar->*mount.set_count)(slot, 0);
    return HangarOutcome::ITEM_SOLD;
}

HangarOutcome ImproveSkill(UserData* user, const Skill& skill)
{
    // `level` counts the points spent plus one.
    if (GetCorrespondingLevel(user->GetExperience()) <= user->GetLevel())
        return HangarOutcome::MUST_LEVEL_UP;
    (user->*skill.set)((user->*skill.get)() + 1);
    // Level rises with each point spent, so the next call succeeds only if experience has earned a
    // still higher level.
    user->SetLevel(user->GetLevel() + 1);
    return skill.improved;
}
} // namespace

bool IsAccepted(HangarOutcome outcome)
{
    // Only the successful outcomes return true; every refusal, MUST_LEVEL_UP and
    // NO_MISSION_OFFERED included, falls to default.
    switch (outcome)
    {
    case HangarOutcome::ITEM_BOUGHT:
    case HangarOutcome::ITEM_SOLD:
    case HangarOutcome::SHIP_REPAIRED:
    case HangarOutcome::SHIELD_REPAIRED:
    case HangarOutcome::ATTACK_IMPROVED:
    case HangarOutcome::DEFENCE_IMPROVED:
    case HangarOutcome::SPEED_IMPROVED:
    case HangarOutcome::MISSION_ACCEPTED: return true;
    default: return false;
    }
}

const char* GetHangarMessage(HangarOutcome outcome)
{
    switch (outcome)
    {
    case HangarOutcome::ITEM_NOT_AVAILABLE: return "Item is not available.";
    case HangarOutcome::NOT_ENOUGH_CREDITS: return "Not enough credits.";
    case HangarOutcome::NO_SHIP_FOR_WEAPON: return "Choose a ship to buy a weapon.";
    case HangarOutcome::TWO_WEAPONS_ALREADY: return "Ship already has two weapons.";
    case HangarOutcome::SLOT_NOT_EMPTY: return "Choose an empty slot to buy a ship.";
    case HangarOutcome::ITEM_BOUGHT: return "Item bought.";
    case HangarOutcome::ITEM_SOLD: return "Item sold.";
    case HangarOutcome::SHIP_REPAIRED: return "Ship has been repaired.";
    case HangarOutcome::SHIELD_REPAIRED: return "Shield has been repaired.";
    case HangarOutcome::ATTACK_IMPROVED: return "Improved attack skill.";
    case HangarOutcome::DEFENCE_IMPROVED: return "Improved defense skill.";
    case HangarOutcome::SPEED_IMPROVED: return "Improved speed skill.";
    case HangarOutcome::MUST_LEVEL_UP: return "You have to level-up.";
    case HangarOutcome::NO_MISSION_OFFERED: return "Are you nuts?";
    case HangarOutcome::MISSION_ACCEPTED: return "%s Mission Accepted.";
    }
    // Reached only for a value outside the listed enumerators, which gets an empty line.
    return "";
}

int GetCorrespondingLevel(int experience)
{
    int needed = 0;
    for (int level = 1; level < MAX_PILOT_LEVEL; level++)
    {
        // Each level adds int(level^0.85 * 1000 + 1250) to a running threshold: level 1 needs
        // 2250, and level 2 adds 3052 for a total of 5302. So 0 to 2249 experience is level 1,
        // 2250 to 5301 is level 2, and negative experience is level 1.
        needed += int(pow(double(level), 0.85) * 1000 + 1250);
        if (needed > experience)
            return level;
    }
    // Experience at or past every threshold gives MAX_PILOT_LEVEL.
    return MAX_PILOT_LEVEL;
}

int GetShipSellPrice(const HangarData* hangar, const ItemDatabase* items)
{
    // Half the list price scaled by the hull left: if SelectedShipValue is 4000 and health is 0.5,
    // the ship sells for 2000.
    return ToCredits(float(SelectedShipValue(hangar, items)) * hangar->GetShipHealth(hangar->GetSelectedSlot()));
}

int GetHealthRepairPrice(const HangarData* hangar, const ItemDatabase* items)
{
    // The missing fraction is taken in float: a Blackbird at 0.2 must cost exactly 1500.
    const float missing = 1.0f - hangar->GetShipHealth(hangar->GetSelectedSlot());
    return ToCredits(missing * float(SelectedShipValue(hangar, items)) * 0.25f);
}

int GetShieldRepairPrice(const HangarData* hangar, const ItemDatabase* items)
{
    const float missing = 1.0f - hangar->GetShipShield(hangar->GetSelectedSlot());
    // The shield is charged at half the ship value per missing unit, twice the hull rate, so a
    // shield at 0 costs half the ship value.
    return ToCredits(missing * float(SelectedShipValue(hangar, items)) * 0.5f);
}

int GetPrimaryWeaponSellPrice(const HangarData* hangar, const ItemDatabase* items)
{
    return WeaponSellPrice(hangar, items, PRIMARY_MOUNT);
}

int GetSecondaryWeaponSellPrice(const HangarData* hangar, const ItemDatabase* items)
{
    return WeaponSellPrice(hangar, items, SECONDARY_MOUNT);
}

HangarOutcome TryBuyItem(UserData* user, HangarData* hangar, ItemDatabase* items, int index)
{
    // An index outside 0 to ITEM_SLOTS - 1, such as ShopBrowser's NOTHING of -1, is refused before
    // any array is read.
    if (index < 0 || index >= ITEM_SLOTS)
        return HangarOutcome::ITEM_NOT_AVAILABLE;
    const char type = items->GetItemType(index);
    // The shop only ever offers ships and the four shop weapons; anything else cannot be bought.
    if (items->GetItemCount(index) <= 0 || (!IsShipType(type) && !IsShipWeaponType(type)))
        return HangarOutcome::ITEM_NOT_AVAILABLE;
    // Credits are compared with the full list price at index, the same amount the buy helpers
    // deduct; credits equal to the price are enough.
    if (items->GetItemValue(index) > user->GetCredits())
        return HangarOutcome::NOT_ENOUGH_CREDITS;
    if (IsShipWeaponType(type))
        return BuyWeaponOnSelectedShip(user, hangar, items, index);
    return BuyShipIntoSelectedSlot(user, hangar, items, index);
}

HangarOutcome TrySellShip(UserData* user, HangarData* hangar, const ItemDatabase* items)
{
    if (SelectedShip(hangar) == 0)
        return HangarOutcome::ITEM_NOT_AVAILABLE;
    // The weapons go with the ship and are not paid for.
    user->AddCredits(GetShipSellPrice(hangar, items));
    // The sale is paid before the slot is emptied, because GetShipSellPrice reads the slot's ship
    // type and health.
    hangar->EmptySlot(hangar->GetSelectedSlot());
    return HangarOutcome::ITEM_SOLD;
}

HangarOutcome TryRepairHealth(UserData* user, HangarData* hangar, const ItemDatabase* items)
{
    return Repair(user, hangar, GetHealthRepairPrice(hangar, items), &HangarData::SetShipHealth,
                  HangarOutcome::SHIP_REPAIRED);
}

HangarOutcome TryRepairShield(UserData* user, HangarData* hangar, const ItemDatabase* items)
{
    return Repair(user, hangar, GetShieldRepairPrice(hangar, items), &HangarData::SetShipShield,
                  HangarOutcome::SHIELD_REPAIRED);
}

HangarOutcome TrySellPrimaryWeapon(UserData* user, HangarData* hangar, const ItemDatabase* items)
{
    return SellWeapon(user, hangar, items, PRIMARY_MOUNT);
}

HangarOutcome TrySellSecondaryWeapon(UserData* user, HangarData* hangar, const ItemDatabase* items)
{
    return SellWeapon(user, hangar, items, SECONDARY_MOUNT);
}

HangarOutcome TryImproveAttack(UserData* user)
{
    return ImproveSkill(user, {&UserData::GetAttack, &UserData::SetAttack, HangarOutcome::ATTACK_IMPROVED});
}

HangarOutcome TryImproveDefence(UserData* user)
{
    return ImproveSkill(user, {&UserData::GetDefence, &UserData::SetDefence, HangarOutcome::DEFENCE_IMPROVED});
}

HangarOutcome TryImproveSpeed(UserData* user)
{
    return ImproveSkill(user, {&UserData::GetSpeed, &UserData::SetSpeed, HangarOutcome::SPEED_IMPROVED});
}

HangarOutcome TryAcceptMission(UserData* user, int available_mission)
{
    if (available_mission == 0)
        return HangarOutcome::NO_MISSION_OFFERED;
    user->SetMissionID(available_mission);
    // State 0 starts the mission fresh; Mission::GetMissionState gives it an empty label.
    user->SetMissionState(0);
    return HangarOutcome::MISSION_ACCEPTED;
}

void SelectPreviousShip(HangarData* hangar)
{
    // Moves one slot forward modulo HANGAR_SLOTS, wrapping from the last slot back to 0.
    hangar->SetSelectedSlot(char((hangar->GetSelectedSlot() + 1) % HANGAR_SLOTS));
}

void SelectNextShip(HangarData* hangar)
{
    // With three slots, adding 2 modulo HANGAR_SLOTS steps back by one: from 0, (0 + 2) % 3 = 2.
    hangar->SetSelectedSlot(char((hangar->GetSelectedSlot() + 2) % HANGAR_SLOTS));
}
