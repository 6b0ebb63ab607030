#pragma once

struct Request;
struct ServerContext;

// Logging in and signing up open a session on the request's connection with the account its connection thread
// checked or made; logging out ends it.
void HandleLogin(ServerContext& server, Request& request);
void HandleRegister(ServerContext& server, Request& request);
void HandleLogout(ServerContext& server, Request& request);
