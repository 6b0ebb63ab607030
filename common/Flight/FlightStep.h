#pragma once

#include <ode/ode.h>

class Physics;

// How every world of the game steps its bodies: the server's world and the client's model of its own ship.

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
