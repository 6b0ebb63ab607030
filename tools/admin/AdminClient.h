#pragma once

#include <string>

// Where the packaged server's admin socket is.
constexpr const char DEFAULT_ADMIN_SOCKET[] = "/run/korvane-server/admin.sock";

// The server's answer to one command.
struct AdminAnswer
{
    bool ok = false;  // the server did it (its answer began with "ok")
    std::string text; // what it said after "ok", or why not (without "error: ")
};

// Sends `command` (one line) to the admin socket at `socket_path` and reads the whole answer; a socket that cannot
// be reached, or an answer that does not come within `within_ms`, is an answer that is not ok.
AdminAnswer SendAdminCommand(const std::string& socket_path, const std::string& command, int within_ms = 10000);
