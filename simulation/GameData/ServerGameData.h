#pragma once

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/HangarData.h"
#include "GameData/ItemDatabase.h"
#include "GameData/UserData.h"
#include "Objects/ObjectCodes.h"
#include "Physics/PhysicsWorld.h"

#include <functional>
#include <set>
#include <vector>

class Object;
class Spaceship;

// Slot 0 stands for the world; players get 1 to 9999.
constexpr unsigned int USER_SLOTS = 10000;
constexpr unsigned int FIRST_OBJECT_ID = 10000;
// A player sees, and may lock on, what lies closer than this to his ship.
constexpr float VIEW_DISTANCE = 30000.0f;
// A homing missile follows a target its pilot has held selected for more than this many ticks.
constexpr unsigned int LOCK_TICKS = 20;

// An object of the list with what never changes about it beside it: its id, its kind, its subtype (the
// creature's or the still object's type; 0 for the others) and its owner; and where it is.
struct IndexedObject
{
    Object* object;
    unsigned int id;
    char type;
    char sub_type;
    unsigned int owner;
    double position[3];
};

// What the server's world holds: its objects and their physics world, the players' records, the shop, the clock,
// the id counters and the chat. ServerWorld owns it beside the physics step and the world's layout.
class ServerGameData
{
public:
    ServerGameData();
    // Frees every object left in the world, then its physics.
    ~ServerGameData();

    // The bodies and spheres of this state's objects live in its own physics world.
    PhysicsWorld& GetPhysicsWorld() { return physics_world; }

    // The object list has one cursor: a pass is SelectFirstObject, then GetNextObject until null.
    // The cursor has moved on before an object is returned, so that object (and only it) may be destroyed
    // during the pass; objects appended during a pass are reached by it. Passes must not nest.
    void SelectFirstObject() { iterator = head; }
    Object* GetNextObject();
    // Takes ownership; stamps the object with the current time and appends it.
    void PutObject(Object* object);
    void DestroyObject(Object* object);
    void DeleteAllObjectsOfUser(unsigned int user_id);
    // Removes every object for which `doomed` is true; a pass under way goes on past them.
    void DeleteObjectsWhere(const std::function<bool(const Object*)>& doomed);
    Spaceship* UserShip(unsigned int user_id);
    // True when the user owns no ship in the world.
    bool UserIsDead(unsigned int user_id);
    Object* GetFirstObject() const { return head; }
    // How many objects of the kind `object_type` (OBJECT_SPACESHIP, OBJECT_NPC, ...) the list holds: counted as
    // they are put in and taken out, so that asking costs nothing.
    int CountObjects(char object_type) const;
    // The ships, creatures and still objects of the list, in list order, with what never changes about them
    // and their positions now: what creatures keep their distance from, found without walking past every shot
    // and explosion or reading every body.
    const std::vector<IndexedObject>& GetShipsCreaturesAndStills();
    // Every object of the list, in list order, indexed likewise, read again only when anything was added,
    // removed, placed or stepped: what a round's snapshots read once for all the players it answers.
    const std::vector<IndexedObject>& GetEveryObject();
    ServerGameData(const ServerGameData&) = delete;
    ServerGameData& operator=(const ServerGameData&) = delete;

    UserData* GetUserData(unsigned int user_id) { return &user_data[user_id]; }
    HangarData* GetHangarData(unsigned int user_id) { return &hangar_data[user_id]; }
    ItemDatabase* GetItemDatabase() { return &item_database; }

    unsigned int GetNextID() { return next_id++; }
    // The object id of the Quasar Headquarters, where missions send players back; 0 until the world is laid out.
    unsigned int GetBaseID() const { return base_id; }
    void SetBaseID(unsigned int id) { base_id = id; }
    // A user id for a player who logs in or signs up: the lowest one given back, else a new one.
    unsigned int GetNextUserID();
    // The player has gone: his id may be issued again, and what the server counted for him is forgotten.
    void FreeUserID(unsigned int user_id);
    // The players online: the ids ever issued, less those given back.
    unsigned int UsersOnline() const { return next_user_id - 1 - unsigned(freed_user_ids.size()); }
    // False while as many players are online as the server takes.
    bool HasFreeUserSlot() const { return UsersOnline() < max_users_online; }
    // At most `count` players online at once (1 to USER_SLOTS - 1); USER_SLOTS - 1 unless told.
    void SetMaxUsersOnline(unsigned int count);

