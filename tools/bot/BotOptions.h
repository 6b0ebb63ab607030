#pragma once

#include "Platform/CommandLine.h"

#include <string>

// What one run of korvane-bot does.
struct BotOptions
{
    std::string host = "127.0.0.1";
    int port = 789;
    int bots = 1;
    int seconds = 60;
    unsigned int seed = 1;
    int window = 0; // requests in flight; 0 sizes the window from the round trip
    bool quiet = false;
};

// Reads the command line into `options`; --help prints the usage.
OptionsResult ParseBotOptions(int argc, char** argv, BotOptions* options);
