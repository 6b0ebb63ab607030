#pragma once

// The missions' names, state labels and texts, as the hangar and the head-up display show them.
class Mission
{
public:
    // "No Missions" for 0; null for an id that is no mission.
    static const char* GetMissionName(int mission_id);
    // The label of a mission state ("Destroy Meteor", "5 Left", ...); "" for 0; null for a state without one.
    static const char* GetMissionState(int mission_state);
    // Line 0 to 3 of a mission's description; "" for mission 0; null otherwise.
    static const char* GetMissionDesc(int mission_id, int line);
};
