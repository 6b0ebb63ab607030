/*
 * Checks each decoded record against the codes the game knows, so a code taken from the wire
 * always names something before the client uses it.
 */
#include "Encode-Decode/ReadableRecords.h"

#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/Mission.h"
#include "GameData/UserData.h"

namespace
{
bool IsEmptyOrShip(char type)
{
    // Code 0 is an empty slot or shop place.
    return type == 0 || IsShipType(type);
}
} // namespace

bool IsReadable(const HangarData* hangar)
{
    if (!HangarData::IsSlot(hangar->GetSelectedSlot()))
        return false;
    // Every slot must hold no ship or a known ship, and both mounts must pass IsShipMount.
    for (int slot = 0; slot < HANGAR_SLOTS; slot++)
        if (!IsEmptyOrShip(hangar->GetShipType(slot)) || !IsShipMount(hangar->GetPriWeaponType(slot)) ||
            !IsShipMount(hangar->GetSecWeaponType(slot)))
            return false;
    return true;
}

bool IsReadable(const ItemDatabase* items)
{
    for (int i = 0; i < ITEM_SLOTS; i++)
    {
        const char type = items->GetItemType(i);
        // A shop place may be empty or hold a ship or a ship weapon.
        if (!IsEmptyOrShip(type) && !IsShipWeaponType(type))
            return false;
    }
    return true;
}

bool IsReadable(const UserData* user)
{
    return IsKnownMission(user->GetMissionID());
}

bool IsKnownMission(int mission_id)
{
    // A mission counts as known when it has a name.
    return Mission::GetMissionName(mission_id) != nullptr;
}
