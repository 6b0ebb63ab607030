#include "Snapshot.h"

#include "Encode-Decode/EncodeModule.h"
#include "Encode-Decode/MessageHeaders.h"
#include "Encode-Decode/WorldRecords.h"
#include "Flight/Physics.h"
#include "GameData/ServerGameData.h"
#include "Network/NetworkConstants.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/StillObject.h"
#include "Platform/Fatal.h"

#include <algorithm>
#include <vector>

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
bool IsBase(Object* object)
{
    char type = static_cast<StillObject*>(object)->GetType();
    return type == STILL_QUASAR_HQ || type == STILL_SYLAN_MOTHER;
}

// What a player's snapshot asks of an object, read once for all the players a round answers: each player's
// walk then reads one array instead of every object and its body.
struct Sighting
{
    Object* object;
    double position[3];
    unsigned int id;
    char type;
    bool base;
};

// The sightings of the current list, read again whenever anything was added, removed, placed or stepped.
const std::vector<Sighting>& Sightings(ServerGameData& game)
{
    static std::vector<Sighting> sightings;
    static unsigned long long read_at = ~0ull;
    if (read_at == world_changes)
        return sightings;
    sightings.clear();
    for (Object* object = game.GetFirstObject(); object; object = object->GetNext())
    {
        Sighting sighting{object, {0, 0, 0}, object->GetID(), object->GetObjectType(), false};
        if (const Physics* physics = GetPhysics(object))
            std::copy(physics->GetPosition(), physics->GetPosition() + 3, sighting.position);
        sighting.base = sighting.type == OBJECT_STILL && IsBase(object);
        sightings.push_back(sighting);
    }
    read_at = world_changes;
    return sightings;
}

bool WithinBudget(const EncodeModule& encode)
{
    return encode.GetBufferLength() < SNAPSHOT_BUDGET;
}

bool IsSeenFrom(const Sighting& sighting, const double* ship_position, unsigned int mission_object)
{
    if (sighting.id == mission_object)
        return true;
    switch (sighting.type)
    {
    case OBJECT_SPACESHIP:
    case OBJECT_WEAPON:
    case OBJECT_EXPLOSION:
    case OBJECT_NPC: return CheckDistance(ship_position, sighting.position);
    case OBJECT_STILL: return sighting.base || CheckDistance(ship_position, sighting.position);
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
    for (const Sighting& sighting : Sightings(game))
        if (IsSeenFrom(sighting, position, mission_object) && (sighting.object == ship || WithinBudget(encode)))
            encode.PutObjectRecord(RecordOf(*sighting.object));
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
