#include "HangarUpdateCheck.h"

#include "GameData/HangarData.h"
#include "GameData/HangarRules.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// What an account keeps of a player besides his name and password, one entry per field, so that copying,
// comparing and naming them cannot fall out of step.
struct ProgressField
{
    const char* name;
    long long (*get)(const UserData&);
    void (*set)(UserData*, long long);
};

const ProgressField progress_fields[] = {
    {"level", [](const UserData& u) -> long long { return u.GetLevel(); },
     [](UserData* u, long long v) { u->SetLevel(int(v)); }},
    {"experience", [](const UserData& u) -> long long { return u.GetExperience(); },
     [](UserData* u, long long v) { u->SetExperience(int(v)); }},
    {"credits", [](const UserData& u) -> long long { return u.GetCredits(); },
     [](UserData* u, long long v) { u->SetCredits(int(v)); }},
    {"attack", [](const UserData& u) -> long long { return u.GetAttack(); },
     [](UserData* u, long long v) { u->SetAttack(int(v)); }},
    {"defence", [](const UserData& u) -> long long { return u.GetDefence(); },
     [](UserData* u, long long v) { u->SetDefence(int(v)); }},
    {"speed", [](const UserData& u) -> long long { return u.GetSpeed(); },
     [](UserData* u, long long v) { u->SetSpeed(int(v)); }},
    {"mission", [](const UserData& u) -> long long { return u.GetMissionID(); },
     [](UserData* u, long long v) { u->SetMissionID(int(v)); }},
    {"mission state", [](const UserData& u) -> long long { return u.GetMissionState(); },
     [](UserData* u, long long v) { u->SetMissionState(char(v)); }},
    {"mission object", [](const UserData& u) -> long long { return u.GetMissionObject(); },
     [](UserData* u, long long v) { u->SetMissionObject((unsigned int)v); }},
};

// Floats are compared bit for bit: the client sends back exactly what the server sent or computed by the same
// rules, and a value that is not a number must not make every update differ.
bool SameFloat(float a, float b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

struct SlotField
{
    const char* name;
    bool (*same)(const HangarData&, const HangarData&, int slot);
};

const SlotField slot_fields[] = {
    {"ship", [](const HangarData& a, const HangarData& b, int s) { return a.GetShipType(s) == b.GetShipType(s); }},
    {"health",
     [](const HangarData& a, const HangarData& b, int s) { return SameFloat(a.GetShipHealth(s), b.GetShipHealth(s)); }},
    {"shield",
     [](const HangarData& a, const HangarData& b, int s) { return SameFloat(a.GetShipShield(s), b.GetShipShield(s)); }},
    {"cells",
     [](const HangarData& a, const HangarData& b, int s) { return SameFloat(a.GetShipCells(s), b.GetShipCells(s)); }},
    {"primary weapon",
     [](const HangarData& a, const HangarData& b, int s) { return a.GetPriWeaponType(s) == b.GetPriWeaponType(s); }},
    {"primary rounds",
     [](const HangarData& a, const HangarData& b, int s) { return a.GetPriWeaponCount(s) == b.GetPriWeaponCount(s); }},
    {"secondary weapon",
     [](const HangarData& a, const HangarData& b, int s) { return a.GetSecWeaponType(s) == b.GetSecWeaponType(s); }},
    {"secondary rounds",
     [](const HangarData& a, const HangarData& b, int s) { return a.GetSecWeaponCount(s) == b.GetSecWeaponCount(s); }},
};

// Calls `differs` with each field in which the update is not what was expected (slot -1 for the player's own
// fields), until it returns false.
template <typename Visit>
void VisitDifferences(const UserData& expected_user, const HangarData& expected_hangar, const UserData& update_user,
                      const HangarData& update_hangar, Visit differs)
{
    for (const ProgressField& field : progress_fields)
        if (field.get(expected_user) != field.get(update_user) && !differs(field.name, -1))
            return;
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        for (const SlotField& field : slot_fields)
            if (!field.same(expected_hangar, update_hangar, slot) && !differs(field.name, slot))
                return;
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
        CopyProgress(stored_user, &user);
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
        CopyProgress(user, stored_user);
        *stored_hangar = hangar;
        // Only the stock moves; which goods the shop shows is the client's browsing.
        for (int i = 0; i < ITEM_SLOTS; i++)
            stored_shop->SetItemCount(i, shop.GetItemCount(i));
    }
};

// One thing the hangar lets a player do, tried by the rules the client uses; true when the rules allow it.
using Operation = std::function<bool(Outcome*)>;

std::vector<Operation> HangarOperations(const ItemDatabase& shop, int available_mission)
{
    std::vector<Operation> operations = {
        [](Outcome*) { return true; }, // nothing at all: the shop's synchronise step
        [](Outcome* o) { return IsAccepted(TrySellShip(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TryRepairHealth(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TryRepairShield(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TrySellPrimaryWeapon(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TrySellSecondaryWeapon(&o->user, &o->hangar, &o->shop)); },
        [](Outcome* o) { return IsAccepted(TryImproveAttack(&o->user)); },
        [](Outcome* o) { return IsAccepted(TryImproveDefence(&o->user)); },
        [](Outcome* o) { return IsAccepted(TryImproveSpeed(&o->user)); },
        [available_mission](Outcome* o) { return IsAccepted(TryAcceptMission(&o->user, available_mission)); },
    };
    for (int item = 0; item < ITEM_SLOTS; item++)
        if (shop.GetItemType(item) != 0)
            operations.push_back([item](Outcome* o) {
                o->shop.SetSelectedItem(char(item));
                return IsAccepted(TryBuySelectedItem(&o->user, &o->hangar, &o->shop));
            });
    return operations;
}
} // namespace

void CopyProgress(const UserData& from, UserData* to)
{
    for (const ProgressField& field : progress_fields)
        field.set(to, field.get(from));
}

HangarUpdateVerdict ApplyHangarUpdate(UserData* user, HangarData* hangar, ItemDatabase* shop, int available_mission,
                                      const UserData& update_user, const HangarData& update_hangar)
{
    // Choosing a slot is the player's own affair; the operation works on the slot he chose.
    HangarData chosen = *hangar;
    chosen.SetSelectedSlot(update_hangar.GetSelectedSlot());

    for (const Operation& operation : HangarOperations(*shop, available_mission))
    {
        Outcome outcome(*user, chosen, *shop);
        if (operation(&outcome) && outcome.Matches(update_user, update_hangar))
        {
            outcome.ApplyTo(user, hangar, shop);
            return {true, ""};
        }
    }
    return {false, "no single operation explains " + Outcome(*user, chosen, *shop).Differences(update_user, update_hangar)};
}
