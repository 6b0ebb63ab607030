#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/StillObject.h"
#include "Physics/Collisions.h"
#include "Platform/Fatal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The subtype of a dying object of one of the kinds that can be rewarded.
char SubtypeOf(Object* object)
{
    switch (object->GetObjectType())
    {
    case OBJECT_SPACESHIP: return static_cast<Spaceship*>(object)->GetShipType();
    case OBJECT_STILL: return static_cast<StillObject*>(object)->GetType();
    case OBJECT_NPC: return static_cast<Npc*>(object)->GetType();
    case OBJECT_WEAPON: return 0;
    default: FatalExit(1, "Unknown object type in Physics::HandleDeaths\n");
    }
}

// The mission steps that follow from the death of a mission's object: the first player whose mission
// object it is advances, whoever destroyed it.
void AdvanceMissionObject(ServerGameData& game, Object* effected, char subtype)
{
    for (unsigned int i = 0; i < USER_SLOTS; i++)
    {
        UserData* user = game.GetUserData(i);
        if (user->GetMissionObject() != effected->GetID())
            continue;
        const double* at = GetPhysics(effected)->GetPosition();
        const bool still = effected->GetObjectType() == OBJECT_STILL;
        const bool npc = effected->GetObjectType() == OBJECT_NPC;
        if (user->GetMissionID() == 1 && still && subtype == STILL_LARGE_METEOR)
        {
            // The Tritium floats free of its meteor.
            user->SetMissionState(4);
            user->SetMissionObject(game.GetNextID());
            game.AddMissionObject(i, user->GetMissionObject());
            game.PutObject(new StillObject(game.GetPhysicsWorld(), 0, user->GetMissionObject(), STILL_TRITIUM,
                                           {at[0], at[1], at[2]}, {}, {0.1f, 0.1f, 0.1f}));
        }
        else if (user->GetMissionID() == 1 && still && subtype == STILL_TRITIUM)
        {
            user->SetMissionState(5);
            user->SetMissionObject(game.GetBaseID());
        }
        else if (user->GetMissionID() == 4 && still && subtype == STILL_LAIR)
        {
            // The Thornback King comes out of his lair.
            user->SetMissionState(6);
            user->SetMissionObject(game.GetNextID());
            game.AddMissionObject(i, user->GetMissionObject());
            game.PutObject(new Npc(game.GetPhysicsWorld(), 0, user->GetMissionObject(), NPC_THORNBACK_KING,
                                   {at[0], at[1], at[2]}));
        }
        else if (user->GetMissionID() == 4 && npc && subtype == NPC_THORNBACK_KING)
        {
            user->SetMissionState(5);
            user->SetMissionObject(game.GetBaseID());
        }
        return;
    }
}

// Bounty missions count the killer's kills of one kind: 20 of them, from state 51 down.
void CountKill(ServerGameData& game, UserData* killer, Object* effected, char subtype)
{
    const char counted = killer->GetMissionID() == 2 ? NPC_BREEDER : killer->GetMissionID() == 3 ? NPC_THORNBACK : 0;
    if (counted == 0 || effected->GetObjectType() != OBJECT_NPC || subtype != counted)
        return;
    if (killer->GetMissionState() > 32)
        killer->SetMissionState(char(killer->GetMissionState() - 1));
    else if (killer->GetMissionState() != 3)
    {
        killer->SetMissionState(5);
        killer->SetMissionObject(game.GetBaseID());
    }
}

// The killer's ship takes a pickup's value into its hull or shield, up to full.
void Repair(ServerGameData& game, unsigned int killer_id, float value, bool hull)
{
    Spaceship* ship = game.UserShip(killer_id);
    if (ship == nullptr)
        return;
    if (hull)
        ship->SetHealth(std::min(ship->GetHealth() + value, 1.0f));
    else
        ship->SetShield(std::min(ship->GetShield() + value, 1.0f));
}

// Experience for the death, with any credits, repairs and dropped pickups that come with it.
int Reward(ServerGameData& game, unsigned int killer_id, UserData* killer, Object* effect, Object* effected,
           char subtype)
{
    const double* at = GetPhysics(effect)->GetPosition(); // rewards drop where the killer is
    switch (effected->GetObjectType())
    {
    case OBJECT_STILL:
    {
        const float value = static_cast<StillObject*>(effected)->GetValue();
        switch (subtype)
        {
        case STILL_LARGE_METEOR: GenerateReward(game, 0.2f, 0.2f, at); return 1;
        case STILL_SMALL_METEOR: GenerateReward(game, 0.2f, 0.2f, at); return 2;
        case STILL_CREDITS: killer->AddCredits(double(value) * 10000.0); return 1;
        case STILL_HEALTH: Repair(game, killer_id, value, true); return 1;
        case STILL_SHIELD: Repair(game, killer_id, value, false); return 1;
        case STILL_TRITIUM: killer->AddCredits(2000); return 1000;
        case STILL_LAIR: return 5000;
        default: return 0;
        }
    }
    case OBJECT_NPC:
        switch (subtype)
        {
        case NPC_THORNBACK: GenerateReward(game, 0.6f, 0.3f, at); return 100;
        case NPC_DRONE: return 150;
        case NPC_BREEDER: GenerateReward(game, 0.8f, 0.4f, at); return 200;
        case NPC_BREED: GenerateReward(game, 0.4f, 0.1f, at); return 80;
        case NPC_THORNBACK_KING: GenerateReward(game, 0.99f, 5.0f, at); return 5000;
        default: return 0;
        }
    case OBJECT_SPACESHIP:
    {
        // A pilot is worth a tenth of his experience and more for a bigger ship; he loses nothing.
        const int victim_xp = game.GetUserData(effected->GetOwner())->GetExperience();
        const int ship_worth = subtype == SHIP_CHEETAH ? 1000 : subtype == SHIP_BLACKBIRD ? 5000 : 20000;
        return victim_xp / 10 + ship_worth;
    }
    default: return 0;
    }
}

// A seed from the drop position; a position that does not fit an int seeds 0.
unsigned int PositionSeed(const double* pos)
{
    const double sum = std::trunc(pos[0] + pos[1] + pos[2]);
    if (!(sum > -2147483648.0 && sum < 2147483648.0))
        return 0;
    return unsigned(int(sum));
}
}

void HandleDeaths(ServerGameData& game, Object* effect, Object* effected)
{
    const char subtype = SubtypeOf(effected);
    AdvanceMissionObject(game, effected, subtype);
    const unsigned int killer_id = PlayerBehind(effect, true);
    if (killer_id == 0)
        return;
    UserData* killer = game.GetUserData(killer_id);
    CountKill(game, killer, effected, subtype);
    const int xp = Reward(game, killer_id, killer, effect, effected, subtype);
    killer->AddExperience(xp);
}

void GenerateReward(ServerGameData& game, float prob, float worth, const double* pos)
{
    srand(PositionSeed(pos));
    if (!(prob * 100 > float(rand() % 100)))
        return;
    char kind;
    switch (rand() % 3)
    {
    case 0: kind = STILL_HEALTH; break;
    case 1: kind = STILL_SHIELD; break;
    default: kind = STILL_CREDITS; break;
    }
    if (worth > 2.0f)
        kind = STILL_CREDITS;
    StillObject* pickup =
        new StillObject(game.GetPhysicsWorld(), 0, game.GetNextID(), kind, {pos[0], pos[1], pos[2]}, {}, {0, 0, 1});
    // Between half and 0.99 of the worth.
    pickup->SetValue(float(rand() % 50) / 100.0f * worth + worth / 2.0f);
    game.PutObject(pickup);
}
