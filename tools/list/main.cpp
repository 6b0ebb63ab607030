// korvane-list: the list of public Korvane worlds, which game servers register with and players' clients read.
#include "ListServer.h"
#include "Platform/Clock.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    ListOptions options;
    switch (ParseListOptions(argc, argv, &options))
    {
    case OptionsResult::EXIT_SUCCESS_NOW: return 0;
    case OptionsResult::EXIT_FAILURE_NOW: return 1;
    case OptionsResult::RUN: break;
    }
    // The stop signals are waited for here; the answering threads, started after, inherit the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    ListRules rules;
    rules.expire_ms = static_cast<unsigned long long>(options.expire_seconds) * 1000;
    rules.entries_per_address = options.entries_per_address;
    ServerList list(GetTickCountMs, rules);
    ListServer server(list, options);
    if (!server.Start())
        return 1;
    printf("Listing Korvane servers on http://%s:%d/v1/servers\n", options.bind.c_str(), server.Port());
    fflush(stdout);
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.Stop();
    printf("Stopped by signal %d\n", signal_number);
    return 0;
}
