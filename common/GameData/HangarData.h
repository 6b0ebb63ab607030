#pragma once

#include "Objects/ObjectCodes.h"

constexpr int HANGAR_SLOTS = 3;

// The codes a hangar holds: a slot nothing (0) or one of the three ships; a weapon mount nothing or one of the
// four weapons the shop sells, the ones a ship carries out of the hangar. The shop, the take-off and the
// client's reading of a server's records all keep to these.
inline bool IsShipType(char type)
{
    return type == SHIP_CHEETAH || type == SHIP_BLACKBIRD || type == SHIP_MAMMOTH;
}

inline bool IsShipWeaponType(char type)
{
    return type == WEAPON_FLARE || type == WEAPON_HOMING_MISSILE || type == WEAPON_ANTARES_DRONE ||
           type == WEAPON_LIGHTBEAMS;
}

inline bool IsShipMount(char type)
{
    return type == 0 || IsShipWeaponType(type);
}

inline bool IsSlotShip(char type)
{
    return type == 0 || IsShipType(type);
}

// The most rounds of one weapon a ship carries: far beyond what credits buy, and room to spare below an int's end.
constexpr int MAX_ROUNDS = 1000000000;

// One field of a hangar slot, as HangarData::VisitSlotFields gives it.
struct SlotField
{
    const char* label; // its line in the account file, under the slot's "SHIP #n"
    const char* name;  // what a refused hangar update calls it
    float empty;       // its value in an empty slot
    // What the account file may hold (reading keeps to it): a code the game knows, or a number from low to high.
    bool (*is_code)(char);
    float low, high;
};

// A player's three ship slots.
class HangarData
{
public:
    char GetShipType(int slot_index) const { return ship_type[slot_index]; }
    void SetShipType(int slot_index, char type) { ship_type[slot_index] = type; }
    float GetShipHealth(int slot_index) const { return health[slot_index]; }
    void SetShipHealth(int slot_index, float value) { health[slot_index] = value; }
    float GetShipShield(int slot_index) const { return shield[slot_index]; }
    void SetShipShield(int slot_index, float value) { shield[slot_index] = value; }
    float GetShipCells(int slot_index) const { return cells[slot_index]; }
    void SetShipCells(int slot_index, float value) { cells[slot_index] = value; }
    char GetPriWeaponType(int slot_index) const { return pri_weapon_type[slot_index]; }
    void SetPriWeaponType(int slot_index, char type) { pri_weapon_type[slot_index] = type; }
    char GetSecWeaponType(int slot_index) const { return sec_weapon_type[slot_index]; }
    void SetSecWeaponType(int slot_index, char type) { sec_weapon_type[slot_index] = type; }
    int GetPriWeaponCount(int slot_index) const { return pri_weapon_count[slot_index]; }
    void SetPriWeaponCount(int slot_index, int count) { pri_weapon_count[slot_index] = count; }
    int GetSecWeaponCount(int slot_index) const { return sec_weapon_count[slot_index]; }
    void SetSecWeaponCount(int slot_index, int count) { sec_weapon_count[slot_index] = count; }
    // No ship in the slot: full health, shield and cells, no weapons.
    void EmptySlot(int slot_index)
    {
        VisitSlotFields([this, slot_index](const SlotField& field, auto get, auto set) {
            using Value = decltype((this->*get)(slot_index));
            (this->*set)(slot_index, Value(field.empty));
        });
    }
    char GetSelectedSlot() const { return slot; }
    void SetSelectedSlot(char selected) { slot = selected; }
    // The selected slot is an index into the three: anything else must never reach the records.
    static bool IsSlot(int slot_index) { return slot_index >= 0 && slot_index < HANGAR_SLOTS; }

    // Calls visit(SlotField, getter, setter) with every field of a slot once, in the order of a slot on the wire
    // and in the account file; the getters and setters take the slot. Each place that handles whole records goes
    // through this list, so a new field of a ship is one line here besides its accessors. The records hold the
    // three slots in turn and then the selected slot, the one field of the hangar as a whole, which every place
    // treats on its own.
    template <class Visitor>
    static void VisitSlotFields(Visitor&& visit)
    {
        visit(SlotField{"TYPE", "ship", 0, IsSlotShip, 0, 0}, &HangarData::GetShipType, &HangarData::SetShipType);
        // Fractions of full: repairs and pickups stop at 1.
        visit(SlotField{"HEALTH", "health", 1, nullptr, 0, 1}, &HangarData::GetShipHealth, &HangarData::SetShipHealth);
        visit(SlotField{"SHIELD", "shield", 1, nullptr, 0, 1}, &HangarData::GetShipShield, &HangarData::SetShipShield);
        visit(SlotField{"CELLS", "cells", 1, nullptr, 0, 1}, &HangarData::GetShipCells, &HangarData::SetShipCells);
        visit(SlotField{"PRI WEAPON TYPE", "primary weapon", 0, IsShipMount, 0, 0}, &HangarData::GetPriWeaponType,
              &HangarData::SetPriWeaponType);
        visit(SlotField{"PRI WEAPON COUNT", "primary rounds", 0, nullptr, 0, MAX_ROUNDS},
              &HangarData::GetPriWeaponCount, &HangarData::SetPriWeaponCount);
        visit(SlotField{"SEC WEAPON TYPE", "secondary weapon", 0, IsShipMount, 0, 0}, &HangarData::GetSecWeaponType,
              &HangarData::SetSecWeaponType);
        visit(SlotField{"SEC WEAPON COUNT", "secondary rounds", 0, nullptr, 0, MAX_ROUNDS},
              &HangarData::GetSecWeaponCount, &HangarData::SetSecWeaponCount);
    }

private:
    char ship_type[HANGAR_SLOTS] = {}; // 0 empty, else a ship code
    char pri_weapon_type[HANGAR_SLOTS] = {};
    char sec_weapon_type[HANGAR_SLOTS] = {};
    char slot = 0;
    float health[HANGAR_SLOTS] = {}; // fractions of full
    float shield[HANGAR_SLOTS] = {};
    float cells[HANGAR_SLOTS] = {};
    int pri_weapon_count[HANGAR_SLOTS] = {};
    int sec_weapon_count[HANGAR_SLOTS] = {};
};
