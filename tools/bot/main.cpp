// korvane-bot: headless pilots for load tests and practice.
#include "BotFleet.h"
#include "BotOptions.h"

int main(int argc, char** argv)
{
    BotOptions options;
    switch (ParseBotOptions(argc, argv, &options))
    {
    case OptionsResult::EXIT_SUCCESS_NOW: return 0;
    case OptionsResult::EXIT_FAILURE_NOW: return 1;
    case OptionsResult::RUN: break;
    }
    return RunBots(options).errors == 0 ? 0 : 1;
}
