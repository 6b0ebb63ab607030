#pragma once

#include "ServerOptions.h"

// Start-up, then the tick-and-answer loop until SIGTERM or SIGINT asks for a clean stop (status 0). Returns 1
// for a failed start.
int RunServer(const ServerOptions& options);
