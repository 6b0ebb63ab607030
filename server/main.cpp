#include "Server.h"

// Exits with 0 or 2 when the options say so; otherwise returns whatever RunServer returns.
int main(int argc, char** argv)
{
    ServerOptions options;
    switch (ParseServerOptions(argc, argv, &options))
    {
    case OptionsResult::EXIT_SUCCESS_NOW: return 0;
    case OptionsResult::EXIT_FAILURE_NOW: return 2;
    case OptionsResult::RUN: break;
    }
    return RunServer(options);
}
