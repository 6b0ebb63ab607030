#pragma once

#include "ServerOptions.h"

class ServerGameData;
class NetworkServer;
class DecodeModule;
class EncodeModule;
class World;
class UserDatabase;
class PhysicsModule;
class Sessions;

// The server's modules, created once at start-up and used by the main thread only; the account database is also
// used by the connection threads (see PrepareAccountRequest).
extern ServerGameData* my_game_data;
extern NetworkServer* my_server;
extern DecodeModule* my_decode;
extern EncodeModule* my_encode;
extern PhysicsModule* my_physics;
extern World* my_world;
extern UserDatabase* my_database;
extern Sessions* my_sessions;

// Start-up, then the tick-and-answer loop until SIGTERM or SIGINT asks for a clean stop (status 0). Returns 1
// for a failed start.
int RunServer(const ServerOptions& options);
// One simulation tick, paced to the tick period.
void DoUpdate();
// One tick of the world (player controls, creatures, physics and collisions, the clock, upkeep), no waiting.
void SimulateOneTick();
// Decodes, handles and answers the request the transport has selected.
void HandleRequest();
// Appends the records of what `user_id` sees: everything near his ship, the two bases and his mission's
// object; everything when he has no ship.
void EncodeAllObjects(unsigned int user_id);
// Whether two points are within view distance (30000, strictly).
bool CheckDistance(const double* a, const double* b);
