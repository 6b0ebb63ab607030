#pragma once

class HangarData;
class ItemDatabase;
class UserData;

// The hangar's money and skill rules, shared by the client's hangar screens and the bot. Every action works
// on the selected slot, checks its rule, changes the records only when the rule allows, and says what
// happened; GetHangarMessage gives the line the player reads.
enum class HangarOutcome
{
    ITEM_NOT_AVAILABLE,
    NOT_ENOUGH_CREDITS,
    NO_SHIP_FOR_WEAPON,
    TWO_WEAPONS_ALREADY,
    SLOT_NOT_EMPTY,
    ITEM_BOUGHT,
    ITEM_SOLD,
    SHIP_REPAIRED,
    SHIELD_REPAIRED,
    ATTACK_IMPROVED,
    DEFENCE_IMPROVED,
    SPEED_IMPROVED,
    MUST_LEVEL_UP,
    NO_MISSION_OFFERED,
    MISSION_ACCEPTED,
};

// True for the outcomes that changed the records (and so must be sent to the server).
bool IsAccepted(HangarOutcome outcome);
// The status line for an outcome. MissionAccepted gives a printf format that takes the mission's name.
const char* GetHangarMessage(HangarOutcome outcome);

// The pilot level earned by an amount of experience, 1 to 100.
int GetCorrespondingLevel(int experience);

// Prices on the selected slot, truncated toward zero; 0 when the slot has nothing to sell or repair.
int GetShipSellPrice(const HangarData* hangar, const ItemDatabase* items);
int GetHealthRepairPrice(const HangarData* hangar, const ItemDatabase* items);
int GetShieldRepairPrice(const HangarData* hangar, const ItemDatabase* items);
// The rounds left, paid at half the pack price.
int GetPrimaryWeaponSellPrice(const HangarData* hangar, const ItemDatabase* items);
int GetSecondaryWeaponSellPrice(const HangarData* hangar, const ItemDatabase* items);

// Buys the goods at `index` of the shop's list: a ship into the selected empty slot, a weapon onto the selected ship.
// An index outside the list (nothing shown) buys nothing.
HangarOutcome TryBuyItem(UserData* user, HangarData* hangar, ItemDatabase* items, int index);
HangarOutcome TrySellShip(UserData* user, HangarData* hangar, const ItemDatabase* items);
HangarOutcome TryRepairHealth(UserData* user, HangarData* hangar, const ItemDatabase* items);
HangarOutcome TryRepairShield(UserData* user, HangarData* hangar, const ItemDatabase* items);
HangarOutcome TrySellPrimaryWeapon(UserData* user, HangarData* hangar, const ItemDatabase* items);
HangarOutcome TrySellSecondaryWeapon(UserData* user, HangarData* hangar, const ItemDatabase* items);

// One skill point, while the earned level is above the points already spent.
HangarOutcome TryImproveAttack(UserData* user);
HangarOutcome TryImproveDefence(UserData* user);
HangarOutcome TryImproveSpeed(UserData* user);

// Takes the mission on offer; mission 0 means none is offered.
HangarOutcome TryAcceptMission(UserData* user, int available_mission);

// The hangar's slot buttons: "Previous Ship" turns one way round the three slots, "Next Ship" the other.
void SelectPreviousShip(HangarData* hangar);
void SelectNextShip(HangarData* hangar);
