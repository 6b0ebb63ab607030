/*
 * Drives the creatures' behaviour. UpdateNpc runs each tick: it advances the firing animation,
 * asks ChangeDecision for a new plan once the current one has lasted its rolled length, and then
 * steers by ai_state. That steering heads for a patrol point, goes at the target or runs from it.
 * ChangeDecision picks the nearest eligible opponent and chooses between Patrol, Attack and Flee.
 * Those three set the state, the target, the plan's length and a patrol or strafe point, all from
 * the creature's own dice. Courage climbs with each flight and sinks back with each patrol.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Distances.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

float Npc::Roll(float min, float max)
{
    // 13769 steps across the range, as the creatures have always rolled.
    const int r = int(dice() % 13769u);
    // Example: a draw giving r = 6884 makes Roll(0, 5) return 6884 / 13769 * 5, about 2.4998; max
    // itself is never reached.
    return float(r) / 13769.0f * (max - min) + min;
}

float Clamp(float min, float max, float value)
{
    // The upper bound is applied first, so when min exceeds max the result is min.
    if (value > max)
        value = max;
    if (min > value)
        value = min;
    return value;
}

namespace
{
bool IsDrone(Object* object)
{
    // The type is checked before the cast, so only a creature is read as one.
    return object->GetObjectType() == OBJECT_NPC && static_cast<Npc*>(object)->GetType() == NPC_DRONE;
}

// The target's top, which a creature rolls its own top towards.
void RollReference(Object* target, double* x, double* y, double* z)
{
    *x = 0, *y = 0, *z = 500;
    GetPhysics(target)->GetRelativeCoordinates(*x, *y, *z);
}
}

void Npc::UpdateNpc(ServerGameData& game)
{
    // The firing animation lasts 11 ticks.
    if (state == 1)
        frame = 0;
    else if (state == 2)
    {
        if (frame > 10)
            state = 1, frame = 0;
        else
            frame++;
    }

    // ai_frame is set to 0 on a new plan and incremented at the end, so a plan of length n runs
    // for n ticks.
    if (ai_frame >= ai_last_frame)
    {
        ChangeDecision(game);
        ai_frame = 0;
    }
    else if (ai_state != 0 && target == nullptr)
    {
        // The target left the world (the list clears every pointer to an object that leaves it): back to
        // the patrol point as it was.
        ai_state = 0;
        target = nullptr;
    }

    // Only ships and creatures are steered at; with another kind of target the creature neither
    // turns nor moves this tick.
    const bool has_body_target =
        target != nullptr && (target->GetObjectType() == OBJECT_SPACESHIP || target->GetObjectType() == OBJECT_NPC);
    if (ai_state == 0)
    {
        RotateToTarget(patrol_x, patrol_y, patrol_z, 0, 0, 0);
        MoveToTarget(patrol_x, patrol_y, patrol_z);
        KeepApartFromNeighbours(game);
    }
    else if (ai_state == 1 && has_body_target)
    {
        Physics& opponent = *GetPhysics(target);
        double ux, uy, uz;
        RollReference(target, &ux, &uy, &uz);
        float ax, ay, az;
        // Radius 0 aims at the opponent itself. The movement point stays MinAttackDistance short
        // of it on the line towards the creature, and the slide pulls the creature round its
        // strafe point.
        FindPoint(opponent, 0, ax, ay, az);
        RotateToTarget(ax, ay, az, ux, uy, uz);
        ShootToTarget(game, ax, ay, az);
        float mx, my, mz;
        FindPoint(opponent, MinAttackDistance(), mx, my, mz);
        MoveToTarget(mx, my, mz);
        MoveSlidingToTarget(patrol_x, patrol_y, patrol_z);
        if (target->GetObjectType() == OBJECT_SPACESHIP)
            KeepApartFromNeighbours(game);
    }
    else if (ai_state == 2 && has_body_target)
    {
        double ux, uy, uz;
        RollReference(target, &ux, &uy, &uz);
        float fx, fy, fz;
        // The flight point lies MaxChaseDistance from the opponent, on the line towards the
        // creature, so the creature runs out to that distance.
        FindPoint(*GetPhysics(target), MaxChaseDistance(), fx, fy, fz);
        RotateToTarget(fx, fy, fz, ux, uy, uz);
        MoveToTarget(fx, fy, fz);
        if (target->GetObjectType() == OBJECT_SPACESHIP)
            KeepApartFromNeighbours(game);
    }

    // The reload counts down whatever the plan is.
    if (shoot_frame > 0)
        shoot_frame--;
    ai_frame++;
}

void Npc::ChangeDecision(ServerGameData& game)
{
    if (npc_type == NPC_DRONE)
    {
        // A drone guards its owner's ship and does not outlive it.
        Spaceship* ship = game.UserShip(GetOwner());
        if (ship == nullptr)
        {
            Patrol();
            health = 0;
            return;
        }
        const double* at = ship->physics.GetPosition();
        // The guard point follows the owner's ship at each decision.
        SetGuard(float(at[0]), float(at[1]), float(at[2]));
    }

    const double guard[3] = {guard_x, guard_y, guard_z};
    const double* own = physics.GetPosition();
    const double chase = MaxChaseDistance();
    // Beyond chase range of its guard point the creature goes back to patrolling; squared
    // distances spare a root.
    if (SquaredDistance(own, guard) > chase * chase)
    {
        Patrol();
        return;
    }

    // The nearest candidate to the guard point (or to the creature itself if it guards nothing).
    const double* reference = is_guard ? guard : own;
    Object* candidate = nullptr;
    double nearest = 0;
    for (Object* object = game.GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        bool eligible;
        // Drones hunt creatures other than drones and ships of other users; every other creature
        // hunts any ship and any drone.
        if (npc_type == NPC_DRONE)
            eligible = (object->GetObjectType() == OBJECT_NPC && !IsDrone(object)) ||
                       (object->GetObjectType() == OBJECT_SPACESHIP && object->GetOwner() != GetOwner());
        else
            eligible = object->GetObjectType() == OBJECT_SPACESHIP || IsDrone(object);
        if (!eligible)
            continue;
        const double distance = SquaredDistance(reference, GetPhysics(object)->GetPosition());
        // Squared distances keep the order of true distances, so the nearest is found without a
        // root.
        if (candidate == nullptr || distance < nearest)
        {
            candidate = object;
            nearest = distance;
        }
    }
    if (candidate == nullptr)
    {
        Patrol();
        return;
    }

    // A strong pilot in a sound ship against a weak creature makes it want to run.
    float chance = 0;
    if (candidate->GetObjectType() == OBJECT_SPACESHIP)
    {
        Spaceship* ship = static_cast<Spaceship*>(candidate);
        const int pilot_level = game.GetUserData(ship->GetID())->GetLevel();
        // Three parts, each at most 5, divided by 15 give a value in [0, 1]. The level ratio is
        // whole-number division. Example: a roll of 2.5, pilot level 3 against level 1, and a ship
        // with five times the creature's health give (2.5 + 3 + 5) / 15 = 0.7.
        chance = (Roll(0, 5) + Clamp(0, 5, float(pilot_level / level)) + Clamp(0, 5, ship->GetHealth() / health)) / 15;
    }

    // This distance is measured from the guard point, not from the creature. A guard attacks any
    // candidate within patrol distance whatever its courage. Otherwise the creature flees only
    // when chance beats courage, and a creature candidate leaves chance at 0.
    const double d = std::sqrt(SquaredDistance(guard, GetPhysics(candidate)->GetPosition()));
    if (d > chase)
        Patrol();
    else if (d < MaxPatrolDistance() && is_guard)
        Attack(candidate);
    else if (chance > courage)
        Flee(candidate);
    else
        Attack(candidate);
}

void Npc::Attack(Object* target_ship)
{
    ai_state = 1;
    target = target_ship;
    // An attack lasts 0.5 to 1.5 decision intervals.
    ai_last_frame = int(Roll(0.5f * DecisionInterval(), 1.5f * DecisionInterval()));
    // Strafe round a point near where the creature is now.
    const double* p = physics.GetPosition();
    const float half_roll = MaxRollDistance() / 2;
    // The strafe point lies in a cube of side MaxRollDistance centred on the creature's current
    // position.
    patrol_x = Roll(float(p[0]) - half_roll, float(p[0]) + half_roll);
    patrol_y = Roll(float(p[1]) - half_roll, float(p[1]) + half_roll);
    patrol_z = Roll(float(p[2]) - half_roll, float(p[2]) + half_roll);
}

void Npc::Flee(Object* target_ship)
{
    ai_state = 2;
    target = target_ship;
    // A flight, like a patrol, lasts 1.5 to 2.5 decision intervals.
    ai_last_frame = int(Roll(1.5f * DecisionInterval(), 2.5f * DecisionInterval()));
    BoostCourage();
}

void Npc::Patrol()
{
    ai_state = 0;
    ai_last_frame = int(Roll(1.5f * DecisionInterval(), 2.5f * DecisionInterval()));
    target = nullptr;
    const float half_patrol = MaxPatrolDistance() / 2;
    // The patrol point lies in a cube of side MaxPatrolDistance centred on the guard point.
    patrol_x = Roll(guard_x - half_patrol, guard_x + half_patrol);
    patrol_y = Roll(guard_y - half_patrol, guard_y + half_patrol);
    patrol_z = Roll(guard_z - half_patrol, guard_z + half_patrol);
    LoseCourage();
}

void Npc::BoostCourage()
{
    // Each flight adds 0.01, capped at 0.3 above the kind's base; each patrol takes 0.01 back,
    // down to the base. Example: from a base of 0.5, three flights give 0.53 and a patrol then
    // gives 0.52.
    courage += 0.01f;
    if (courage > Courage() + 0.3f)
        courage = Courage() + 0.3f;
}

void Npc::LoseCourage()
{
    courage -= 0.01f;
    if (courage < Courage())
        courage = Courage();
}
