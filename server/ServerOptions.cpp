#include "ServerOptions.h"

#include "Network/NetworkConstants.h"

namespace
{
const char USAGE[] =
    "Usage: korvane-server [--port N] [--data DIR] [--bind ADDR]\n"
    "\n"
    "Hosts one shared Korvane world. Accounts are kept as files in Data/Users/ under the working folder.\n"
    "\n"
    "  --port N     listen on TCP port N (default 789; ports below 1024 need root or CAP_NET_BIND_SERVICE)\n"
    "  --data DIR   change into DIR before anything else (it must hold Data/Users/)\n"
    "  --bind ADDR  listen on this IPv4 address only (default: every local address)\n"
    "  --help       show this text\n";
}

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options)
{
    options->port = NETWORK_PORT;
    const CommandLineFlag flags[] = {
        {"--port", nullptr, &options->port},
        {"--data", &options->data_folder},
        {"--bind", &options->bind_address},
    };
    return ParseCommandLine(argc, argv, "korvane-server", USAGE, flags, 3);
}
