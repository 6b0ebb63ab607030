#pragma once

#include <random>

class ClientGameData;
class Displayable;

// How far the head-up display selects a target, and how narrow its view straight ahead is taken to be.
constexpr float SELECT_DISTANCE = 30000.0f;
constexpr float SELECT_CONE_DEGREES = 6.0f;
// The headquarters lets a ship dock inside this distance.
constexpr float DOCK_DISTANCE = 10000.0f;

// The object the head-up display would select: a ship, still object or creature within 30000 units and
// inside the narrow cone around the nose, the nearest first; null when there is none.
const Displayable* FindTargetAhead(ClientGameData* data);

// Why a pilot docks this frame, if it does.
enum class Docking
{
    NO,
    AT_HEADQUARTERS, // selected and near, as the head-up display allows: the server lands no ship elsewhere
};

// One pilot's hands on the controls during a sortie: where it steers, what it selects and fires at, and
// when it goes home. Seeded, so a run can be repeated.
class BotFlight
{
public:
    explicit BotFlight(unsigned int seed);

    // A new sortie starts: a new length, nothing selected.
    void TakeOff(unsigned long long now_ms);
    // Writes this frame's controls and target selection into the pilot's record, as the input and the
    // head-up display do, and says whether the pilot docks now instead of flying on.
    Docking Steer(ClientGameData* data, unsigned long long now_ms);

private:
    void Select(ClientGameData* data);
    // A goal for the nose, or null to wander: a creature to hunt, or the headquarters on the way home.
    const Displayable* ChooseGoal(ClientGameData* data, bool going_home) const;
    void TurnTowards(ClientGameData* data, const Displayable* goal);
    void ChangeHands(ClientGameData* data, unsigned long long now_ms, bool going_home);
    Docking ShouldDock(ClientGameData* data, bool going_home);

    std::mt19937 random;
    unsigned long long take_off_ms = 0;
    unsigned long long sortie_ms = 0;      // flying time before heading home
    unsigned long long next_change_ms = 0; // when the roll, thrust and wander change next
    char keys = 0;                         // roll, thrust and brake bits held until the next change
    float wander_x = 0, wander_y = 0;
};
