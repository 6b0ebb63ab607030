#pragma once

struct Request;
struct ServerContext;

// Decodes, handles and answers one request: each request kind's handler, or the end of the connection for a
// header no client sends.
void HandleRequest(ServerContext& server, Request& request);
