/*
 * Counts and formats the server's monitoring numbers. MetricsBoard runs on the main loop:
 * CountRequest tallies requests, Publish adds each tick's work and reads players, connections and
 * objects, then swaps a fresh copy of the whole into a shared pointer that page threads read with
 * Latest. FormatMetrics turns such a copy, together with the live counters ReadLiveMetrics
 * gathers, into the Prometheus text page through MetricsText. The name tables give each request
 * and object kind its index in TickMetrics.
 */
#include "Metrics.h"

#include "Encode-Decode/MessageHeaders.h"
#include "GameData/ServerGameData.h"
#include "GameData/UserDatabase.h"
#include "Network/NetworkServer.h"
#include "Objects/ObjectCodes.h"
#include "Platform/Clock.h"
#include "Request.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace
{
// The requests a client sends, by the names of their headers; RequestKindOf counts any other first byte last.
const struct
{
    // An entry's place in this table is the index RequestKindOf returns for its header; the last
    // kind, index 8, has no entry and stands for every other byte.
    char header;
    const char* name;
} REQUEST_KIND_NAMES[REQUEST_KINDS - 1] = {
    {HEADER_LOGIN, "login"},   {HEADER_REGISTER, "register"},
    {HEADER_HANGAR, "hangar"}, {HEADER_HANGAR_UPDATE, "hangar_update"},
    {HEADER_LOGOUT, "logout"}, {HEADER_SPAWN, "spawn"},
    {HEADER_UPDATE, "update"}, {HEADER_DEAD, "dead"},
};
const char* const UNKNOWN_REQUEST = "unknown";

// This order sets the index of each kind in TickMetrics::objects, both when Publish counts and
// when the page names them.
const struct
{
    char type;
    const char* name;
} OBJECT_KIND_NAMES[OBJECT_KINDS] = {
    {OBJECT_SPACESHIP, "ship"},      {OBJECT_WEAPON, "weapon"}, {OBJECT_STILL, "still"},
    {OBJECT_EXPLOSION, "explosion"}, {OBJECT_NPC, "creature"},
};

using Label = std::pair<const char*, std::string>;

// Writes the page: each family's HELP and TYPE lines, then its samples.
class MetricsText
{
public:
    // Must come once before the samples of its family; the page's order of calls is the family
    // order in the text.
    void Family(const char* name, const char* type, const char* help)
    {
        text += "# HELP ";
        text += name;
        text += ' ';
        // HELP escapes backslashes and line feeds only.
        for (const char* at = help; *at != '\0'; at++)
            text += *at == '\\' ? "\\\\" : *at == '\n' ? "\\n" : std::string(1, *at);
        text += "\n# TYPE ";
        text += name;
        text += ' ';
        text += type;
        text += '\n';
    }

    // Labels are written in the order given, joined by commas, and each value is escaped; with no
    // labels the braces are left out.
    void Sample(const char* name, std::initializer_list<Label> labels, double value)
    {
        text += name;
        if (labels.size() > 0)
        {
            text += '{';
            bool first = true;
            for (const Label& label : labels)
            {
                text += first ? "" : ",";
                text += label.first;
                text += "=\"";
                text += EscapeLabelValue(label.second);
                text += '"';
                first = false;
            }
            text += '}';
        }
        // Whole numbers come out without a fraction; others with every digit a double holds.
        char number[32];
        snprintf(number, sizeof(number), " %.17g\n", value);
        text += number;
    }

    void Sample(const char* name, double value) { Sample(name, {}, value); }

    // A family of one sample.
    void Single(const char* name, const char* type, const char* help, double value)
    {
        Family(name, type, help);
        Sample(name, value);
    }

    // Moves the text out, so one MetricsText makes one page.
    std::string Take() { return std::move(text); }

private:
    std::string text;
};

// %g drops trailing zeros, so 0.0025 reads "0.0025" and 1.0 reads "1", which become the le labels.
std::string BoundText(double bound)
{
    char text[32];
    snprintf(text, sizeof(text), "%g", bound);
    return text;
}

// Prometheus buckets are cumulative while the histogram keeps each bucket's own ticks, so the
// running sum is written: own counts 3, 1, 0 give le="0.001" 3, le="0.0025" 4, le="0.005" 4. The
// +Inf bucket always ends equal to count.
void WriteTickWork(MetricsText& page, const TickWorkHistogram& work)
{
    page.Family("korvane_tick_work_seconds", "histogram",
                "How long each tick's work took: the world's step and the round of requests after it, without the "
                "sleep. The budget is 0.033 s.");
    unsigned long long running = 0;
    for (int bucket = 0; bucket < TICK_WORK_BUCKETS; bucket++)
    {
        running += work.buckets[size_t(bucket)];
        const std::string bound = bucket < TICK_WORK_BUCKETS - 1 ? BoundText(TICK_WORK_BOUNDS[bucket]) : "+Inf";
        page.Sample("korvane_tick_work_seconds_bucket", {{"le", bound}}, double(running));
    }
    page.Sample("korvane_tick_work_seconds_sum", work.sum_seconds);
    page.Sample("korvane_tick_work_seconds_count", double(work.count));
}
} // namespace

