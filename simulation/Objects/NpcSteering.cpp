/*
 * Turns a creature's goals into pushes on its rigid body. Points in the world are taken into the
 * body's frame, where x is to the side, y ahead and z up. Turn then maps each offset to a signed
 * strength that grows with the offset and is capped by the kind's parameters. Rotation, movement,
 * firing and spacing all add forces or moments rather than set velocities, so several calls in one
 * tick add up.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Distances.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/StillObject.h"
#include "Objects/Weapon.h"

#include <algorithm>
#include <cmath>

namespace
{
// A turn of up to `cap` towards an offset, nothing inside the dead zone.
double Turn(double offset, double gain, double cap, double dead_zone)
{
    // Example: an offset of 30 with dead zone 50 gives 0. An offset of 100 with gain 0.4 and cap
    // 16 gives min(40, 16) = 16, and an offset of -100 gives -16.
    if (std::fabs(offset) <= dead_zone)
        return 0;
    const double strength = std::min(gain * std::fabs(offset), cap);
    return offset < 0 ? -strength : strength;
}

struct ShotRule
{
    char weapon_type;
    double muzzle_y, muzzle_z;
};
}

void Npc::RotateToTarget(double x, double y, double z, double ux, double uy, double uz)
{
    physics.GetBodyCoordinates(x, y, z);
    const double cap = MaxRotationSpeed();
    // Yaw towards the side the point lies on, pitch towards above or below.
    const double yaw = Turn(x, 0.4, cap, 50);
    if (yaw != 0)
        physics.AddRelativeMoment(0, 0, -yaw);
    const double pitch = Turn(z, 0.4, cap, 50);
    if (pitch != 0)
        physics.AddRelativeMoment(pitch, 0, 0);

    // A zero reference vector means no roll is wanted; it is tested in world terms, before
    // conversion.
    if (ux == 0 && uy == 0 && uz == 0)
        return;
    // Roll the top towards the reference; which way depends on whether it lies ahead or behind.
    physics.GetBodyCoordinates(ux, uy, uz);
    const double roll = Turn(ux, 0.2, 2 * cap, 10);
    if (roll != 0)
        physics.AddRelativeMoment(0, uy < 0 ? -roll : roll, 0);
}

void Npc::FindPoint(Physics& opponent, float radius, float& x, float& y, float& z)
{
    const double* opponent_position = opponent.GetPosition();
    if (radius == 0)
    {
        x = float(opponent_position[0]), y = float(opponent_position[1]), z = float(opponent_position[2]);
        return;
    }
    const double* own = physics.GetPosition();
    const double dx = opponent_position[0] - own[0], dy = opponent_position[1] - own[1],
                 dz = opponent_position[2] - own[2];
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length == 0)
    {
        // On top of the opponent there is no line towards it: stay where it is.
        x = float(opponent_position[0]), y = float(opponent_position[1]), z = float(opponent_position[2]);
        return;
    }
    // The point lies radius units from the opponent, on the line back towards this creature.
    // Example: opponent at (0,0,0), creature at (3000,0,0), radius 2000: dx = -3000 and length =
    // 3000, so x = 0 + 3000 * 2000 / 3000 = 2000.
    x = float(opponent_position[0] - dx * radius / length);
    y = float(opponent_position[1] - dy * radius / length);
    z = float(opponent_position[2] - dz * radius / length);
}

void Npc::MoveToTarget(double x, double y, double z)
{
    physics.GetBodyCoordinates(x, y, z);
    // Only the forward offset pushes, along the body's y axis. With MaxMoveSpeed 8000, y = 500
    // gives 9 * 500 = 4500, and y = 1000 gives 9000, which is capped to 8000. Within 100 units
    // there is no push.
    const double forward = Turn(y, 9, MaxMoveSpeed(), 100);
    if (forward != 0)
        physics.AddRelativeForce(0, forward, 0);
}

void Npc::MoveSlidingToTarget(double x, double y, double z)
{
    MoveToTarget(x, y, z);
    // MoveToTarget took its own copies, so x, y and z are still world coordinates and must be
    // converted again here.
    physics.GetBodyCoordinates(x, y, z);
    const double sideways = Turn(x, 9, MaxMoveSpeed(), 100);
    if (sideways != 0)
        physics.AddRelativeForce(sideways, 0, 0);
}

void Npc::MoveSlidingAwayFromTarget(double x, double y, double z)
{
    physics.GetBodyCoordinates(x, y, z);
    const double forward = Turn(y, 9, MaxMoveSpeed(), 100);
    if (forward != 0)
        physics.AddRelativeForce(0, -forward, 0);
    const double sideways = Turn(x, 9, MaxMoveSpeed(), 100);
    if (sideways != 0)
        physics.AddRelativeForce(-sideways, 0, 0);
}

void Npc::ShootToTarget(ServerGameData& game, double ax, double ay, double az)
{
    // A nonzero shoot_frame is the wait left from the last shot; here it is only set, never
    // counted down.
    if (shoot_frame != 0)
        return;
    physics.GetBodyCoordinates(ax, ay, az);
    // Fires only at a target ahead of the nose, nearer than MaxAttackDistance and within 100 units
    // of the nose line both sideways and up or down.
    if (!(ay > 0 && ay < MaxAttackDistance() && ax > -100 && ax < 100 && az > -100 && az < 100))
        return;
    frame = 0;
    // The next wait is a Roll between ShootInterval and twice it; for a thornback that is 12 and
    // 24.
    shoot_frame = int(Roll(float(ShootInterval()), float(2 * ShootInterval())));
    Shoot(game);
}

void Npc::Shoot(ServerGameData& game)
{
    ShotRule rule;
    switch (npc_type)
    {
    case NPC_THORNBACK: rule = {WEAPON_THORNBACK_SHOT, 200, 100}; break;
    case NPC_DRONE: rule = {WEAPON_FLARE, 100, 0}; break;
    case NPC_BREEDER: rule = {WEAPON_BREEDER_SHOT, 200, 100}; break;
    case NPC_BREED: rule = {WEAPON_BREED_SHOT, 200, 100}; break;
    case NPC_THORNBACK_KING: rule = {WEAPON_KING_SHOT, 400, 200}; break;
    default: return;
    }
    state = 2;
    double vx, vy, vz;
    // Velocities are set in the body frame, mostly along y. They are then rotated into the world
    // along with the muzzle point, so the shot leaves from the nose whatever the creature's
    // heading.
    if (npc_type == NPC_DRONE)
    {
        vx = Roll(-100, 100);
        vy = 4000;
        vz = Roll(-100, 100);
    }
    else
    {
        vx = Roll(-120, 120);
        vy = 5000;
        vz = Roll(-200, 20);
    }
    double x = 0, y = rule.muzzle_y, z = rule.muzzle_z;
    physics.GetRelativeCoordinates(x, y, z);
    physics.GetRotatedCoordinates(vx, vy, vz);
    const double* q = physics.GetRotation();
    // A drone's shots are its player's, so that their hits count for him; the King's shots home.
    Object* locked = npc_type == NPC_THORNBACK_KING ? target : nullptr;
    game.PutObject(new Weapon(game.GetPhysicsWorld(), GetOwner(), game.GetNextID(), rule.weapon_type, {x, y, z},
                              {q[0], q[1], q[2], q[3]}, {vx, vy, vz}, locked));

    if (npc_type == NPC_BREEDER && Roll(0, 10) < 2)
    {
        // One shot in five leaves a Breed above the Breeder.
        double bx = 0, by = 0, bz = 200;
        physics.GetRelativeCoordinates(bx, by, bz);
        game.PutObject(new Npc(game.GetPhysicsWorld(), 0, game.GetNextID(), NPC_BREED, {bx, by, bz}));
    }
}

void Npc::KeepApartFromNeighbours(ServerGameData& game)
{
    const double* own = physics.GetPosition();
    const float spacing = MaxNpcDistance();
    for (const IndexedObject& entry : game.GetShipsCreaturesAndStills())
    {
        Object* object = entry.object;
        if (object == this)
            continue;
        bool keep_away = false;
        double reach = spacing;
        if (npc_type == NPC_DRONE)
        {
            if (entry.type == OBJECT_SPACESHIP)
                keep_away = entry.owner == GetOwner();
            else if (entry.type == OBJECT_NPC)
                keep_away = entry.sub_type == NPC_DRONE;
            else if (entry.type == OBJECT_STILL)
            {
                // Drones gather round the bases and the lair, 2000 out.
                keep_away = entry.sub_type != STILL_LARGE_METEOR && entry.sub_type != STILL_SMALL_METEOR;
                reach = 5 * spacing;
            }
        }
        else
            keep_away = entry.type == OBJECT_NPC && entry.sub_type != NPC_DRONE;
        if (!keep_away)
            continue;
        // keep_away is only set for ships, creatures and still objects, so GetPhysics finds a body
        // below.
        if (!IsNearerThan(own, entry.position, reach))
            continue;
        float x, y, z;
        // The target point lies spacing units out from the neighbour, so steering to it holds this
        // creature at about that distance. From further out it closes in; from nearer in, the
        // point lies beyond it and it backs off.
        FindPoint(*GetPhysics(object), spacing, x, y, z);
        MoveSlidingToTarget(x, y, z);
    }
}
