#pragma once

#include "Network/NetworkConstants.h"
#include "Platform/CommandLine.h"

#include <string>

// What an operator can choose on the command line; with no flags the server behaves as the game defines.
struct ServerOptions
{
    int port;
    const char* data_folder = nullptr;  // changed into before anything else
    const char* bind_address = nullptr; // every local address when none
    const char* admin_socket = nullptr; // the operator's console's Unix socket; none when not given
    ConnectionLimits limits;
    bool stats = false;          // a status line every few seconds
    bool log_timestamps = false; // every console line starts with its UTC time
    int max_players;             // online at once
    int restock_seconds;         // the shop gains a unit of each goods below its start-up stock this often
    int signups_per_minute;      // accounts one address may make a minute
    int signups_per_hour;        // and an hour
    // --metrics HOST:PORT: where the metrics page listens; no page when metrics_host is empty.
    std::string metrics_host;
    int metrics_port = 0;
};

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options);
// "HOST:PORT" as its host (not empty) and its port (0 to 65535); false, changing nothing, when it is not that.
bool SplitHostAndPort(const std::string& address, std::string* host, int* port);
