#pragma once

struct Request;
struct ServerContext;

// Taking off, a pilot's controls answered with the world around him, and the world seen by one whose ship is gone.
void HandleSpawn(ServerContext& server, Request& request);
void HandleUpdate(ServerContext& server, Request& request);
void HandleDead(ServerContext& server, Request& request);
