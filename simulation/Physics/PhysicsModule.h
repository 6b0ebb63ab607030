#pragma once

#include "Flight/FlightStep.h"

#include <ode/ode.h>

class Physics;
class ServerGameData;

// Advances a game state's physics world once per tick, with the game's rules for what touches.
class PhysicsModule
{
public:
    // `data` is the game state whose world this module steps; it must outlive the module.
    explicit PhysicsModule(ServerGameData* data);

    // Damping, the removal of broken bodies, collisions, one integration step of 0.025 s, then the per-object
    // time rules.
    void UpdateTheWorld();

private:
    ServerGameData& game;
};

// The per-object time rules: projectile flight time, explosions and their parents, drone decay, ship states.
void HandleObjects(ServerGameData& game);
// Called by ODE for every pair of spheres that may touch; `data` is the ServerGameData the two objects are in.
void CollisionCallback(void* data, dGeomID o1, dGeomID o2);
