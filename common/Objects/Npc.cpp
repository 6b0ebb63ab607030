/*
 * Places a creature's body at its guard point and gives per-kind tables: its base courage and the
 * explosion code it dies in.
 */
#include "Objects/Npc.h"

#include "Objects/ObjectCodes.h"

Npc::Npc(unsigned int owner, unsigned int id, char npc_type, float x, float y, float z)
    : Object(owner, id, OBJECT_NPC), npc_type(npc_type), guard_x(x), guard_y(y), guard_z(z)
{
    courage = Courage();
    // A quaternion of 1, 0, 0, 0 means no turn, and every velocity, force and torque starts at
    // zero.
    physics.Initialize(this, x, y, z, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

float Npc::Courage() const
{
    switch (npc_type)
    {
    case NPC_THORNBACK: return 0.5f;
    case NPC_DRONE: return 1.0f;
    case NPC_BREEDER: return 0.4f;
    case NPC_BREED: return 0.9f;
    case NPC_THORNBACK_KING: return 1.0f;
    default: return 0; // such a creature is refused when its body is made
    }
}

char Npc::DeathExplosion(char npc_type)
{
    switch (npc_type)
    {
    // Each value is the EXPLOSION_ code of the same creature; for example, 74 is
    // EXPLOSION_THORNBACK.
    case NPC_THORNBACK: return 74;
    case NPC_DRONE: return 81;
    case NPC_BREEDER: return 79;
    case NPC_BREED: return 80;
    case NPC_THORNBACK_KING: return 83;
    default: return 0;
    }
}
