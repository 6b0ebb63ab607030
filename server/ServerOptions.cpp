#include "ServerOptions.h"

#include "Network/NetworkConstants.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool ParsePort(const char* text, int* port)
{
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    *port = int(value);
    return true;
}
}

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options)
{
    options->port = NETWORK_PORT;
    for (int i = 1; i < argc; i++)
    {
        const char* flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(flag, "--help") == 0 || strcmp(flag, "-h") == 0)
        {
            printf("%s", USAGE);
            return OptionsResult::EXIT_SUCCESS_NOW;
        }
        bool takes_value = strcmp(flag, "--port") == 0 || strcmp(flag, "--data") == 0 || strcmp(flag, "--bind") == 0;
        if (!takes_value)
        {
            fprintf(stderr, "korvane-server: unknown option '%s'\n\n%s", flag, USAGE);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        if (value == nullptr)
        {
            fprintf(stderr, "korvane-server: %s needs a value\n", flag);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        if (strcmp(flag, "--port") == 0 && !ParsePort(value, &options->port))
        {
            fprintf(stderr, "korvane-server: '%s' is not a port number (0 to 65535)\n", value);
            return OptionsResult::EXIT_FAILURE_NOW;
        }
        if (strcmp(flag, "--data") == 0)
            options->data_folder = value;
        if (strcmp(flag, "--bind") == 0)
            options->bind_address = value;
        i++;
    }
    return OptionsResult::RUN;
}
