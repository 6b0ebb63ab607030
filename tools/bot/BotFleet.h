#pragma once

#include "BotOptions.h"
#include "BotStats.h"

#include <string>
#include <vector>

// How a run of pilots ended.
struct FleetResult
{
    std::vector<BotCounters> counters; // one entry per pilot
    std::string summary;               // the last line printed
    long long errors = 0;
};

// Runs options.bots pilots, each on its own thread and connection, until options.seconds have passed or
// every pilot has ended. Prints a summary every 10 seconds unless quiet, and one for the whole run.
FleetResult RunBots(const BotOptions& options);
