#pragma once

#include "Flight/FlightStep.h"

#include <ode/ode.h>

class Physics;
class ServerGameData;

// The second handle on the game state, for the free functions of the physics step and collisions.
extern ServerGameData* game_data;

// Owns the server's one dynamics world and advances it once per tick.
class PhysicsModule
{
public:
    explicit PhysicsModule(ServerGameData* my_game_data);

    // Damping, the removal of broken bodies, collisions, one integration step of 0.025 s, then the per-object
    // time rules.
    void UpdateTheWorld();

private:
    ServerGameData* my_game_data;
};

// The per-object time rules: projectile flight time, explosions and their parents, drone decay, ship states.
void HandleObjects();
// Called by ODE for every pair of spheres that may touch.
void CollisionCallback(void* data, dGeomID o1, dGeomID o2);
