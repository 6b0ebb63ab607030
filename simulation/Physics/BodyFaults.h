#pragma once

class Physics;
class ServerGameData;

// How far out, how fast and how fast turning a body may be before it counts as broken. The world is 100,000
// units across and its fastest things (shots from a ship at full speed) move some 10^5 units a second and turn
// a few times a second; the limits lie far beyond that, and the farthest body stays well inside what the
// collision space can place in its integer cells (2^31 cells of at least 64 units, about 1.4 * 10^11).
constexpr double MAX_BODY_DISTANCE = 1e10;
constexpr double MAX_BODY_SPEED = 1e9;
constexpr double MAX_BODY_SPIN = 1e4; // radians a second

// Why a body cannot take part in the next step, as the end of the sentence "its ... .", or nullptr for a
// sound body: a position, velocity, turn, orientation or pending push that is not a finite number, an
// orientation that is no rotation, or a place, speed or turn beyond the limits above. Such a body would
// stop the physics library: its box cannot be placed in the collision space, its orientation cannot be
// normalised, or its next touch flings what it meets beyond the space.
const char* FindBodyFault(const Physics& physics);

// Takes every object whose body has a fault out of the world as destroyed, before the bodies reach the
// collision search: one console line names each (kind, id) and why. Nobody is rewarded and no mission moves
// on; a player whose ship goes is dead, as after any death.
void RemoveFaultyBodies(ServerGameData* data);
