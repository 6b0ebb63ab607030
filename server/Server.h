#pragma once

#include "ServerOptions.h"

class ServerGameData;
class NetworkServer;
class DecodeModule;
class EncodeModule;
class World;
class UserDatabase;

// The server's modules, created once at start-up and used by the main thread only.
extern ServerGameData* my_game_data;
extern NetworkServer* my_server;
extern DecodeModule* my_decode;
extern EncodeModule* my_encode;
extern World* my_world;
extern UserDatabase* my_database;

// Start-up, then the endless tick-and-answer loop. Returns only with an exit status for a failed start.
int RunServer(const ServerOptions& options);
// One simulation tick, paced to the tick period.
void DoUpdate();
// Decodes, handles and answers the request the transport has selected.
void HandleRequest();
