#pragma once

#include "Network/NetworkConstants.h"
#include "Platform/CommandLine.h"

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
};

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options);
