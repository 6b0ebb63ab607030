/*
 * Fills a ServerOptions with the game's defaults, lets the shared command-line parser overwrite
 * them from a table of flags, then splits the --metrics value into a host and a port. The defaults
 * must be set before ParseCommandLine runs, since only the flags actually given are written. In
 * each table row, the slot the pointer takes in the initializer matches its kind, as the rows
 * show: text second, port third, switch fourth, number fifth. SplitHostAndPort is the one step the
 * parser does not do for us.
 */
#include "ServerOptions.h"

#include "GameData/ServerGameData.h"
#include "GameData/ShopRestock.h"
#include "SignUpLimit.h"

#include <cstdio>

namespace
{
// The defaults this text states are not read from the code: a change to NETWORK_PORT, USER_SLOTS,
// RESTOCK_PERIOD_MS, SignUpLimit's defaults or ConnectionLimits must be written here by hand as
// well.
const char USAGE[] =
    "Usage: korvane-server [--port N] [--data DIR] [--bind ADDR] [--max-connections N] [--max-per-address N]\n"
    "                      [--frame-timeout-ms N] [--login-timeout-seconds N] [--send-timeout-ms N]\n"
    "                      [--max-players N] [--restock-seconds N] [--signups-per-minute N]\n"
    "                      [--signups-per-hour N] [--admin-socket PATH] [--metrics HOST:PORT] [--stats]\n"
    "                      [--log-timestamps]\n"
    "\n"
    "Hosts one shared Korvane world. Accounts are kept as files in Data/Users/ under the working folder, bans in\n"
    "Data/bans.\n"
    "SIGTERM or SIGINT stops it cleanly within 5 s: no new connections, the account saves under way finish,\n"
    "exit status 0 (a second signal stops it at once).\n"
    "\n"
    "  --port N               listen on TCP port N (default 789; ports below 1024 need root or\n"
    "                         CAP_NET_BIND_SERVICE)\n"
    "  --data DIR             change into DIR before anything else (Data/Users/ is made there if missing)\n"
    "  --bind ADDR            listen on this IPv4 address only (default: every local address)\n"
    "  --max-connections N    connections open at once, in all (default 1024); more are closed at once\n"
    "  --max-per-address N    connections open at once from one IPv4 address (default 256)\n"
    "  --frame-timeout-ms N   once a request has begun to arrive, the rest must follow within N ms or the\n"
    "                         connection is closed (default 5000); silence between requests is not cut\n"
    "  --login-timeout-seconds N\n"
    "                         a connection nobody has logged in on is closed N seconds after it was\n"
    "                         accepted or after its last player logged out (default 600); a connection\n"
    "                         with a player logged in may be silent for as long as he likes\n"
    "  --send-timeout-ms N    a reply the peer has not taken, all of it, within N ms closes the\n"
    "                         connection (default 10000)\n"
    "  --max-players N        players online at once (default and most 9999); more logins are refused\n"
    "  --restock-seconds N    the shop gains one unit of each goods below its start-up stock every N\n"
    "                         seconds (default 120)\n"
    "  --signups-per-minute N accounts one IPv4 address may make a minute (default 3); more sign-ups are\n"
    "                         refused, and the console says so at most once a minute\n"
    "  --signups-per-hour N   accounts one IPv4 address may make an hour (default 20); sign-ups from the\n"
    "                         server's own machine are never limited\n"
    "  --admin-socket PATH    listen for korvane-admin's commands on a Unix socket at PATH (mode 0660):\n"
    "                         status, players, kick, ban, mute, say, stop; off when not given\n"
    "  --stats                print a status line every 5 seconds: ticks/s, tick work p50/p99 in ms,\n"
    "                         connections, ships in flight, objects, requests/s\n"
    "  --log-timestamps       start every console line with its time, ISO 8601 in UTC with milliseconds\n"
    "                         (2026-12-13T06:30:01.123Z)\n"
    "  --metrics HOST:PORT    serve the operator's metrics over HTTP on HOST:PORT: /metrics in Prometheus'\n"
    "                         text format, /healthz 200 while the world ticks and 503 once it has not for\n"
    "                         2 s (off by default; port 0 takes a free one, named on the console). Give\n"
    "                         127.0.0.1 unless only the monitoring can reach that address and port\n"
    "  --help                 show this text\n";
}

bool SplitHostAndPort(const std::string& address, std::string* host, int* port)
{
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || !ParsePort(address.c_str() + colon + 1, port))
        return false;
    *host = address.substr(0, colon);
    // The host is written only once the port has parsed, so a refused address leaves *host as it
    // was.
    return true;
}

OptionsResult ParseServerOptions(int argc, char** argv, ServerOptions* options)
{
    options->port = NETWORK_PORT;
    // One below USER_SLOTS, which the usage text gives as both the default and the most.
    options->max_players = USER_SLOTS - 1;
    // Whole seconds by integer division, so 120000 ms gives 120; any fraction of a second in the
    // period would be dropped.
    options->restock_seconds = int(RESTOCK_PERIOD_MS / 1000);
    options->signups_per_minute = SignUpLimit::DEFAULT_PER_MINUTE;
    options->signups_per_hour = SignUpLimit::DEFAULT_PER_HOUR;
    // Stays null unless --metrics is given; it is split only after the parse, because the parser
    // stores text, not a host and port.
    const char* metrics_address = nullptr;
    const CommandLineFlag flags[] = {
        {"--port", nullptr, &options->port},
        {"--data", &options->data_folder},
        {"--bind", &options->bind_address},
        {"--max-connections", nullptr, nullptr, nullptr, &options->limits.max_connections},
        {"--max-per-address", nullptr, nullptr, nullptr, &options->limits.max_per_address},
        {"--frame-timeout-ms", nullptr, nullptr, nullptr, &options->limits.frame_timeout_ms},
        {"--login-timeout-seconds", nullptr, nullptr, nullptr, &options->limits.login_timeout_seconds},
        {"--send-timeout-ms", nullptr, nullptr, nullptr, &options->limits.send_timeout_ms},
        {"--max-players", nullptr, nullptr, nullptr, &options->max_players},
        {"--restock-seconds", nullptr, nullptr, nullptr, &options->restock_seconds},
        {"--signups-per-minute", nullptr, nullptr, nullptr, &options->signups_per_minute},
        {"--signups-per-hour", nullptr, nullptr, nullptr, &options->signups_per_hour},
        {"--admin-socket", &options->admin_socket},
        {"--stats", nullptr, nullptr, &options->stats},
        {"--log-timestamps", nullptr, nullptr, &options->log_timestamps},
        {"--metrics", &metrics_address},
    };
    // The row count comes from the array's size, so adding a flag needs only a new row.
    const OptionsResult result =
        ParseCommandLine(argc, argv, "korvane-server", USAGE, flags, int(sizeof(flags) / sizeof(flags[0])));
    // Help and parse errors pass through unchanged; without --metrics, metrics_host stays empty,
    // which means no metrics page.
    if (result != OptionsResult::RUN || metrics_address == nullptr)
        return result;
    if (!SplitHostAndPort(metrics_address, &options->metrics_host, &options->metrics_port))
    {
        // The parse itself succeeded, so this is the only place a bad --metrics value is reported
        // before the server exits.
        fprintf(stderr, "korvane-server: --metrics needs HOST:PORT, such as 127.0.0.1:9466, not '%s'\n",
                metrics_address);
        return OptionsResult::EXIT_FAILURE_NOW;
    }
    return OptionsResult::RUN;
}
