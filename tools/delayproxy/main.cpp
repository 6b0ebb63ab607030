// Plays a distant server on this machine: listens on 127.0.0.1 and forwards every connection to a local server,
// holding every byte each way for a fixed delay plus a random jitter (never reordered). Runs until stopped.
//   korvane-delay-proxy --server-port N --one-way-ms N [--jitter-ms N] [--port N]
#include "DelayProxy.h"

#include "Platform/Clock.h"
#include "Platform/CommandLine.h"

#include <cstdio>

namespace
{
const char USAGE[] =
    "Usage: korvane-delay-proxy --server-port N --one-way-ms N [--jitter-ms N] [--port N]\n"
    "\n"
    "Stands between a Korvane client (or bots) and a server on this machine as a long network path would:\n"
    "every byte, each way, waits --one-way-ms plus a random 0..--jitter-ms before it is passed on, and never\n"
    "overtakes an earlier one. Point the client at 127.0.0.1 and the proxy's port.\n"
    "\n"
    "  --server-port N   the local server's port\n"
    "  --one-way-ms N    the delay each way, in ms\n"
    "  --jitter-ms N     a random extra delay of up to N ms (default 0)\n"
    "  --port N          listen on this port (default: a free one, printed at start)\n"
    "  --help            show this text\n";
}

int main(int argc, char** argv)
{
    int server_port = 0, listen_port = 0;
    DelayProxy::Delay delay;
    const CommandLineFlag flags[] = {
        {"--server-port", nullptr, &server_port},
        {"--one-way-ms", nullptr, nullptr, nullptr, &delay.one_way_ms},
        {"--jitter-ms", nullptr, nullptr, nullptr, &delay.jitter_ms},
        {"--port", nullptr, &listen_port},
    };
    const OptionsResult parsed =
        ParseCommandLine(argc, argv, "korvane-delay-proxy", USAGE, flags, int(sizeof(flags) / sizeof(flags[0])));
    if (parsed != OptionsResult::RUN)
        return parsed == OptionsResult::EXIT_SUCCESS_NOW ? 0 : 2;
    if (server_port <= 0)
    {
        fprintf(stderr, "korvane-delay-proxy: --server-port is needed.\n%s", USAGE);
        return 2;
    }
    DelayProxy proxy(server_port, delay, listen_port);
    if (!proxy.IsListening())
    {
        fprintf(stderr, "korvane-delay-proxy: cannot listen on port %d.\n", listen_port);
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    printf("Delaying 127.0.0.1:%d -> 127.0.0.1:%d by %d ms (+0..%d ms) each way.\n", proxy.Port(), server_port,
           delay.one_way_ms, delay.jitter_ms);
    for (;;)
        SleepMs(1000);
}
