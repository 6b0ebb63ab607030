/*
 * Fills ListOptions from the command line through the shared ParseCommandLine. Only the bind
 * address, the port and the expiry can be set there; the check timeout, the rates and the
 * per-address limit keep their defaults.
 */
#include "ListOptions.h"

namespace
{
const char USAGE[] =
    "Usage: korvane-list [--bind ADDRESS] [--port N]\n"
    "Keeps the list of public Korvane worlds. Game servers register over HTTP (POST /v1/servers) and renew\n"
    "every 15 s; players' clients read the list with GET /v1/servers. A server is listed only once its\n"
    "game port answers as a Korvane server, and drops out 45 s after its last renewal. Nothing is kept on disk.\n"
    "  --bind ADDRESS        the address to listen on (default 127.0.0.1; 0.0.0.0 for every one)\n"
    "  --port N              the HTTP port (default 7891; 0 picks a free one and prints it)\n"
    "  --expire-seconds N    for tests: drop an entry N s after its last renewal instead of 45\n"
    "Exit status 1 when a flag is wrong or the port cannot be listened on.\n";
} // namespace

OptionsResult ParseListOptions(int argc, char** argv, ListOptions* options)
{
    // Copied into options only when --bind was given, so the default address stays otherwise.
    const char* bind = nullptr;
    // Port and expiry are written straight into `options` through their own pointer slots of
    // CommandLineFlag.
    const CommandLineFlag flags[] = {
        {"--bind", &bind},
        {"--port", nullptr, &options->port},
        {"--expire-seconds", nullptr, nullptr, nullptr, &options->expire_seconds},
    };
    const OptionsResult result =
        ParseCommandLine(argc, argv, "korvane-list", USAGE, flags, int(sizeof(flags) / sizeof(flags[0])));
    // Set even when the result says to exit, which does no harm because the caller stops then.
    if (bind != nullptr)
        options->bind = bind;
    return result;
}
