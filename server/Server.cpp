#include "Server.h"

#include "AccountPreparation.h"
#include "ConsolePace.h"
#include "ConsoleTimestamps.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ShopRestock.h"
#include "GameData/UserDatabase.h"
#include "Metrics.h"
#include "MetricsServer.h"
#include "Network/NetworkServer.h"
#include "NetworkRequests.h"
#include "Objects/Object.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "RequestDispatch.h"
#include "RequestRound.h"
#include "ServerContext.h"
#include "ServerStats.h"
#include "ServiceNotify.h"
#include "SessionEnds.h"
#include "Sessions.h"
#include "StopSignals.h"
#include "TestHooks.h"
#include "World/ServerWorld.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// About 30 ticks a second.
constexpr unsigned long long TICK_PERIOD_MS = 33;
// How often --stats prints its line.
constexpr unsigned long long STATS_PERIOD_MS = 5000;
// How long a stop waits for saves and connections: service managers give 10 s or so before they kill.
constexpr unsigned long long STOP_WITHIN_MS = 4000;

namespace
{
bool EnterDataFolder(const ServerOptions& options)
{
    if (options.data_folder != nullptr && chdir(options.data_folder) != 0)
    {
        printf("Cannot change into the data folder %s: %s\n", options.data_folder, strerror(errno));
        return false;
    }
    std::string reason;
    if (!UserDatabase::PrepareAccountsFolder(&reason))
    {
        // Found now rather than on the first save, which would otherwise wait for the folder for ever.
        printf(
            "The accounts folder Data/Users/ cannot be used: %s.\n"
            "Start the server where it can keep its accounts, or with --data DIR.\n",
            reason.c_str());
        return false;
    }
    return true;
}

// Every connection holds a descriptor: make room for as many as the operator allows, where the system lets us.
void RaiseDescriptorLimit(int max_connections)
{
    // The listening socket, the console, account files being written.
    const rlim_t wanted = rlim_t(max_connections) + 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted)
        printf("The system lets the server open only %llu files: fewer than %d connections will be accepted.\n",
               (unsigned long long)limit.rlim_cur, max_connections);
}

// Paces the ticks, and times each tick's work for --stats.
class TickClock
{
public:
    // Sleeps for what the last round of requests left of the tick's period, then runs one tick of the world.
    void Tick(ServerWorld& world)
    {
        const unsigned long long now = GetTickCountMs();
        if (previous_time == 0)
            previous_time = now;
        const unsigned long long elapsed = now - previous_time;
        if (elapsed < TICK_PERIOD_MS)
            SleepMs(unsigned(TICK_PERIOD_MS - elapsed));
        previous_time = GetTickCountMs();
        work_started = std::chrono::steady_clock::now();
        world.Tick();
        simulated = std::chrono::steady_clock::now();
    }

    // What the last tick's simulation took.
    double SimulationMs() const { return std::chrono::duration<double, std::milli>(simulated - work_started).count(); }
    // What the tick took, and the round after it until now.
    double WorkMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - work_started).count();
    }

    // The tick's work and its simulation, for --stats.
    void Record(ServerStats* stats, int answered) const { stats->AddTick(WorkMs(), SimulationMs(), answered); }

private:
    // The tick count read when the current tick's wait ended; 0 before the first tick.
    unsigned long long previous_time = 0;
    std::chrono::steady_clock::time_point work_started, simulated;
};

StatsCounts CountWorld(ServerWorld& world, NetworkServer& network)
{
    StatsCounts counts;
    counts.connections = network.CountOpenConnections();
    for (const Object* object = world.Game().GetFirstObject(); object != nullptr; object = object->GetNext())
    {
        counts.objects++;
        counts.flying += object->GetObjectType() == OBJECT_SPACESHIP;
    }
    return counts;
}

void PrintStatsWhenDue(ServerStats* stats, ServerWorld& world, NetworkServer& network)
{
    const unsigned long long now = GetTickCountMs();
    if (!stats->IsWindowOver(now))
        return;
    char line[256];
    FormatStatsLine(stats->CloseWindow(now), CountWorld(world, network), line, sizeof(line));
    printf("%s", line);
}

