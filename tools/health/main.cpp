// korvane-health: is a Korvane server up and answering? For container health checks and supervisors.
#include "HealthCheck.h"

#include <cstdio>

int main(int argc, char** argv)
{
    HealthOptions options;
    switch (ParseHealthOptions(argc, argv, &options))
    {
    case OptionsResult::EXIT_SUCCESS_NOW: return 0;
    case OptionsResult::EXIT_FAILURE_NOW: return 1;
    case OptionsResult::RUN: break;
    }
    const HealthResult result = CheckServerHealth(options);
    printf("%s\n", result.line.c_str());
    return result.healthy ? 0 : 1;
}