// A value equal to a bound falls in that bound's bucket: 0.033 goes to index 5, 0.0331 to index 6,
// and anything over 1.0 to the last, +Inf, at index 10.
void TickWorkHistogram::Add(double seconds)
{
    int bucket = 0;
    while (bucket < TICK_WORK_BUCKETS - 1 && seconds > TICK_WORK_BOUNDS[bucket])
        bucket++;
    buckets[size_t(bucket)]++;
    sum_seconds += seconds;
    count++;
}

// Linear search over eight entries; a byte matching none returns REQUEST_KINDS - 1.
int RequestKindOf(char header)
{
    for (int kind = 0; kind < REQUEST_KINDS - 1; kind++)
        if (REQUEST_KIND_NAMES[kind].header == header)
            return kind;
    return REQUEST_KINDS - 1;
}

std::string EscapeLabelValue(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char character : value)
    {
        switch (character)
        {
        case '\\': escaped += "\\\\"; break;
        case '"': escaped += "\\\""; break;
        case '\n': escaped += "\\n"; break;
        default: escaped += character;
        }
    }
    return escaped;
}

// The age is measured from published_ms, so a board that never published since StartPublishing
// reads as stalled once 2000 ms pass.
bool WorldIsTicking(const TickMetrics& tick, unsigned long long now_ms)
{
    return MsSince(tick.published_ms, now_ms) <= HEALTHY_TICK_AGE_MS;
}

// Each counter is read by its own call, so the numbers may come from slightly different moments.
LiveMetrics ReadLiveMetrics(const NetworkServer& network, const AccountPreparer& preparer, const UserDatabase& database)
{
    LiveMetrics live;
    live.bytes_received = network.CountBytesReceived();
    live.bytes_sent = network.CountBytesSent();
    live.turned_away_too_many = network.CountTurnedAway(NetworkServer::TOO_MANY_OPEN);
    live.turned_away_no_thread = network.CountTurnedAway(NetworkServer::NO_THREAD);
    live.turned_away_banned = network.CountTurnedAway(NetworkServer::NOT_ADMITTED);
    live.guards = preparer.CountGuards();
    live.saves_pending = database.CountSavesPending();
    live.save_failures = database.CountSaveFailures();
    return live;
}