// What was done in the hangar is on disk once its reply is sent; flight since the last landing is not kept.
int StopServer(int signal, ServerContext& server, NetworkServer& network, const ServiceNotify& supervisor)
{
    supervisor.Stopping();
    const int saves = network.CountAnswersAtWork();
    const int connections = network.CountOpenConnections();
    printf("Stopping on %s: no new connections; waiting for %d account save%s, then closing %d connection%s.\n",
           GetSignalName(signal), saves, saves == 1 ? "" : "s", connections, connections == 1 ? "" : "s");
    // A slot choice a player was still owed a save of is written beside the saves under way, within the same time.
    const unsigned long long started_ms = GetTickCountMs();
    WriteOwedSaves(server);
    // The server's state stays for the rest of the process: a connection thread that outlasts the wait may use it.
    const int left = network.Stop(STOP_WITHIN_MS);
    server.database.WaitForBackgroundWork(STOP_WITHIN_MS - std::min(STOP_WITHIN_MS, GetTickCountMs() - started_ms));
    if (left > 0)
        printf("Stopped, with %d connection%s still busy after %llu s.\n", left, left == 1 ? "" : "s",
               STOP_WITHIN_MS / 1000);
    else
        printf("Stopped.\n");
    return 0;
}
}

int RunServer(const ServerOptions& options)
{
    // Operators and tests read the console through pipes: one line at a time.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (options.log_timestamps && !StampConsoleLines())
        printf("The console's lines cannot be given times: they are printed without.\n");
    // A file size limit makes a save fail (and be retried) instead of ending the server, and a console whose reader
    // went away (a `| tee` that died) loses its lines instead of ending the world.
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    CatchStopSignals();
    CatchTestStallSignal();

    printf("Starting Korvane Server...\n");
    if (!EnterDataFolder(options))
        return 1;
    RaiseDescriptorLimit(options.limits.max_connections);
    // Never freed (and kept where the leak check sees them): a connection thread that outlasts the stop may still
    // use the database, the guards and the network, and the world is the process's until it exits.
    static auto* const database = new UserDatabase;
    // Logins and sign-ups read, check and write their accounts on their own connection's thread.
    static auto* const preparer = new AccountPreparer(*database, options.signups_per_minute, options.signups_per_hour);
    BlockStopSignals(true);
    static auto* const network = new NetworkServer(options.port, options.bind_address, options.limits,
                                                   [](const char* body, int length, const RequestOrigin& origin) {
                                                       return preparer->Prepare(body, length, origin);
                                                   });
    BlockStopSignals(false);
    if (!network->IsListening())
    {
        printf(
            "\nKorvane Server cannot listen on port %d. Is another server using it? "
            "Ports below 1024 need root or CAP_NET_BIND_SERVICE; --port chooses another.\n",
            options.port);
        return 1;
    }
    static auto* const world = new ServerWorld;
    static auto* const sessions = new Sessions;
    static auto* const encode = new EncodeModule;
    NetworkRequests transport(*network);
    ServerContext server{*world, *sessions, *database, transport, *encode};
    world->Game().SetMaxUsersOnline(unsigned(options.max_players));
    world->Open();
    MetricsBoard metrics(options.max_players);
    MetricsServer metrics_page(metrics, *network, *preparer, *database);
    if (!options.metrics_host.empty() && !metrics_page.Start(options.metrics_host, options.metrics_port))
        return 1;
    printf("Waiting for Connections...\n");
    ServiceNotify supervisor;
    supervisor.Ready(options.port);

    ServerStats stats(GetTickCountMs(), STATS_PERIOD_MS);
    ShopRestock restock(*world->Game().GetItemDatabase(), GetTickCountMs(),
                        (unsigned long long)options.restock_seconds * 1000);
    TickClock clock;
    while (GetStopSignal() == 0)
    {
        StallIfATestAsked();
        clock.Tick(*world);
        supervisor.Ticked(GetTickCountMs(), int(world->Game().UsersOnline()), clock.SimulationMs());
        restock.Restock(world->Game().GetItemDatabase(), GetTickCountMs());
        // A pilot whose connection ended is gone: his ship leaves the world as at logout.
        for (unsigned long long connection : network->TakeEndedConnections())
            EndSessionsOfConnection(server, connection);
        const int answered = AnswerWaitingRequests(network, [&] {
            Request request = transport.Selected();
            metrics.CountRequest(request);
            HandleRequest(server, request);
        });
        metrics.Publish(clock.WorkMs(), world->Game(), *network, GetTickCountMs());
        TellLeftOutLines();
        if (options.stats)
        {
            clock.Record(&stats, answered);
            PrintStatsWhenDue(&stats, *world, *network);
        }
    }
    return StopServer(GetStopSignal(), server, *network, supervisor);
}
