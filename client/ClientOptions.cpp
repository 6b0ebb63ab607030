/*
 * Turns the command line into ClientOptions. The port starts at the network default, because that
 * field has no initializer of its own; each flag entry points at the one field it fills.
 * ParseCommandLine then does the matching, and prints USAGE for --help. The other fields keep the
 * defaults set in ClientOptions.
 */
#include "ClientOptions.h"

#include "Network/NetworkConstants.h"

namespace
{
// KORVANE_INSTALLED_DATA_DIR is joined to the literals around it at compile time, so it must
// expand to a string literal.
const char USAGE[] =
    "Usage: korvane-client [--host ADDR] [--port N] [--data DIR] [--windowed] [--max-fps N]\n"
    "\n"
    "Flies in a Korvane world. The game's data is read from Data/ under the working folder, or under\n"
    "the installed folder (" KORVANE_INSTALLED_DATA_DIR
    ", or $KORVANE_DATA_DIR when set)\n"
    "when the working folder has none.\n"
    "\n"
    "  --host ADDR  the server address the first screen offers (default: the last server connected to,\n"
    "               kept in $XDG_CONFIG_HOME/korvane/last-server or ~/.config/korvane/last-server;\n"
    "               else 127.0.0.1)\n"
    "  --port N     connect to TCP port N (default 789)\n"
    "  --data DIR   change into DIR before anything else (it must hold Data/)\n"
    "  --windowed   play in a 1024 x 768 window instead of the full screen\n"
    "  --max-fps N  draw at most N frames a second in flight (default: the display's rate, or 60\n"
    "               where it is unknown)\n"
    "  --help       show this text\n";
}

OptionsResult ParseClientOptions(int argc, char** argv, ClientOptions* options)
{
    // Set before parsing so that a --port flag overwrites it; without --port the client dials
    // NETWORK_PORT.
    options->port = NETWORK_PORT;
    // Each entry fills one destination and leaves the others null. Its place in the initializer
    // decides the destination: text, port, switch or frame rate.
    const CommandLineFlag flags[] = {
        {"--host", &options->host},
        {"--port", nullptr, &options->port},
        {"--data", &options->data_folder},
        {"--windowed", nullptr, nullptr, &options->windowed},
        {"--max-fps", nullptr, nullptr, nullptr, &options->max_fps},
    };
    // The count comes from the array itself, so adding a flag to the list needs no other change.
    return ParseCommandLine(argc, argv, "korvane-client", USAGE, flags, int(sizeof flags / sizeof flags[0]));
}
