/*
 * Fills HealthOptions from the command line through the shared ParseCommandLine, with USAGE as its
 * help text; options the user does not give keep the defaults set in HealthOptions.
 */
#include "HealthOptions.h"

namespace
{
const char USAGE[] =
    "Usage: korvane-health [--host ADDR] [--port N] [--timeout-ms N]\n"
    "Asks a running korvane-server one harmless question (a login with no name, which every server\n"
    "refuses without touching an account) and prints one line: whether it answered as a healthy\n"
    "server does. For container health checks and supervisors.\n"
    "  --host ADDR      server address or host name (default 127.0.0.1)\n"
    "  --port N         server port (default 789)\n"
    "  --timeout-ms N   the whole check, connection and answer, within N ms (default 2000)\n"
    "Exit status 0 when the server is healthy, 1 otherwise (a wrong flag too: container engines\n"
    "keep 2 for themselves).\n";
} // namespace

OptionsResult ParseHealthOptions(int argc, char** argv, HealthOptions* options)
{
    // Collected as a C string and copied only when --host was given, so the default host stays
    // otherwise.
    const char* host = nullptr;
    // Each flag fills a different pointer slot of CommandLineFlag; port and timeout are written
    // straight into `options`.
    const CommandLineFlag flags[] = {
        {"--host", &host},
        {"--port", nullptr, &options->port},
        {"--timeout-ms", nullptr, nullptr, nullptr, &options->timeout_ms},
    };
    const OptionsResult result =
        ParseCommandLine(argc, argv, "korvane-health", USAGE, flags, int(sizeof(flags) / sizeof(flags[0])));
    if (host != nullptr)
        options->host = host;
    return result;
}
