/*
 * Gives each creature kind its behaviour constants. Each kind has one constant table, and it is
 * picked by the creature's npc_type on every call, so a creature whose type changes reads the new
 * kind's values at once. Each Npc accessor below reads one field of that table; nothing is cached
 * or written.
 */
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"

namespace
{
// How each kind of creature behaves: distances in world units, intervals in ticks, speeds as the caps of
// its forces and torques.
struct NpcParameters
{
    int decision_interval;
    float max_rotation_speed;
    float max_move_speed;
    float max_chase_distance;
    float max_patrol_distance;
    float max_roll_distance;
    float min_attack_distance;
    float max_attack_distance;
    float max_npc_distance;
    float courage;
    int shoot_interval;
};

// Values are set by position, in the field order above: thornback has decision_interval 30,
// max_rotation_speed 16 and max_move_speed 8000, on through courage 0.5 and shoot_interval 12.
// Adding or moving a field means editing every row in the same order.
const NpcParameters thornback = {30, 16, 8000, 20000, 2500, 1200, 3000, 4000, 2000, 0.5f, 12};
const NpcParameters drone = {10, 10, 8000, 8000, 1000, 10, 1000, 3000, 2000, 1.0f, 10};
const NpcParameters breeder = {60, 8, 5000, 16000, 10000, 2000, 6000, 7000, 2000, 0.4f, 40};
const NpcParameters breed = {20, 16, 8000, 50000, 1000, 5000, 1500, 2500, 2000, 0.9f, 15};
const NpcParameters thornback_king = {60, 8, 4000, 100000, 50, 500, 8000, 15000, 2000, 1.0f, 60};
// A creature of another kind is refused when its body is made; nothing in here is ever used for one.
const NpcParameters unknown = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Returns a reference to a table with static storage, so callers may keep it. Any code not listed
// here falls to unknown.
const NpcParameters& ParametersOf(char npc_type)
{
    switch (npc_type)
    {
    case NPC_THORNBACK: return thornback;
    case NPC_DRONE: return drone;
    case NPC_BREEDER: return breeder;
    case NPC_BREED: return breed;
    case NPC_THORNBACK_KING: return thornback_king;
    default: return unknown;
    }
}
}

int Npc::DecisionInterval() const
{
    return ParametersOf(npc_type).decision_interval;
}
float Npc::MaxRotationSpeed() const
{
    return ParametersOf(npc_type).max_rotation_speed;
}
float Npc::MaxMoveSpeed() const
{
    return ParametersOf(npc_type).max_move_speed;
}
float Npc::MaxChaseDistance() const
{
    return ParametersOf(npc_type).max_chase_distance;
}
float Npc::MaxPatrolDistance() const
{
    return ParametersOf(npc_type).max_patrol_distance;
}
float Npc::MaxRollDistance() const
{
    return ParametersOf(npc_type).max_roll_distance;
}
float Npc::MinAttackDistance() const
{
    return ParametersOf(npc_type).min_attack_distance;
}
float Npc::MaxAttackDistance() const
{
    return ParametersOf(npc_type).max_attack_distance;
}
float Npc::MaxNpcDistance() const
{
    return ParametersOf(npc_type).max_npc_distance;
}
float Npc::Courage() const
{
    return ParametersOf(npc_type).courage;
}
int Npc::ShootInterval() const
{
    return ParametersOf(npc_type).shoot_interval;
}