    // The target a player has selected, as his flight updates name it, and whether the server has seen him
    // hold it long enough for a lock.
    void NoteSelection(unsigned int user_id, unsigned int selected_id);
    bool HoldsLock(unsigned int user_id) const;

    unsigned int GetTime() const { return server_time; }
    void IncrementTime() { server_time++; }
    // False when the server has moved on since `user_time`.
    bool UserUpToDate(unsigned int user_time) const { return !(server_time > user_time); }

    char* GetTempChat() { return incoming_chat; }
    char* GetChat(int line) { return chats[line]; }
    // Posts the incoming chat text as "name: text" on the newest line.
    void HandleChats(unsigned int user_id);
    // Posts "author: text" on the newest line, as HandleChats does for a player.
    void PostChatLine(const char* author, const char* text);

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
    // An object the user's mission put into the world; it leaves with the mission.
    void AddMissionObject(unsigned int user_id, unsigned int object_id)
    {
        mission_objects[user_id].push_back(object_id);
    }
    // Takes out of the world whatever the user's mission put there (finished, restarted or abandoned).
    void RemoveMissionObjects(unsigned int user_id);

private:
    void FindLast();
    // The objects of a mission, placed where the player always finds them.
    void PlaceMeteorGroup(unsigned int user_id);
    void PutMissionObject(unsigned int user_id, Object* object);
    void PlaceLairGroup(unsigned int user_id);
    // Fires the weapon of one slot when its control lets a shot go; an emptied slot is cleared.
    void FireSlot(Spaceship* ship, bool fires, char* weapon_type, int* weapon_count);
    // A projectile leaving `ship` from a point of its own frame with a velocity of its own frame plus
    // `inherited` times the ship's velocity.
    void Launch(Spaceship* ship, char weapon_type, double x, double y, double z, double vx, double vy, double vz,
                double inherited, Object* locked);
    // Unlinks `object` and frees it, after clearing every pointer other objects hold to it.
    void Unlink(Object* object, Object* previous);

    // First made and last destroyed: the objects' bodies are in it.
    PhysicsWorld physics_world;
    Object* head = nullptr;
    Object* iterator = nullptr;
    Object* last = nullptr;
    // By Object::type; a type beyond the table is counted in its first entry, which no kind uses.
    int objects_of_type[OBJECT_NPC + 1] = {};
    std::vector<IndexedObject> ships_creatures_and_stills;
    // The bodies' moves counted when the index's positions were read.
    unsigned long long index_positions_read_at = 0;
    std::vector<IndexedObject> every_object;
    // The world's changes counted when every_object was read; none yet.
    unsigned long long every_object_read_at = ~0ull;
    HangarData hangar_data[USER_SLOTS];
    UserData user_data[USER_SLOTS];
    ItemDatabase item_database;
    unsigned int server_time = 0;
    unsigned int next_id = FIRST_OBJECT_ID;
    unsigned int base_id = 0;
    unsigned int next_user_id = 1;
    std::set<unsigned int> freed_user_ids;
    unsigned int max_users_online = USER_SLOTS - 1;
    // Ids of the objects each user's mission placed.
    std::vector<unsigned int> mission_objects[USER_SLOTS];
    // The tick from which each user's updates have named his selected target without a break.
    unsigned int selection_seen_since[USER_SLOTS] = {};
    char chats[CHAT_LINES][CHAT_LENGTH] = {};
    char incoming_chat[CHAT_LENGTH] = {};
    // Drones leave from alternate sides, whichever ship launches them; true when the next one leaves on the
    // ship's +x side, as the first one does.
    bool next_drone_left = true;
};
