/*
 * Decides which mission a player may accept next, from his current mission and its state.
 */
#include "GameData/ServerGameData.h"

// The chain of missions: none -> 1 -> 3 -> 2 -> 4 -> nothing more.
int ServerGameData::GetAvailableMission(unsigned int user_id)
{
    const UserData* user = GetUserData(user_id);
    if (user->GetMissionID() == 0)
        return 1;
    // Only state 3, "Completed", opens the next mission.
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
