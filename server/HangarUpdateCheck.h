#pragma once

#include <string>

class HangarData;
class ItemDatabase;
class UserData;

// A hangar update is the client's copy of the player's records after one thing done in the hangar: a purchase,
// a sale, a repair, a skill point or a mission accepted, or nothing at all (the shop's synchronise step). The
// server holds the records and the shop, so it takes an update only when it is exactly the stored records with
// the update's slot choice and at most one of those operations applied, by the hangar's own rules and the
// server's own shop, and then applies that operation itself. The client's copy of the shop is never taken.
struct HangarUpdateVerdict
{
    bool accepted = false;
    std::string mismatch; // when refused: what did not match
};

// Checks `update_user` and `update_hangar` against the stored `user`, `hangar` and `shop` (the mission the
// player is offered now is `available_mission`). When accepted, the operation has been applied to all three: a
// sale brings what it sold back into the shop, up to its `start_up` stock.
HangarUpdateVerdict ApplyHangarUpdate(UserData* user, HangarData* hangar, ItemDatabase* shop,
                                      const ItemDatabase& start_up, int available_mission, const UserData& update_user,
                                      const HangarData& update_hangar);
