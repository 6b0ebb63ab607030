#pragma once

#include "Objects/Object.h"
#include "Objects/Vectors.h"
#include "Physics/WorldBody.h"

#include <random>

class PhysicsWorld;
class ServerGameData;

// `value` limited to [min, max].
float Clamp(float min, float max, float value);

// A computer-controlled creature, or a player's drone.
class Npc : public Object
{
public:
    // A creature of `world` at rest at `position` (taken in single precision), unturned, guarding that place.
    Npc(PhysicsWorld& world, unsigned int owner_id, unsigned int object_id, char npc_kind, const Vec3& position);

    WorldBody physics;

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
    void SetGuard(float x, float y, float z) { guard_x = x, guard_y = y, guard_z = z; }
    Object* GetTarget() const { return target; }
    void SetTarget(Object* object) { target = object; }

    // A roll of the creature's own dice: a value in [min, max). The dice are seeded by the creature's id, so the
    // same world from the same start runs the same way every time, and the world's own generator (the C
    // library's, which lays the world out) is left alone.
    float Roll(float min, float max);

    // Once per tick: the firing animation, a new decision when the current one is over, and acting on it.
    // `game` is the world the creature is in.
    void UpdateNpc(ServerGameData& game);
    // Patrol, attack or flee, by what is near and the creature's courage.
    void ChangeDecision(ServerGameData& game);
    void Attack(Object* target_ship);
    void Flee(Object* target_ship);
    void Patrol();
    // Fleeing makes a creature braver, patrolling brings it back to its kind's base courage.
    void LoseCourage();
    void BoostCourage();

    // Steering: torques and forces in the creature's own frame (nose +y, top +z).
    // Turns the nose towards (x, y, z); rolls the top towards (ux, uy, uz) unless it is (0, 0, 0).
    void RotateToTarget(double x, double y, double z, double ux, double uy, double uz);
    // The point `radius` from the opponent on the line towards this creature; the opponent itself for 0.
    void FindPoint(Physics& opponent, float radius, float& x, float& y, float& z);
    void MoveToTarget(double x, double y, double z);
    void MoveSlidingToTarget(double x, double y, double z);
    void MoveSlidingAwayFromTarget(double x, double y, double z);
    // Fires when reloaded and the aim point sits ahead, in range, in a 200 x 200 window round the nose.
    void ShootToTarget(ServerGameData& game, double ax, double ay, double az);
    void Shoot(ServerGameData& game);
    // Keeps its distance from its neighbours.
    void KeepApartFromNeighbours(ServerGameData& game);

    // The kind's parameters.
    int DecisionInterval() const;
    float MaxRotationSpeed() const;
    float MaxMoveSpeed() const;
    float MaxChaseDistance() const;
    float MaxPatrolDistance() const;
    float MaxRollDistance() const;
    float MinAttackDistance() const;
    float MaxAttackDistance() const;
    float MaxNpcDistance() const;
    float Courage() const;
    int ShootInterval() const;

    // What tests and the world may look at.
    char GetAiState() const { return ai_state; }
    int GetAiFrame() const { return ai_frame; }
    int GetAiLastFrame() const { return ai_last_frame; }
    int GetShootFrame() const { return shoot_frame; }
    void SetShootFrame(int frames) { shoot_frame = frames; }
    float GetPatrolX() const { return patrol_x; }
    float GetPatrolY() const { return patrol_y; }
    float GetPatrolZ() const { return patrol_z; }
    bool IsGuard() const { return is_guard; }
    // The explosion a creature of this kind dies in; 0 for an unknown kind.
    static char DeathExplosion(char npc_type);

private:
    bool is_guard = true;
    char npc_type;
    char state = 1;
    char frame = 0;
    char level = 1;
    int ai_frame = 0, ai_last_frame = 0, shoot_frame = 0;
    float health = 1.0f;
    float speed = 0;
    float courage;
    float guard_x, guard_y, guard_z;
    float patrol_x = 0, patrol_y = 0, patrol_z = 0;
    bool is_alive = true;
    bool selected = false;
    Object* target = nullptr;
    char ai_state = 0;                   // 0 patrol, 1 attack, 2 flee
    std::minstd_rand dice{GetID() + 1u}; // a seed of 0 would be taken as 1 anyway
};
