#include "Snapshot.h"

#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Encode-Decode/WorldRecords.h"
#include "GameData/ServerGameData.h"
#include "Network/NetworkConstants.h"
#include "Objects/Object.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Physics/WorldBody.h"
#include "Platform/Fatal.h"

// A snapshot's records stop once the message holds half of what a client takes in one reply: a world crowded
// far beyond any game played (a thousand pilots, each with a swarm of drones firing) loses its last objects
// from the view instead of making a reply that every client must refuse. A record is some 40 to 80 bytes, so
// the message stays well within the limit; the pilot's own ship is always among the records.
constexpr int SNAPSHOT_BUDGET = MAX_REPLY_LENGTH / 2;

// How far a player sees: 30000 units, compared squared.
constexpr float VIEW_DISTANCE_SQUARED = VIEW_DISTANCE * VIEW_DISTANCE;

bool CheckDistance(const double* a, const double* b)
{
    const float dx = float(a[0] - b[0]), dy = float(a[1] - b[1]), dz = float(a[2] - b[2]);
    return dx * dx + dy * dy + dz * dz < VIEW_DISTANCE_SQUARED;
}

namespace
{
bool IsBase(const IndexedObject& entry)
{
    return entry.type == OBJECT_STILL && (entry.sub_type == STILL_QUASAR_HQ || entry.sub_type == STILL_SYLAN_MOTHER);
}

bool WithinBudget(const EncodeModule& encode)
{
    return encode.GetBufferLength() < SNAPSHOT_BUDGET;
}

bool IsSeenFrom(const IndexedObject& entry, const double* ship_position, unsigned int mission_object)
{
    if (entry.id == mission_object)
        return true;
    switch (entry.type)
    {
    case OBJECT_SPACESHIP:
    case OBJECT_WEAPON:
    case OBJECT_EXPLOSION:
    case OBJECT_NPC: return CheckDistance(ship_position, entry.position);
    case OBJECT_STILL: return IsBase(entry) || CheckDistance(ship_position, entry.position);
    default: FatalExit(1, "Unknown object type in encodeallobjects.\n");
    }
}
}

void EncodeAllObjects(ServerGameData& game, EncodeModule& encode, unsigned int user_id)
{
    // A player's ship carries his user id, and every other object an id above all user ids: the ship is found
    // among the ships, creatures and still objects without walking past the shots.
    Object* ship = nullptr;
    for (const IndexedObject& entry : game.GetShipsCreaturesAndStills())
        if (entry.object->GetID() == user_id)
        {
            ship = entry.object;
            break;
        }
    if (ship == nullptr)
    {
        for (Object* object = game.GetFirstObject(); object && WithinBudget(encode); object = object->GetNext())
            encode.PutObjectRecord(RecordOf(*object));
        return;
    }
    const double* position = GetPhysics(ship)->GetPosition();
    const unsigned int mission_object = game.GetUserData(user_id)->GetMissionObject();
    // What each object's record asks of it is read once for all the players a round answers: each player's walk
    // reads one array instead of every object and its body.
    for (const IndexedObject& entry : game.GetEveryObject())
        if (IsSeenFrom(entry, position, mission_object) && (entry.object == ship || WithinBudget(encode)))
            encode.PutObjectRecord(RecordOf(*entry.object));
}

void EncodeFullUpdate(ServerGameData& game, EncodeModule& encode, unsigned int user_id)
{
    encode.StartEncode();
    encode.PutHeader(HEADER_UPDATE);
    encode.PutUserID(user_id);
    encode.PutUserTime(game.GetTime());
    encode.PutUserData(game.GetUserData(user_id));
    for (int line = 0; line < CHAT_LINES; line++)
        encode.PutChat(game.GetChat(line));
    EncodeAllObjects(game, encode, user_id);
}