std::string FormatMetrics(const TickMetrics& tick, const LiveMetrics& live, unsigned long long now_ms,
                          const std::string& version)
{
    MetricsText page;
    page.Family("korvane_build_info", "gauge", "The server's version, in its label; always 1.");
    page.Sample("korvane_build_info", {{"version", version}}, 1);

    page.Single("korvane_players_online", "gauge", "Players logged in now.", tick.players_online);
    page.Single("korvane_players_max", "gauge", "Players the server lets online at once (--max-players).",
                tick.players_max);
    page.Family("korvane_connections", "gauge", "Open game connections, with a player logged in on them or not.");
    page.Sample("korvane_connections", {{"state", "with_player"}}, tick.connections_with_player);
    // Clamped at zero so the gauge never goes negative when the two counts disagree.
    page.Sample("korvane_connections", {{"state", "without_player"}},
                tick.connections_open > tick.connections_with_player
                    ? tick.connections_open - tick.connections_with_player
                    : 0);

    page.Single("korvane_ticks_total", "counter", "Ticks of the world since the server started (30 a second).",
                double(tick.ticks));
    page.Single("korvane_ticks_over_budget_total", "counter",
                "Ticks whose work took longer than the tick's period of 0.033 s.", double(tick.ticks_over_budget));
    WriteTickWork(page, tick.tick_work);
    // Worked out at scrape time, not at publish, so a stuck main loop shows a growing age.
    const double age_seconds = double(MsSince(tick.published_ms, now_ms)) / 1000.0;
    page.Single("korvane_last_tick_age_seconds", "gauge",
                "Seconds since the world's last tick; over 2 the world is stuck and /healthz answers 503.",
                age_seconds);

    page.Family("korvane_requests_total", "counter", "Requests the main loop took up, by the name of their header.");
    // The last kind is written under the name "unknown", since the name table has no entry for it.
    for (int kind = 0; kind < REQUEST_KINDS; kind++)
        page.Sample("korvane_requests_total",
                    {{"kind", kind < REQUEST_KINDS - 1 ? REQUEST_KIND_NAMES[kind].name : UNKNOWN_REQUEST}},
                    double(tick.requests[size_t(kind)]));

    page.Family("korvane_refusals_total", "counter",
                "Connections, logins and sign-ups turned away by the server's limits and bans before any work was "
                "done for them, by reason.");
    // Limits from the network server and from the account preparer's guards share one family, told
    // apart by the reason label.
    const std::pair<const char*, unsigned long long> refusals[] = {
        {"too_many_connections", live.turned_away_too_many},
        {"no_thread", live.turned_away_no_thread},
        {"login_line_full", live.guards.logins_turned_away},
        {"password_check_line_full", live.guards.password_checks_turned_away},
        {"sign_up_limit", live.guards.sign_ups_refused},
        {"banned_address", live.turned_away_banned},
        {"banned", live.guards.banned},
    };
    for (const auto& refusal : refusals)
        page.Sample("korvane_refusals_total", {{"reason", refusal.first}}, double(refusal.second));

    page.Single("korvane_received_bytes_total", "counter",
                "Bytes of the request frames read from the players' connections, their lengths included.",
                double(live.bytes_received));
    page.Single("korvane_sent_bytes_total", "counter",
                "Bytes of the reply frames sent to the players' connections, their lengths included.",
                double(live.bytes_sent));
    page.Single("korvane_login_failures_total", "counter", "Logins with a wrong password or a name without an account.",
                double(live.guards.login_failures));
    page.Single("korvane_throttled_logins_total", "counter",
                "Logins made to wait because their address gave wrong passwords again and again.",
                double(live.guards.logins_delayed));
    page.Single("korvane_throttled_addresses_total", "counter",
                "Times an address's logins began to be delayed after repeated wrong passwords.",
                double(live.guards.addresses_throttled));
    page.Single("korvane_account_saves_pending", "gauge", "Account saves taken and not yet on disk.",
                live.saves_pending);
    page.Single("korvane_account_save_failures_total", "counter",
                "Tries to write an account save that failed; each is tried again until it succeeds.",
                double(live.save_failures));

    page.Family("korvane_objects", "gauge", "Objects in the world, by kind.");
    for (int kind = 0; kind < OBJECT_KINDS; kind++)
        page.Sample("korvane_objects", {{"kind", OBJECT_KIND_NAMES[kind].name}}, tick.objects[size_t(kind)]);
    return page.Take();
}

// players_max is set once here and carried into every copy published.
MetricsBoard::MetricsBoard(int players_max)
{
    counting.players_max = players_max;
}

// Publishes a first copy at once, so Latest is never null after this and the health check reads
// healthy for its first 2000 ms.
void MetricsBoard::StartPublishing(unsigned long long now_ms)
{
    publishing = true;
    counting.published_ms = now_ms;
    std::atomic_store(&published, std::make_shared<const TickMetrics>(counting));
}

void MetricsBoard::CountRequest(const Request& request)
{
    // Nothing is counted before publishing starts; an empty request is looked up as the byte 0.
    if (publishing)
        counting.requests[size_t(RequestKindOf(request.length > 0 ? request.body[0] : 0))]++;
}

void MetricsBoard::Publish(double work_ms, ServerGameData& game, NetworkServer& network, unsigned long long now_ms)
{
    if (!publishing)
        return;
    const double work_seconds = work_ms / 1000.0;
    counting.ticks++;
    // The comparison adds 1 or 0.
    counting.ticks_over_budget += work_seconds > TICK_BUDGET_SECONDS;
    counting.tick_work.Add(work_seconds);
    counting.players_online = int(game.UsersOnline());
    counting.connections_open = network.CountOpenConnections();
    counting.connections_with_player = network.CountLoggedInConnections();
    for (int kind = 0; kind < OBJECT_KINDS; kind++)
        counting.objects[size_t(kind)] = game.CountObjects(OBJECT_KIND_NAMES[kind].type);
    counting.published_ms = now_ms;
    // Each tick makes a new copy, so a page thread still holding an older one keeps it whole while
    // the main loop goes on counting in its own.
    std::atomic_store(&published, std::make_shared<const TickMetrics>(counting));
}

std::shared_ptr<const TickMetrics> MetricsBoard::Latest() const
{
    // Pairs with the atomic_store in Publish so a reader never sees a half-swapped pointer.
    return std::atomic_load(&published);
}
