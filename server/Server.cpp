#include "Server.h"

#include "AccountPreparation.h"
#include "AdminConsole.h"
#include "AdminSocket.h"
#include "BanList.h"
#include "ConsolePace.h"
#include "ConsoleTimestamps.h"
#include "Encode-Decode/EncodeModule.h"
#include "GameData/ShopRestock.h"
#include "GameData/UserDatabase.h"
#include "MainLoopMailbox.h"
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
#include "TickHistory.h"
#include "World/ServerWorld.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// Reads the bans kept from earlier runs; false (and the server does not start) when the file cannot be read: a
// server that forgot its bans would let in whom the operator shut out.
bool LoadBans(BanList* bans)
{
    std::string problems;
    const bool loaded = bans->Load(time(nullptr), &problems);
    size_t start = 0;
    for (size_t end = problems.find('\n'); end != std::string::npos; start = end + 1, end = problems.find('\n', start))
        printf("Data/bans: %s%s.\n", problems.substr(start, end - start).c_str(), loaded ? " (left out)" : "");
    return loaded;
}

// What was done in the hangar is on disk once its reply is sent; flight since the last landing is not kept.
// `why` is what stopped it: a signal's name or the operator's command.
int StopServer(const char* why, ServerContext& server, NetworkServer& network, const ServiceNotify& supervisor)
{
    supervisor.Stopping();
    const int saves = network.CountAnswersAtWork();
    const int connections = network.CountOpenConnections();
    printf("Stopping on %s: no new connections; waiting for %d account save%s, then closing %d connection%s.\n", why,
           saves, saves == 1 ? "" : "s", connections, connections == 1 ? "" : "s");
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
    static auto* const bans = new BanList("Data/bans");
    if (!LoadBans(bans))
        return 1;
    // Logins and sign-ups read, check and write their accounts on their own connection's thread.
    static auto* const preparer =
        new AccountPreparer(*database, options.signups_per_minute, options.signups_per_hour, bans);
    BlockStopSignals(true);
    static auto* const network = new NetworkServer(
        options.port, options.bind_address, options.limits,
        [](const char* body, int length, const RequestOrigin& origin) {
            return preparer->Prepare(body, length, origin);
        },
        [](uint32_t address) { return !bans->BansAddress(address, time(nullptr)); });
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
    TickHistory ticks;
    MainLoopMailbox mailbox;
    AdminConsole admin({server, [] { return network->CountOpenConnections(); }, *bans, ticks, mailbox,
                        options.max_players, GetTickCountMs()});
    AdminSocket admin_socket;
    std::string admin_error;
    if (options.admin_socket != nullptr &&
        !admin_socket.Open(
            options.admin_socket, [&admin](const std::string& line) { return admin.Run(line); }, &admin_error))
    {
        printf("The admin console cannot be opened: %s.\n", admin_error.c_str());
        return 1;
    }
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
    while (GetStopSignal() == 0 && !admin.StopIsDue(GetTickCountMs()))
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
        // The operator's commands come between ticks, never in the middle of one.
        mailbox.DoPosted();
        metrics.Publish(clock.WorkMs(), world->Game(), *network, GetTickCountMs());
        TellLeftOutLines();
        ticks.Add(GetTickCountMs(), clock.WorkMs());
        if (options.stats)
        {
            clock.Record(&stats, answered);
            PrintStatsWhenDue(&stats, *world, *network);
        }
    }
    // The console takes no more commands; one waiting for the world is told it will not be done.
    mailbox.Close();
    admin_socket.Close();
    const int signal = GetStopSignal();
    return StopServer(signal != 0 ? GetSignalName(signal) : "the operator's command", server, *network, supervisor);
}
