/*
 * Runs each user's mission chain. GetAvailableMission offers the next mission from the user's
 * current mission and its state. HandleUserMission sets a mission up when its state is 0, and pays
 * out when the state is 5 and the ship is in the hangar. Set-up for missions 1 and 4 places a
 * group of objects through PlaceMeteorGroup or PlaceLairGroup. Each of those objects goes through
 * PutMissionObject, which records its id under the user so RemoveMissionObjects can later delete
 * just that set.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/StillObject.h"
#include "World/World.h"

#include <algorithm>
#include <initializer_list>

// The chain of missions: none -> 1 -> 3 -> 2 -> 4 -> nothing more.
int ServerGameData::GetAvailableMission(unsigned int user_id)
{
    const UserData* user = GetUserData(user_id);
    // A user who never had a mission is offered mission 1. Otherwise a new mission is offered only
    // once the current one's state is 3, the state the payout sets, and 0 means nothing is on
    // offer. Example: mission 3 finished gives 2, and mission 4 finished falls to the default and
    // gives 0.
    if (user->GetMissionID() == 0)
        return 1;
    if (user->GetMissionState() != 3)
        return 0;
    switch (user->GetMissionID())
    {
    case 1: return 3;
    case 3: return 2;
    case 2: return 4;
    default: return 0;
    }
}

namespace
{
struct MissionReward
{
    int credits;
    int experience;
};

// Credits and experience paid on completing a mission; any id outside 1 to 4 pays nothing, and
// HandleUserMission only calls this for 1 to 4.
MissionReward RewardFor(int mission_id)
{
    switch (mission_id)
    {
    case 1: return {10000, 5000};
    case 2: return {25000, 15000};
    case 3: return {15000, 10000};
    case 4: return {50000, 25000};
    default: return {0, 0};
    }
}

// The eight corners of a cube of half-side `offset`, in the order the groups are laid out.
const float corner_signs[8][3] = {{+1, +1, +1}, {-1, +1, +1}, {+1, -1, +1}, {-1, -1, +1},
                                  {+1, +1, -1}, {-1, +1, -1}, {+1, -1, -1}, {-1, -1, -1}};

// Where a player's mission group lies: the same for a user id every time. Every draw reseeds with the user
// id, so the drift and the spin are alike.
void GroupPlace(unsigned int user_id, float* drift, float* spin, float* centre)
{
    GenerateCoor(drift, 1.0f, user_id);
    GenerateCoor(spin, 1.0f, user_id);
    GenerateCoor(centre, 80000, user_id);
}
}

void ServerGameData::HandleUserMission(unsigned int user_id, bool in_hangar)
{
    UserData* user = GetUserData(user_id);
    const int mission = user->GetMissionID();
    // Ids outside the chain are ignored, 0 (no mission) included.
    if (mission < 1 || mission > 4)
        return;
    if (user->GetMissionState() == 0)
    {
        // A mission set up again (saved unfinished, then flown again) leaves one set of its objects.
        RemoveMissionObjects(user_id);
        switch (mission)
        {
        case 1:
            user->SetMissionState(1);
            user->SetMissionObject(next_id);
            PlaceMeteorGroup(user_id);
            break;
        case 2:
        case 3:
            // 20 kills to go.
            user->SetMissionState(51);
            user->SetMissionObject(0);
            break;
        case 4:
            user->SetMissionState(7);
            user->SetMissionObject(next_id);
            PlaceLairGroup(user_id);
            break;
        }
        return;
    }
    // State 5 pays only from the hangar, and HandleUserData passes false each tick, so the reward
    // waits until the player docks. After payout the state is 3, which blocks a second payout and
    // lets GetAvailableMission offer the next mission.
    if (user->GetMissionState() == 5 && in_hangar)
    {
        const MissionReward reward = RewardFor(mission);
        user->SetMissionState(3);
        user->AddCredits(reward.credits);
        user->AddExperience(reward.experience);
        // The objects placed for the mission are deleted once it is paid.
        RemoveMissionObjects(user_id);
    }
}

void ServerGameData::PutMissionObject(unsigned int user_id, Object* object)
{
    AddMissionObject(user_id, object->GetID());
    PutObject(object);
}

void ServerGameData::RemoveMissionObjects(unsigned int user_id)
{
    std::vector<unsigned int>& placed = mission_objects[user_id];
    // With nothing recorded for the user, the object list is not walked at all.
    if (placed.empty())
        return;
    // Sorting the recorded ids lets the predicate test each object in the list with a binary
    // search instead of a scan of every id.
    std::sort(placed.begin(), placed.end());
    DeleteObjectsWhere(
        [&placed](const Object* object) { return std::binary_search(placed.begin(), placed.end(), object->GetID()); });
    placed.clear();
}

void ServerGameData::PlaceMeteorGroup(unsigned int user_id)
{
    float drift[3], spin[3], p[3];
    GroupPlace(user_id, drift, spin, p);
    const auto put = [this, user_id](Object* object) { PutMissionObject(user_id, object); };
    // The meteor field sits 50000 towards -x and 5000 towards +y from the user's centre; the lair
    // group uses +50000 and -5500 instead.
    p[0] += -50000, p[1] += 5000;
    // The Tritium meteor first: its id is the one just stored as the mission object.
    const Vec3 velocity{drift[0], drift[1], drift[2]}, angular_velocity{spin[0], spin[1], spin[2]};
    put(new StillObject(physics_world, 0, GetNextID(), STILL_LARGE_METEOR, {p[0], p[1], p[2]}, velocity,
                        angular_velocity));
    // Four small meteors at plus or minus 500 in x and y round the large one, then eight
    // Thornbacks at the corners of a cube 750 out per axis. That makes 13 objects in all, and each
    // creature guards the spot it starts at.
    const float small_offsets[4][2] = {{500, 500}, {-500, 500}, {500, -500}, {-500, -500}};
    for (const auto& offset : small_offsets)
        put(new StillObject(physics_world, 0, GetNextID(), STILL_SMALL_METEOR,
                            {p[0] + offset[0], p[1] + offset[1], p[2]}, velocity, angular_velocity));
    for (const auto& sign : corner_signs)
        put(new Npc(physics_world, 0, GetNextID(), NPC_THORNBACK,
                    {p[0] + sign[0] * 750, p[1] + sign[1] * 750, p[2] + sign[2] * 750}));
}

void ServerGameData::PlaceLairGroup(unsigned int user_id)
{
    float drift[3], spin[3], p[3];
    GroupPlace(user_id, drift, spin, p);
    const auto put = [this, user_id](Object* object) { PutMissionObject(user_id, object); };
    p[0] += 50000, p[1] += -5500;
    put(new StillObject(physics_world, 0, GetNextID(), STILL_LAIR, {p[0], p[1], p[2]}, {drift[0], drift[1], drift[2]},
                        {spin[0], spin[1], spin[2]}));
    // Six guards 1300 out along each axis, then two cubes of eight at 1500 and 1800 per axis: one
    // lair and 22 Thornbacks.
    const float guards[6][3] = {{0, 0, 1300}, {0, 0, -1300}, {1300, 0, 0}, {-1300, 0, 0}, {0, 1300, 0}, {0, -1300, 0}};
    for (const auto& offset : guards)
        put(new Npc(physics_world, 0, GetNextID(), NPC_THORNBACK,
                    {p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]}));
    for (float reach : {1500.0f, 1800.0f})
        for (const auto& sign : corner_signs)
            put(new Npc(physics_world, 0, GetNextID(), NPC_THORNBACK,
                        {p[0] + sign[0] * reach, p[1] + sign[1] * reach, p[2] + sign[2] * reach}));
}
