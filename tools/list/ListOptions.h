#pragma once

#include "Platform/CommandLine.h"

#include <string>

// The port korvane-list listens on when not told.
constexpr int DEFAULT_LIST_PORT = 7891;

// Where korvane-list listens, and how it treats the game servers that register.
struct ListOptions
{
    std::string bind = "127.0.0.1";
    int port = DEFAULT_LIST_PORT;
    // An entry not renewed for this long drops out. Shorter only in tests.
    int expire_seconds = 45;
    // How long a new entry's game server has to answer the check, connection and answer together.
    int check_timeout_ms = 1500;
    // Per address: registrations (and removals), and list requests, a second, after a first burst.
    double registrations_per_second = 2;
    double registration_burst = 6;
    double lists_per_second = 5;
    double list_burst = 20;
    int entries_per_address = 4;
};

// Reads the command line into `options`; --help prints the usage.
OptionsResult ParseListOptions(int argc, char** argv, ListOptions* options);
