#include "Server.h"

#include "Encode-Decode/EncodeModule.h"
#include "GameData/ServerGameData.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/StillObject.h"
#include "Physics/Physics.h"
#include "Platform/Fatal.h"

// How far a player sees: 30000 units, compared squared.
constexpr float VIEW_DISTANCE_SQUARED = 900000000.0f;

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

bool IsSeenFrom(Object* object, const double* ship_position, unsigned int mission_object)
{
    if (object->GetID() == mission_object)
        return true;
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP:
    case OBJECT_WEAPON:
    case OBJECT_EXPLOSION:
    case OBJECT_NPC: return CheckDistance(ship_position, GetPhysics(object)->GetPosition());
    case OBJECT_STILL: return IsBase(object) || CheckDistance(ship_position, GetPhysics(object)->GetPosition());
    default: FatalExit(0, "Unknown object type in encodeallobjects.\n");
    }
}
}

void EncodeAllObjects(unsigned int user_id)
{
    // A player's ship carries his user id, and every other object an id above all user ids: the ship is found
    // among the ships, creatures and still objects without walking past the shots.
    Object* ship = nullptr;
    for (const IndexedObject& entry : my_game_data->GetShipsCreaturesAndStills())
        if (entry.object->GetID() == user_id)
        {
            ship = entry.object;
            break;
        }
    if (ship == nullptr)
    {
        for (Object* object = my_game_data->GetFirstObject(); object; object = object->GetNext())
            my_encode->PutObject(object);
        return;
    }
    const double* position = GetPhysics(ship)->GetPosition();
    const unsigned int mission_object = my_game_data->GetUserData(user_id)->GetMissionObject();
    for (Object* object = my_game_data->GetFirstObject(); object; object = object->GetNext())
        if (IsSeenFrom(object, position, mission_object))
            my_encode->PutObject(object);
}
