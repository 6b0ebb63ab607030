#pragma once

#include "Platform/CommandLine.h"

#include <string>

// Which server korvane-health asks, and how long it waits for the whole exchange.
struct HealthOptions
{
    std::string host = "127.0.0.1";
    int port = 789;
    int timeout_ms = 2000;
};

// Reads the command line into `options`; --help prints the usage.
OptionsResult ParseHealthOptions(int argc, char** argv, HealthOptions* options);
