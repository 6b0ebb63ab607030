#pragma once

struct Request;
struct ServerContext;

// Landing (or the hangar's records on their own), and the one change a hangar update asks for.
void HandleHangar(ServerContext& server, Request& request);
void HandleHangarUpdate(ServerContext& server, Request& request);
