#include "HangarUpdateCheck.h"

#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/ShopRestock.h"
#include "GameData/UserData.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Floats are compared bit for bit: the client sends back exactly what the server sent or computed by the same
// rules, and a value that is not a number must not make every update differ.
bool Same(float a, float b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

template <typename Value>
bool Same(Value a, Value b)
{
    return a == b;
}

// Calls `differs` with each field in which the update is not what was expected (slot -1 for the player's own
// fields), until it returns false. Of the player's own fields only the progress counts: the name and password
// are the login's, the controls and the target the flight's.
template <typename Visit>
void VisitDifferences(const UserData& expected_user, const HangarData& expected_hangar, const UserData& update_user,
                      const HangarData& update_hangar, Visit differs)
{
    bool more = true;
    UserData::VisitProgressFields([&](const UserField& field, auto get, auto) {
        if (more && !Same((expected_user.*get)(), (update_user.*get)()))
            more = differs(field.name, -1);
    });
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        HangarData::VisitSlotFields([&](const SlotField& field, auto get, auto) {
            if (more && !Same((expected_hangar.*get)(slot), (update_hangar.*get)(slot)))
                more = differs(field.name, slot);
        });
}

// The stored records with one operation tried on copies of them.
struct Outcome
{
    UserData user;
    HangarData hangar;
    ItemDatabase shop;

    Outcome(const UserData& stored_user, const HangarData& stored_hangar, const ItemDatabase& stored_shop)
        : hangar(stored_hangar), shop(stored_shop)
    {
        user.CopyFields(stored_user, USER_PROGRESS);
    }

    bool Matches(const UserData& update_user, const HangarData& update_hangar) const
    {
        bool same = true;
        VisitDifferences(user, hangar, update_user, update_hangar, [&same](const char*, int) { return same = false; });
        return same;
    }

    std::string Differences(const UserData& update_user, const HangarData& update_hangar) const
    {
        std::string names;
        VisitDifferences(user, hangar, update_user, update_hangar, [&names](const char* name, int slot) {
            names += names.empty() ? "" : ", ";
            names += slot < 0 ? std::string(name) : std::string(name) + " of slot " + std::to_string(slot);
            return true;
        });
        return names;
    }

    void ApplyTo(UserData* stored_user, HangarData* stored_hangar, ItemDatabase* stored_shop) const
    {
        stored_user->CopyFields(user, USER_PROGRESS);
        *stored_hangar = hangar;
        // Only the stock moves; which goods the shop shows is the client's browsing.
        for (int i = 0; i < ITEM_SLOTS; i++)
            stored_shop->SetItemCount(i, shop.GetItemCount(i));
    }
};

// One thing the hangar lets a player do, tried by the rules the client uses; true when the rules allow it.
using Operation = std::function<bool(Outcome*)>;

// A sale that the rules allowed brings `units` of `goods` back into the shop.
bool TakenBack(Outcome* o, const ItemDatabase& start_up, HangarOutcome sale, char goods, int units)
{
    if (!IsAccepted(sale))
        return false;
    TakeBackIntoShop(&o->shop, start_up, goods, units);
    return true;
}

// Rounds go back to the shop as the whole packs they make up.
int WholePacks(char weapon, int rounds)
{
    const int pack = ItemDatabase::ItemBuyCount(weapon);
    return pack > 0 ? rounds / pack : 0;
}

std::vector<Operation> HangarOperations(const ItemDatabase& shop, const ItemDatabase& start_up, int available_mission)
{
    std::vector<Operation> operations = {
        [](Outcome*) { return true; }, // nothing at all: the shop's synchronise step
        [&start_up](Outcome* o) {
            const char ship = o->hangar.GetShipType(o->hangar.GetSelectedSlot());
            return TakenBack(o, start_up, TrySellShip(&o->user, &o->hangar, &o->shop), ship, 1);
        },
        [](Outcome* o) { return IsAccepted(TryRepairHealth(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TryRepairShield(&o->user, &o->hangar, &o->shop)); },
        [&start_up](Outcome* o) {
            const int slot = o->hangar.GetSelectedSlot();
            const char weapon = o->hangar.GetPriWeaponType(slot);
            const int packs = WholePacks(weapon, o->hangar.GetPriWeaponCount(slot));
            return TakenBack(o, start_up, TrySellPrimaryWeapon(&o->user, &o->hangar, &o->shop), weapon, packs);
        },
        [&start_up](Outcome* o) {
            const int slot = o->hangar.GetSelectedSlot();
            const char weapon = o->hangar.GetSecWeaponType(slot);
            const int packs = WholePacks(weapon, o->hangar.GetSecWeaponCount(slot));
            return TakenBack(o, start_up, TrySellSecondaryWeapon(&o->user, &o->hangar, &o->shop), weapon, packs);
        },
        [](Outcome* o) { return IsAccepted(TryImproveAttack(&o->user)); },
        [](Outcome* o) { return IsAccepted(TryImproveDefence(&o->user)); },
        [](Outcome* o) { return IsAccepted(TryImproveSpeed(&o->user)); },
        [available_mission](Outcome* o) { return IsAccepted(TryAcceptMission(&o->user, available_mission)); },
    };
    for (int item = 0; item < ITEM_SLOTS; item++)
        if (shop.GetItemType(item) != 0)
            operations.push_back(
                [item](Outcome* o) { return IsAccepted(TryBuyItem(&o->user, &o->hangar, &o->shop, item)); });
    return operations;
}
} // namespace

HangarUpdateVerdict ApplyHangarUpdate(UserData* user, HangarData* hangar, ItemDatabase* shop,
                                      const ItemDatabase& start_up, int available_mission, const UserData& update_user,
                                      const HangarData& update_hangar)
{
    // Choosing a slot is the player's own affair; the operation works on the slot he chose.
    HangarData chosen = *hangar;
    chosen.SetSelectedSlot(update_hangar.GetSelectedSlot());

    for (const Operation& operation : HangarOperations(*shop, start_up, available_mission))
    {
        Outcome outcome(*user, chosen, *shop);
        if (operation(&outcome) && outcome.Matches(update_user, update_hangar))
        {
            outcome.ApplyTo(user, hangar, shop);
            return {true, ""};
        }
    }
    return {false,
            "no single operation explains " + Outcome(*user, chosen, *shop).Differences(update_user, update_hangar)};
}
