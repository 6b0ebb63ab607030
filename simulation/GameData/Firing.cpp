/*
 * Ship weapon fire for ServerGameData. Each Shoot method spawns projectiles through Launch, or a
 * drone directly, and sets the ship's firing state with its frame reset to 0. Every method except
 * the drone launch adds recoil. Launch turns an offset and a velocity given in the ship's frame
 * into world values and adds a multiple of the ship's velocity. ShootRocket gives the missile a
 * target only when HoldsLock passes and the selected object is within view.
 */
#include "GameData/ServerGameData.h"
#include "Objects/Npc.h"
#include "Objects/ObjectCodes.h"
#include "Objects/ObjectPhysics.h"
#include "Objects/Spaceship.h"
#include "Objects/Weapon.h"

namespace
{
// Every shot but a drone launch kicks the ship back along its forward axis.
void Recoil(Spaceship* ship)
{
    // The force is in the ship's own frame, along -y: the lasers and beams leave forward along +y.
    ship->physics.AddRelativeForce(0, -12000, 0);
}

void SetFiringState(Spaceship* ship, char state)
{
    ship->SetShipState(state);
    ship->SetShipFrame(0);
}

bool WithinViewDistance(Spaceship* ship, Object* object)
{
    const double* from = ship->physics.GetPosition();
    const double* to = GetPhysics(object)->GetPosition();
    const double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    // The same strict 30000-unit bound as the snapshot's view check, squared to avoid a square
    // root.
    return dx * dx + dy * dy + dz * dz < double(VIEW_DISTANCE) * VIEW_DISTANCE;
}
}

void ServerGameData::Launch(Spaceship* ship, char weapon_type, double x, double y, double z, double vx, double vy,
                            double vz, double inherited, Object* locked)
{
    const double* q = ship->physics.GetRotation();
    const double* v = ship->physics.GetLinearVelocity();
    // Both calls write their results back into their arguments, giving world coordinates for the
    // spawn point and world-rotated components for the velocity.
    ship->physics.GetRelativeCoordinates(x, y, z);
    ship->physics.GetRotatedCoordinates(vx, vy, vz);
    // With inherited 2, as the lasers use, a ship moving at 1000 along x adds 2000 to the shot's
    // vx.
    vx += inherited * v[0];
    vy += inherited * v[1];
    vz += inherited * v[2];
    PutObject(new Weapon(physics_world, ship->GetOwner(), GetNextID(), weapon_type, {x, y, z}, {q[0], q[1], q[2], q[3]},
                         {vx, vy, vz}, locked));
}

void ServerGameData::ShootLaser(Spaceship* ship)
{
    Launch(ship, WEAPON_FLARE, 60, 250, 0, 0, 10000, 0, 2, nullptr);
    Launch(ship, WEAPON_FLARE, -60, 250, 0, 0, 10000, 0, 2, nullptr);
    Recoil(ship);
    SetFiringState(ship, 1);
}

void ServerGameData::ShootClusterChild(Spaceship* ship)
{
    Launch(ship, WEAPON_LIGHTBEAMS, 0, 250, 0, 0, 14000, 0, 2, nullptr);
    Launch(ship, WEAPON_LIGHTBEAMS, 70, 220, 0, 0, 14000, 0, 2, nullptr);
    Launch(ship, WEAPON_LIGHTBEAMS, -70, 220, 0, 0, 14000, 0, 2, nullptr);
    Recoil(ship);
    SetFiringState(ship, 4);
}

void ServerGameData::ShootRocket(Spaceship* ship)
{
    // The missile locks on a target the server has seen the pilot hold for more than LOCK_TICKS ticks, and only
    // one he can see: within view distance.
    const UserData* user = GetUserData(ship->GetOwner());
    Object* target = nullptr;
    // Stops at the first matching id. Without a lock, with the ship itself selected, or with the
    // target out of view, the missile leaves with a null target.
    if (HoldsLock(ship->GetOwner()))
        for (Object* object = head; object != nullptr && target == nullptr; object = object->GetNext())
            if (object->GetID() == user->GetSelectedObject() && object != ship && WithinViewDistance(ship, object))
                target = object;
    // It leaves slowly, backwards and below, and the homing drives it onto its target.
    Launch(ship, WEAPON_HOMING_MISSILE, 0, 180, -120, 0, -400, -250, 1, target);
    Recoil(ship);
    SetFiringState(ship, 2);
}

void ServerGameData::ShootCluster(Spaceship* ship)
{
    double x = next_drone_left ? 200 : -200, y = 400, z = 100;
    // Flipped before the spawn, so successive calls from any ships alternate +200 and -200.
    next_drone_left = !next_drone_left;
    ship->physics.GetRelativeCoordinates(x, y, z);
    // The drone gets only a world position: neither the ship's rotation nor its velocity, and no
    // recoil.
    PutObject(new Npc(physics_world, ship->GetOwner(), GetNextID(), NPC_DRONE, {x, y, z}));
    SetFiringState(ship, 3);
}
