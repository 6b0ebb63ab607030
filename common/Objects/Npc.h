/*
 * Declares a creature that carries its own physics body, with plain accessors over its combat
 * state, guard point and target. The guard point is the spawn position and never changes, and
 * courage is fixed once from the kind.
 */
#pragma once

#include "Objects/Object.h"
#include "Physics/Physics.h"

// A computer-controlled creature, or a player's drone.
class Npc : public Object
{
public:
    // The starting position (x, y, z) also becomes the guard point.
    Npc(unsigned int owner, unsigned int id, char npc_type, float x, float y, float z);

    // It is initialized in the constructor body after npc_type is set, because sizing the body's
    // sphere reads the kind through GetType.
    Physics physics;

    char GetType() const { return npc_type; }
    float GetHealth() const { return health; }
    void SetHealth(float value) { health = value; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    bool IsAlive() const { return is_alive; }
    void Kill() { is_alive = false; }
    // 1 normal, 2 firing.
    char GetNpcState() const { return state; }
    void SetNpcState(char value) { state = value; }
    char GetNpcFrame() const { return frame; }
    void SetNpcFrame(char value) { frame = value; }
    float GetGuardX() const { return guard_x; }
    float GetGuardY() const { return guard_y; }
    float GetGuardZ() const { return guard_z; }
    float GetCourageLevel() const { return courage; }
    Object* GetTarget() const { return target; }
    void SetTarget(Object* object) { target = object; }

    // The creature kind's base courage.
    float Courage() const;
    // The explosion a creature of this kind dies in; 0 for an unknown kind.
    static char DeathExplosion(char npc_type);

private:
    bool is_guard = true;
    char npc_type;
    // A creature starts in state 1, the normal state of GetNpcState.
    char state = 1;
    char frame = 0;
    char level = 1;
    int ai_frame = 0, ai_last_frame = 0, shoot_frame = 0;
    float health = 1.0f;
    float speed = 0;
    // The constructor sets this from Courage().
    float courage;
    float guard_x, guard_y, guard_z;
    float patrol_x = 0, patrol_y = 0, patrol_z = 0;
    bool is_alive = true;
    bool selected = false;
    Object* target = nullptr;
    char ai_state = 0; // 0 patrol, 1 attack, 2 flee
};
