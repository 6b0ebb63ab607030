#pragma once

#include "HealthOptions.h"

#include <string>

// What one check found: `line` is the one line korvane-health prints, saying which server and why.
struct HealthResult
{
    bool healthy = false;
    std::string line;
};

// Connects to the server, sends a login with an empty name and password, and expects the refusal every server
// gives it: one byte, HEADER_REFUSED. Such a login is turned away before any account is read, so it creates no
// file, saves nothing, leaves no session and is not counted as a failed login from this address; the server's
// console only shows the connection coming and going. The reply comes after the main loop's next tick, so a
// healthy answer means the accept thread, a connection thread and the world's loop all still run. The connection
// is closed as soon as the answer is read, and nothing is waited for beyond `options.timeout_ms` in all.
HealthResult CheckServerHealth(const HealthOptions& options);
