#pragma once

class HangarData;
class ItemDatabase;
class UserData;

// A client uses the records a server sends as they stand: the selected slot indexes the hangar, and every code
// picks a name, a model, a price or a picture. These say whether a record holds only what the game has; code 0
// (an empty slot, mount or shop place, no mission) is always readable. A reply with anything else is unreadable,
// like one cut short.
bool IsReadable(const HangarData* hangar);
bool IsReadable(const ItemDatabase* items);
bool IsReadable(const UserData* user);
bool IsKnownMission(int mission_id);
