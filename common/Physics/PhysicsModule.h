#pragma once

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

// Simulated seconds per tick: about three quarters of the 33 ms of wall time a tick takes.
constexpr double STEP_SECONDS = 0.025;

// A new dynamics world as every world of the game is made (the library's defaults: no gravity, no damping),
// setting the library up first if this process has not yet done so. The server's world and the client's model
// of its own ship must move bodies alike.
dWorldID CreateDynamicsWorld();
// Ships and creatures lose 15% of their motion every tick, before the step; the scaled values pass through single
// precision.
constexpr double MOTION_KEPT_PER_TICK = 0.85;
void DampMotion(Physics& physics);

// The per-object time rules: projectile flight time, explosions and their parents, drone decay, ship states.
void HandleObjects();
// Called by ODE for every pair of spheres that may touch.
void CollisionCallback(void* data, dGeomID o1, dGeomID o2);
