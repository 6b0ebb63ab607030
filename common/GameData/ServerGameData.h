#pragma once

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"

#include <vector>

class Object;
class Spaceship;

// Slot 0 stands for the world; players get 1 to 9999.
constexpr unsigned int USER_SLOTS = 10000;
constexpr unsigned int FIRST_OBJECT_ID = 10000;

// The server's whole game state: the world's objects, user slots, the shop, the clock, the id counters
// and the chat.
// A ship, creature or still object, with its kind, its subtype (the creature's or the still object's type;
// 0 for ships), its owner and where it is beside it.
struct IndexedObject
{
    Object* object;
    char type;
    char sub_type;
    unsigned int owner;
    double position[3];
};

class ServerGameData
{
public:
    ServerGameData();
    // Frees every object left in the world.
    ~ServerGameData();

    // The object list has one cursor: a pass is SelectFirstObject, then GetNextObject until null.
    // The cursor has moved on before an object is returned, so that object (and only it) may be destroyed
    // during the pass; objects appended during a pass are reached by it. Passes must not nest.
    void SelectFirstObject() { iterator = head; }
    Object* GetNextObject();
    // Takes ownership; stamps the object with the current time and appends it.
    void PutObject(Object* object);
    void DestroyObject(Object* object);
    void DeleteAllObjectsOfUser(unsigned int user_id);
    Spaceship* UserShip(unsigned int user_id);
    // True when the user owns no ship in the world.
    bool UserIsDead(unsigned int user_id);
    Object* GetFirstObject() const { return head; }
    // The ships, creatures and still objects of the list, in list order, with what never changes about them
    // and their positions now: what creatures keep their distance from, found without walking past every shot
    // and explosion or reading every body.
    const std::vector<IndexedObject>& GetShipsCreaturesAndStills();
    ServerGameData(const ServerGameData&) = delete;
    ServerGameData& operator=(const ServerGameData&) = delete;

    UserData* GetUserData(unsigned int user_id) { return &user_data[user_id]; }
    HangarData* GetHangarData(unsigned int user_id) { return &hangar_data[user_id]; }
    ItemDatabase* GetItemDatabase() { return &item_database; }

    unsigned int GetNextID() { return next_id++; }
    unsigned int GetNextUserID() { return next_user_id++; }
    // False once every user slot has been handed out.
    bool HasFreeUserSlot() const { return next_user_id < USER_SLOTS; }

    unsigned int GetTime() const { return server_time; }
    void IncrementTime() { server_time++; }
    // False when the server has moved on since `user_time`.
    bool UserUpToDate(unsigned int user_time) const { return !(server_time > user_time); }

    char* GetTempChat() { return incoming_chat; }
    char* GetChat(int line) { return chats[line]; }
    // Posts the incoming chat text as "name: text" on the newest line.
    void HandleChats(unsigned int user_id);

    // Every creature decides and acts, in list order. Second in every tick.
    void HandleNpcs();
    // Applies every player's controls to his ship: roll, drive, steering and fire. First in every tick.
    void HandleUserData();
    // One shot of a ship's weapon; the caller has spent the rounds.
    void ShootLaser(Spaceship* ship);
    void ShootClusterChild(Spaceship* ship);
    void ShootRocket(Spaceship* ship);
    void ShootCluster(Spaceship* ship);

    // The mission the user may accept now; 0 for none.
    int GetAvailableMission(unsigned int user_id);
    // Sets an accepted mission up in the world, and pays a finished one when the player lands.
    void HandleUserMission(unsigned int user_id, bool in_hangar);

private:
    void FindLast();
    // The objects of a mission, placed where the player always finds them.
    void PlaceMeteorGroup(unsigned int user_id);
    void PlaceLairGroup(unsigned int user_id);
    // Fires the weapon of one slot when its control lets a shot go; an emptied slot is cleared.
    void FireSlot(Spaceship* ship, bool fires, char* weapon_type, int* weapon_count);
    // A projectile leaving `ship` from a point of its own frame with a velocity of its own frame plus
    // `inherited` times the ship's velocity.
    void Launch(Spaceship* ship, char weapon_type, double x, double y, double z, double vx, double vy, double vz,
                double inherited, Object* locked);
    // Unlinks `object` and frees it, after clearing every pointer other objects hold to it.
    void Unlink(Object* object, Object* previous);

    Object* head = nullptr;
    Object* iterator = nullptr;
    Object* last = nullptr;
    std::vector<IndexedObject> ships_creatures_and_stills;
    // The bodies' moves counted when the index's positions were read.
    unsigned long long index_positions_read_at = 0;
    HangarData hangar_data[USER_SLOTS];
    UserData user_data[USER_SLOTS];
    ItemDatabase item_database;
    unsigned int server_time = 0;
    unsigned int next_id = FIRST_OBJECT_ID;
    unsigned int next_user_id = 1;
    char chats[CHAT_LINES][CHAT_LENGTH] = {};
    char incoming_chat[CHAT_LENGTH] = {};
};
