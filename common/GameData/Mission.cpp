/*
 * Looks up mission names, state labels and description lines in switches and in fixed tables
 * indexed by mission id or state. Bounds are checked before any table is read. Ids and states with
 * no text return null, so callers can tell them apart from an empty label.
 */
#include "GameData/Mission.h"

namespace
{
// Rows are mission ids 0 to 4, four lines each; row 0 is blank, so "No Missions" shows no
// description.
const char* const DESCRIPTIONS[5][4] = {
    {"", "", "", ""},
    {"An essential material for building our base is in short supply.",
     "One of the meteors in the area has a considerable amount of Tritium.",
     "Your task is to find this meteor and bring the contents home safely.",
     "Be aware of Sylan Guards. You will be rewarded 10000 credits. Good luck."},
    {"Breeder existence in the area has reached a serious level.",
     "Hunting down these creatures is an important task in our fight.", "Your task is to kill 20 Breeders.",
     "You will be rewarded 25000 credits. Good luck."},
    {"Thornback existence in the area is threatening our hq.",
     "Hunting down these creatures is an important task in our fight.", "Your task is to kill 20 Thornbacks.",
     "You will be rewarded 15000 credits. Good luck."},
    {"A nearby lair is slowly becoming a threat to the Quasar base.",
     "There is an overgrown population of thornbacks surrounding a lair.",
     "We suspect that there is a mutated creature inside it.",
     "Destroy the lair. Your reward will be 50000 credits. Good luck."},
};

// Kill counters 31 to 51 read "0 Left" to "20 Left".
const char* const KILLS_LEFT[21] = {"0 Left",  "1 Left",  "2 Left",  "3 Left",  "4 Left",  "5 Left",  "6 Left",
                                    "7 Left",  "8 Left",  "9 Left",  "10 Left", "11 Left", "12 Left", "13 Left",
                                    "14 Left", "15 Left", "16 Left", "17 Left", "18 Left", "19 Left", "20 Left"};
}

const char* Mission::GetMissionName(int mission_id)
{
    switch (mission_id)
    {
    case 0: return "No Missions";
    case 1: return "Tritium Gathering";
    case 2: return "Breeder Bounty";
    case 3: return "Thornback Bounty";
    case 4: return "Thornback Lair";
    default: return nullptr;
    }
}

const char* Mission::GetMissionState(int mission_state)
{
    // Kill counts take states 31 to 51; for example, state 36 reads KILLS_LEFT[5], "5 Left". They
    // are checked before the switch, so the switch covers only the other states.
    if (mission_state >= 31 && mission_state <= 51)
        return KILLS_LEFT[mission_state - 31];
    switch (mission_state)
    {
    case 0: return "";
    case 1: return "Destroy Meteor";
    case 3: return "Completed";
    case 4: return "Take Tritium";
    case 5: return "Return to base";
    case 6: return "Kill Lair King";
    case 7: return "Destroy Lair";
    // State 2, and any other state not listed, has no label.
    default: return nullptr;
    }
}

const char* Mission::GetMissionDesc(int mission_id, int line)
{
    if (mission_id < 0 || mission_id > 4 || line < 0 || line > 3)
        return nullptr;
    return DESCRIPTIONS[mission_id][line];
}
